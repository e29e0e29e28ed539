/*
 * Writes the job's records to one SEG-Y file by filling in the steps that the base class leaves
 * open. InitializeJob hands over to StartWriting; OpenOutput settles the layout and whether an
 * index is written, and DescribeOutputFile adds the export's own settings to the base's
 * description. FinalizeJob reports success only once the output is committed. The index decision
 * is kept in m_writesIndex, which the later calls read in place of the parameter.
 */
#include "steps/seismicfile/SbSegyExport.h"

#include <QFileInfo>

const StepInfo SbSegyExport::Info{
    .Code = 1315,
    .Title = "SEGY Export",
    .Help = "SeismicDataSteps.html#SEGYExport",
    .Summary = "Writes a SEG-Y file in the header layout and sample format of a format file.",
    .MultiThread = true,
    .Dataset = true,
    .Links = RequiredLinks::Input,
    .Details =
        "<p>Each trace that was read from a SEG-Y file carries that file's whole trace header into the "
        "export, as a Seismic File output does with <code>ExportFullInputHeader</code> on: the words that "
        "the format gives the header keys, and those that every trace header is written with (see <a "
        "href=\"SeismicDataSteps.html#SeismicFile\">Seismic File</a>), are written over it, in the format's "
        "layout, and every other word keeps the input's bytes. The binary header keeps the input's "
        "measurement system.</p>",
};

void SbSegyExport::Describe(ParameterTable& table)
{
    table.Add("CreateIndexFile", CreateIndexFile, "index the file at the end of the job");
    table.Add("DropDeadTraces", DropDeadTraces, "leave dead traces out");
    DescribeFile(table, "the file to write");
    table.Add("FormatName", FormatName,
              "the header layout, absolute or in the SegyFormats folder; empty for the standard one");
    table.Add("ItsTextHeader", ItsTextHeader, "the text header; empty for the input's");
}

bool SbSegyExport::InitializeJob(SeismicRecord* input, SeismicRecord*)
{
    if (IsCopy())
        LogStage("SbSegyExport::Initialize before new SeismicRecord ");
    return StartWriting(*input);
}

OutputFile SbSegyExport::DescribeOutputFile() const
{
    // The base's description comes first, so that the settings below are laid over it and not
    // overwritten by it.
    OutputFile file = SbSeismicFile::DescribeOutputFile();
    file.Format.TextHeaderText = ItsTextHeader;
    file.Format.ExportFullHeader = true;
    TakeInputMeasurementSystem(file.Format);
    file.WritesIndex = m_writesIndex;
    return file;
}

bool SbSegyExport::OpenOutput()
{
    const FileResult loaded = LoadFormat();
    // A layout that does not load stops the job only if FormatName asked for it. With no name
    // given the job goes on, and the message below tells which layout is written.
    if (!loaded && !FormatName.isEmpty())
        return Refuse(loaded.Reason);
    // Without a format file of its own the export writes the standard layout, from the installation's
    // file where that reads.
    const QString written = !FormatName.isEmpty() ? Printable(FormatName)
                            : loaded ? QString("%1, the standard layout").arg(Printable(FormatPath()))
                                     : QString("none; the standard SEG-Y layout");
    Console()->Message(QString("Output SEGY format file:  %1").arg(written));
    // Must be set before DescribeOutputFile runs, which copies it. Real-time input gets no index
    // even with CreateIndexFile on.
    m_writesIndex = CreateIndexFile && !InputData().IsRealTime();
    LogStage("SbSegyExport::InitPrimary before new SegyData ");
    return CreateOutput();
}

void SbSegyExport::FinalizeJob()
{
    if (FinishWriting() != OutputEnd::Committed)
        return;
    const QString name = Printable(QFileInfo(GetFileName()).fileName());
    Console()->Message(QString("SEGY export complete for: %1\n").arg(name));
    // Asks for the decision made in OpenOutput, so a real-time job does not announce an index.
    if (m_writesIndex)
        Console()->Message(QString("Index file complete: %1\n").arg(name));
}
