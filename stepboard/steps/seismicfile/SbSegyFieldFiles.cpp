/*
 * Reads a folder of SEG-Y files as a dataset in which each file is one record. FindFiles loads the
 * format, scans the folder into m_scan, checks the result and drops files of other suffixes;
 * DescribeRecords then derives the output's description from that scan. ProcessRecord uses the
 * record number to pick a file from the same list, so the list must not change once the job runs.
 * The dialog calls ScanDirectory too, outside a job, to show what a folder holds.
 */
#include "steps/seismicfile/SbSegyFieldFiles.h"

#include "project/KajProject.h"
#include "voklib/fieldformats/FieldFileNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <climits>

namespace {

// A header with a "C 3 LINE" card names its line like "K11025".
int LineNumberIn(const QString& textHeader)
{
    constexpr int Digits = 5;
    return textHeader.contains("C 3 LINE") ? textHeader.midRef(textHeader.indexOf("K11") + 1, Digits).toInt()
                                           : 1;
}

} // namespace

const StepInfo SbSegyFieldFiles::Info{
    .Code = 1322,
    .Title = "SEGY Field Files Import",
    .Help = "SeismicDataSteps.html#SEGYFieldImport",
    .Summary = "Reads the SEG-Y files of a folder in the order of their names, each as one record.",
    .MultiThread = true,
    .Dataset = true,
    .Links = RequiredLinks::Output,
    .CodeVersion = 2,
    .ParameterVersion = 2,
};

void SbSegyFieldFiles::Describe(ParameterTable& table)
{
    DescribeFile(table, "a file of the folder to read");
    DescribeFolder(table, "the folder to read");
    DescribeFormat(table);
    table.Add("SelectInputDirectory", SelectInputDirectory, "read the folder that Directory names");
    table.Add("SelectFirstInput", SelectFirstInput, "read the folder of FileName");
    table.Add("SetFFIDFromFilename", SetFFIDFromFilename, "take the field file number from the file's name");
    table.Add(
        "SetLineNumberFromHeader", SetLineNumberFromHeader,
        "take the source and receiver line from the text header, and make the field file the source location");
    // The label is built from the names and SelectFirstInput, so it has to wait until the
    // parameters have been read.
    table.AfterReading([this] { LabelAfterInput(); });
    // Copies of the step skip FindFiles in InitializeJob, yet DescribeRecords and ProcessRecord
    // need the scan and the format there as well.
    table.Copy(m_scan);
    table.Copy(Format);
}

void SbSegyFieldFiles::LabelAfterInput()
{
    if (SelectFirstInput)
        LabelAfterFile();
    else
        SetLabel(FolderName.isEmpty() ? GetName() : ".../" + FolderName.section('/', -1));
}

bool SbSegyFieldFiles::CheckFiles() const
{
    // The added slash makes dir() below return the folder itself. Without it the last part would
    // be taken for a file name, and the parent folder would be tested.
    const QString path = SelectInputDirectory
                             ? FolderName + '/'
                             : AbsolutePath(ProjectFolder::Seismic, WithSeismicFolder(FileName));
    return QFileInfo(WithSeismicFolder(path)).dir().exists();
}

QStringList SbSegyFieldFiles::DatasetFiles() const
{
    QStringList paths;
    for (const FieldFileScan::File& file : m_scan.Files)
        paths << file.Path;
    return paths;
}

bool SbSegyFieldFiles::ScanDirectory()
{
    FolderName = WithSeismicFolder(FolderName);
    FileName = WithSeismicFolder(FileName);
    // SelectInputDirectory wins if both flags are on. With neither a folder nor a file name to go
    // by, the scan is empty.
    const QString folder = SelectInputDirectory ? FolderName
                           : FileName.isEmpty() ? QString()
                                                : QFileInfo(GetFileName()).path();
    m_scan = folder.isEmpty() ? FieldFileScan() : FieldFileScan(Console(), folder, Format);
    // By now the earlier scan has been replaced, but the two names still say what was asked for,
    // which the messages of FindFiles use.
    if (m_scan.Files.empty())
        return false;

    const QFileInfo first(m_scan.Files.front().Path);
    FolderName = first.path();
    // With "/data/a/0001.sgy" as first file, FolderName becomes "/data/a". FileName becomes
    // "0001.sgy" if only SelectInputDirectory is on, else the whole path.
    FileName = SelectInputDirectory && !SelectFirstInput ? first.fileName() : first.filePath();
    return true;
}

bool SbSegyFieldFiles::InitializeJob(SeismicRecord* input, SeismicRecord*)
{
    if (input)
        return Refuse("it must begin its segment");
    ShareRun();
    if (!IsCopy() && !FindFiles())
        return false;
    DescribeRecords();
    return true;
}

