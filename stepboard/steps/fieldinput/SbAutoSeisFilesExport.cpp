/*
 * Writes each record out again as a shot file in a parallel tree and lets the record go on.
 * InitializeJob claims the tree in m_copies, ProcessRecord derives the copy's path from the
 * reader's current file and writes headers and traces through an AutoSeisWriter, and FinalizeJob
 * settles the copies together. The samples are those that arrive here, but the path, both headers
 * and the coordinate scalar come from the input's dataset, which therefore has to be the AutoSeis
 * reader itself.
 */
#include "steps/fieldinput/SbAutoSeisFilesExport.h"

#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "voklib/fieldformats/RecorderSegyData.h"

#include <QDir>
#include <QFileInfo>

const StepInfo SbAutoSeisFilesExport::Info{
    .Code = 1328,
    .Title = "AutoSeis Files Export",
    .Help = "SeismicDataSteps.html#AutoSeisRealTimeSeismicOutput",
    .Summary = "Writes a copy of each AutoSeis shot record into an AutoQCFiles folder of a tree of the same "
               "shape, and passes the record on.",
    .Links = RequiredLinks::Input,
    .WritesFiles = true,
};

void SbAutoSeisFilesExport::Describe(ParameterTable& table)
{
    table.AddPath("OutputRootDirectoryName", OutputRootDirectoryName, ProjectFolder::Seismic,
                  "the root of the tree of copies");
    table.Add("LogFileOutputForRestart", LogFileOutputForRestart, "kept; no effect");
}

bool SbAutoSeisFilesExport::CheckFiles() const { return QFileInfo(OutputRoot()).isDir(); }

QString SbAutoSeisFilesExport::OutputRoot() const
{
    return AbsolutePath(ProjectFolder::Seismic, OutputRootDirectoryName);
}

bool SbAutoSeisFilesExport::InitializeJob(SeismicRecord* input, SeismicRecord*)
{
    if (!input)
        return Refuse("it must follow an AutoSeis input");
    if (!QFileInfo(OutputRoot()).isDir())
        return Refuse(QString("the output root %1 does not exist").arg(OutputRoot()));
    SetOutputRule(OutputRule::PassInput);
    // The tree of copies is one output, named by its LINES folder.
    m_copies = {};
    // The claim comes after both refusals, so a job refused above claims nothing.
    return m_copies.Claim(*this, QDir(OutputRoot()).filePath("LINES"));
}

// With the root "/out", "/in/LINES/L12/SEGY/shot/0005.sgy" gives
// "/out/LINES/L12/SEGY/shot/AutoQCFiles/0005.sgy". The search runs on the folder, which has no
// final slash, so a file lying directly in LINES finds no match and gives an empty path.
QString SbAutoSeisFilesExport::CopyPath(const QString& path) const
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    const int lines = folder.indexOf("/LINES/");
    if (lines < 0)
        return {};
    return QDir(OutputRoot() + folder.mid(lines) + "/AutoQCFiles").filePath(file.fileName());
}

bool SbAutoSeisFilesExport::ProcessRecord()
{
    // The cast gives null for a dataset of another kind, and the layout test then turns away SEG-Y
    // files of other recorders.
    const auto* reader = dynamic_cast<const RecorderSegyData*>(Input().Dataset);
    if (!reader || reader->Layout().TraceFields != RecorderSegyLayout::Fields::AutoSeis)
        return Fail("AutoSeis Files Export: its input is not read from AutoSeis files");
    const QString source = reader->DataFileName();
    const QString copy = CopyPath(source);
    if (copy.isEmpty())
        return Fail("AutoSeis Files Export: the path holds no /LINES/ folder: " + Printable(source));
    // mkpath makes missing parents too and succeeds when the folder exists already, so the later
    // shots of a line pass.
    if (!QDir().mkpath(QFileInfo(copy).absolutePath()))
        return Fail("AutoSeis Files Export: cannot make the folder " +
                    Printable(QFileInfo(copy).absolutePath()));
    // Each copy is put in place when the job ends: a shot that comes again replaces its copy.
    SavingFile* const file = m_copies.Open(*this, copy);
    if (!file)
        return false;
    AutoSeisWriter writer(Console(), *file);
    const SeismicRecord& record = Input();
    // The first trace gives the length for the binary header; a record without traces falls back
    // to the reader's length.
    const int samples = record.TraceCount() > 0 ? record[0].SampleCount() : reader->SamplesPerTrace;
    // The writer reports a header that it could not write; the copy is then not kept.
    writer.WriteTextHeader(reader->TextHeader());
    writer.WriteBinaryHeader(reader->BinaryHeader(), samples);
    if (!writer.WriteRecord(record, reader->CoordinateScalar()))
        return Fail(
            QString("Write failure occured for file : %1 (%2)").arg(Printable(copy), file->errorString()));
    return m_copies.Finish(*this, copy);
}

void SbAutoSeisFilesExport::FinalizeJob()
{
    // End has to be the left operand: it must run for a failed job too, while the message needs
    // both End's success and a good end of the job.
    if (m_copies.End(*this, JobEndsWell()) && JobEndsWell())
        Console()->Message("AutoSeis export complete \n");
}

// ---- Dialog ------------------------------------------------------------------------------------------

namespace Ui {

Form SbAutoSeisExportFilesUi(SbAutoSeisFilesExport& step)
{
    // Without a project the folder chooser gets an empty start path.
    const QString seismic = step.Project() ? step.Project()->GetSeismicDirectory() : QString();
    return Group{
        "SEGY Field Files",
        Row{Text("OutputRootDirectoryName", "Output AutoSeis root directory", step.OutputRootDirectoryName),
            BrowseForFolder("Browse", "Browse...", "OutputRootDirectoryName",
                            {.Caption = "Select AutoSeis root directory", .Start = seismic})},
        Check("LogFileOutputForRestart", "Write restart log file for tracking processed record",
              step.LogFileOutputForRestart)
            .Disabled()};
}

} // namespace Ui

void SbAutoSeisFilesExport::EditParameters()
{
    StepDialog dialog(*this, Ui::SbAutoSeisExportFilesUi(*this));
    dialog.setObjectName("SbAutoSeisExportFilesUi");
    dialog.setWindowTitle("AutoSeis Seismic Export");
    dialog.setFixedSize(704, 300);
    dialog.exec();
}
