/*
 * Gives the field-input steps their common path from a folder of files to records in the output. A
 * derived step's InitializeJob checks its place with BeginsSegment, builds a reader and hands it
 * to StartReading; ProcessRecord and ReportRecord work on m_reader, so StartReading has to come
 * before them. The reader is held both as m_reader and as the output dataset, so a change made
 * through one shows in the other.
 */
#include "steps/fieldinput/FieldInputStep.h"

#include "project/KajProject.h"
#include "steps/kit/SeismicFolder.h"
#include "voklib/devices/FileListDevice.h"

#include <QDir>
#include <QFileInfo>

bool FieldInputStep::CheckFiles() const { return QFileInfo(Directory).isDir(); }

void FieldInputStep::DescribeDirectory(ParameterTable& table, const QString& meaning)
{
    DescribeSeismicFolder(table, *this, Directory, "Directory", meaning);
    table.AfterReading([this] { LabelAfterDirectory(); });
}

void FieldInputStep::LabelAfterDirectory()
{
    SetLabel(Directory.isEmpty() ? GetName() : ".../" + Directory.section('/', -1) + "/");
}

QString FieldInputStep::FirstFilePath() const { return QDir(Directory).filePath(FileName); }

bool FieldInputStep::BeginsSegment(const SeismicRecord* input)
{
    return !input || Refuse("it must begin its segment");
}

std::unique_ptr<FileListDevice> FieldInputStep::OpenFileList()
{
    if (!QFileInfo(Directory).isDir()) {
        Refuse(QString("the directory %1 does not exist").arg(Printable(Directory)));
        return nullptr;
    }
    // Only the part after the last dot counts: "shot.0012.sgd" selects the files with the suffix
    // ".sgd".
    const QString suffix = QFileInfo(FileName).suffix();
    if (suffix.isEmpty()) {
        Refuse(QString("FileName %1 has no suffix to choose the field files by").arg(Printable(FileName)));
        return nullptr;
    }
    auto device = std::make_unique<FileListDevice>(Console(), Directory, '.' + suffix);
    if (device->FileCount() == 0) {
        // The three values go in by one arg call, so a "%1" inside a path is left as text.
        Refuse(QString("there is no file with the suffix .%1 of %2 in %3")
                   .arg(suffix, Printable(FileName), Printable(Directory)));
        return nullptr;
    }
    return device;
}

bool FieldInputStep::StartReading(std::shared_ptr<FieldData> reader)
{
    using enum TraceHeaderKey;
    reader->HeaderKeys = TraceHeaderKeyMap();
    // The default order is by field file, then channel. A step that sorts otherwise sets SortKeys
    // after this call, which would overwrite an earlier choice.
    reader->SortKeys = {FieldFile, Channel, None, None, RecordFlag::OnPrimary};
    reader->Kind = DatasetKind::Seismic;
    const SurveyType survey = Project() ? Project()->SurveyDimension : SurveyType::Undefined;
    // A crooked line counts as 2, like a plain 2D survey; without a project, or with another
    // survey type, the dimension is 0.
    reader->Dimension = survey == SurveyType::TwoD || survey == SurveyType::CrookedLine ? 2
                        : survey == SurveyType::ThreeD                                  ? 3
                                                                                        : 0;
    // A reader that brings its own stop test keeps it.
    if (!reader->AbortRequested)
        reader->AbortRequested = [this] { return IsJobEnding(); };
    m_reader = reader;
    SetOutputDataset(std::move(reader));
    return true;
}

bool FieldInputStep::ProcessRecord()
{
    // Before the first file of a real-time input the engine calls this only to wait for it. Its headers
    // are read then, and the file is the first record that a later call reads.
    const bool priming = !m_reader->IsDescribed();
    if (priming ? m_reader->WaitForFirstFile() : m_reader->ReadRecord(Output())) {
        // The waiting call reads no record, so the output's number is left alone.
        if (!priming)
            Output().RecordNumber = CurrentRecordNumber();
        return true;
    }
    // A stop and a failure both return false; only the failure goes on to fail the job.
    if (m_reader->WasStopped()) {
        EndInput();
        return false;
    }
    return FailJob();
}

void FieldInputStep::RegisterOutputHeaders()
{
    for (const TraceHeaderKey key : DeclaredKeys())
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

void FieldInputStep::ReportRecord(int number) const
{
    Console()->Message(QString(" Processing record %1  -  %2 [%3 bytes]")
                           .arg(QString::number(number), Printable(m_reader->ValidFileName()),
                                QString::number(QFileInfo(m_reader->DataFileName()).size())));
}