bool SbSegyFieldFiles::FindFiles()
{
    // Comes before the scan, which reads the file headers by Format.
    LoadFormatOrStandard();
    const bool found = ScanDirectory();
    LogStage(QString("Seismic file directory is %1 .").arg(FolderName));
    if (SelectFirstInput) {
        LogStage(QString("Seismic file selected is %1 .").arg(FileName));
        if (!SegyFileExists())
            return Console()->Fail(MissingFileMessage("first input"));
    }
    if (!QFileInfo(FolderName).isDir())
        return Console()->Fail(QString("input seismic directory %1 is missing").arg(Printable(FolderName)));
    if (!found)
        return Refuse(QString("there are no SEGY files in %1").arg(Printable(FolderName)));
    // The message names the first file, so this test must follow the one for an empty list.
    if (m_scan.FirstFile.SamplesPerTrace < 1)
        return Refuse(
            QString("the first file, %1, gives no samples").arg(Printable(m_scan.Files.front().Path)));
    // Done before DescribeRecords, so that the record count and the trace total cover just the
    // files that will be read.
    KeepFilesOfFirstSuffix();
    return true;
}

void SbSegyFieldFiles::KeepFilesOfFirstSuffix()
{
    const QString suffix = '.' + QFileInfo(m_scan.Files.front().Path).suffix();
    // Case is ignored: if the first file ends in ".sgy", "0002.SGY" stays and "0003.segy" goes.
    const auto leftOut = std::erase_if(m_scan.Files, [&](const FieldFileScan::File& file) {
        return !file.Path.endsWith(suffix, Qt::CaseInsensitive);
    });
    if (leftOut > 0)
        Console()->Warning(QString("only the %1 files of %2 are read; %3 of other suffixes are left out.")
                               .arg(Printable(suffix), Printable(FolderName), QString::number(leftOut)));
}

void SbSegyFieldFiles::DescribeRecords()
{
    using enum TraceHeaderKey;
    SeismicData& data = DescribeOutput();
    data.Description() = m_scan.FirstFile;
    data.Kind = DatasetKind::Seismic;
    data.Records = m_scan.FileCount();
    // The sum is made in 64 bits and capped for the int field: 3000000000 traces are given as
    // 2147483647.
    data.TotalTraces = static_cast<int>(std::min<qint64>(m_scan.TotalTraces(), INT_MAX));
    data.TracesPerRecord = m_scan.TracesPerRecord;
    data.SortKeys = {FieldFile, Channel, None, None, RecordFlag::OnPrimary};

    // Without a project, or with a survey of another kind, Dimension keeps the value it had.
    const SurveyType survey = Project() ? Project()->SurveyDimension : SurveyType::Undefined;
    if (survey == SurveyType::TwoD || survey == SurveyType::CrookedLine)
        data.Dimension = 2;
    else if (survey == SurveyType::ThreeD)
        data.Dimension = 3;
}

void SbSegyFieldFiles::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key :
         {SourceLine, SourceLocation, SourceEasting, SourceNorthing, SourceElevation, ReceiverLine,
          ReceiverLocation, ReceiverEasting, ReceiverNorthing, ReceiverElevation, Cmp, CmpLine, CmpLocation,
          CmpEasting, CmpNorthing, CmpElevation, Offset, Azimuth})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

// Each worker opens its file for itself. The traces are cut or padded to the output's length.
bool SbSegyFieldFiles::ProcessRecord()
{
    // Files whose text headers are in the code of the first one are read without a warning.
    SegyFormat format = Format;
    // Set on a local copy, so the step's own Format stays as it was loaded.
    format.TextHeaderCode = m_scan.TextHeaderCode;
    // Record numbers start at 1 and the list at 0: record 3 reads Files[2].
    SegyData file(Console(), m_scan.Files[CurrentRecordNumber() - 1].Path, OpenMode::Read, format);
    // Asked for before the read, since the headers are to be kept as the traces come in.
    if (KeepsSourceHeaders())
        file.KeepSourceHeaders();
    if (!file.IsValid() || !file.ReadRecordAt(Output(), 1))
        return FailJob();
    const QString& name = file.Device()->FileName();
    Output().RecordNumber = CurrentRecordNumber();
    Output().Dataset->CheckFileSamples(file.SamplesPerTrace, name);

    if (SetFFIDFromFilename) {
        // The number is worked out once for the file and given to all its traces.
        for (const int number = FieldFileNumberIn(name); SeismicTrace & trace : Output())
            trace.Header.FieldFile = number;
    }
    // Follows the numbering above, because StampLine copies FieldFile into SourceLocation. With
    // both flags on, the source location is thus the number from the file's name.
    if (SetLineNumberFromHeader)
        StampLine(name, file.TextHeader());
    return true;
}

void SbSegyFieldFiles::StampLine(const QString& fileName, const QString& textHeader)
{
    const int line = LineNumberIn(textHeader);
    for (SeismicTrace& trace : Output()) {
        trace.Header.SourceLine = trace.Header.ReceiverLine = line;
        trace.Header.SourceLocation = trace.Header.FieldFile;
    }
    // The messages below take the first and last trace, which an empty record does not have.
    if (Output().IsEmpty())
        return;
    Console()->Message(QString("Processing file %1 Line number %2 first trace FFID %3 ")
                           .arg(Printable(fileName), QString::number(line),
                                QString::number(Output().FirstTrace()->Header.FieldFile)));
    Console()->Message(QString("  last trace FFID %1 .").arg(Output().Traces().back().Header.FieldFile));
}
