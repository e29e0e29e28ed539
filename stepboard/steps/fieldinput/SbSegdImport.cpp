#include "steps/fieldinput/SbSegdImport.h"

#include "voklib/devices/FileListDevice.h"
#include "voklib/fieldformats/SegdFormats.h"

#include <array>

const StepInfo SbSegdImport::Info{
    .Code = 1321,
    .Title = "SEGD Import",
    .Help = "SeismicDataSteps.html#SEGDImport",
    .Summary =
        "Reads every SEG-D field file of a folder that has the suffix of the file named, from the first "
        "name to the last, each as one record, in the layout of one of seven recorder families. It reads "
        "the whole folder each time: to add the files of a growing folder to a dataset, import only those "
        "that it does not hold yet.",
    .Dataset = true,
    .Links = RequiredLinks::Output,
};

void SbSegdImport::Describe(ParameterTable& table)
{
    DescribeDirectory(table, "the folder of the field files");
    table.Add("FileName", FileName,
              "a field file of the folder; only its suffix counts: every file of the folder with that suffix "
              "is read, those named before it too");
    table.Add("StripAux", StripAux, "leave out the traces of auxiliary channel sets");
    table
        .Add("DataFormat", DataFormat,
             "recorder format: 0 Sercel, 1 Hydroscience S1, 2 Geometrics, 3 Fairfield nodal, 4 Hydroscience "
             "SEGD, 5 GeoRes, 6 INOVA G3i")
        .OneOf({0, 1, 2, 3, 4, 5, 6});
}

std::span<const TraceHeaderKey> SbSegdImport::DeclaredKeys() const
{
    using enum TraceHeaderKey;
    static constexpr std::array keys{SourceLine,
                                     SourceLocation,
                                     SourceEasting,
                                     SourceNorthing,
                                     SourceElevation,
                                     ReceiverLine,
                                     ReceiverLocation,
                                     ReceiverEasting,
                                     ReceiverNorthing,
                                     ReceiverElevation,
                                     Cmp,
                                     CmpLine,
                                     CmpLocation,
                                     Offset,
                                     Azimuth,
                                     ReceiverComponent,
                                     UserDefined6,
                                     UserDefined7,
                                     UserDefined8,
                                     UserDefined9,
                                     UserDefined10,
                                     UserDefined11,
                                     UserDefined12};
    return keys;
}

bool SbSegdImport::InitializeJob(SeismicRecord* input, SeismicRecord*)
{
    if (!BeginsSegment(input))
        return false;
    const SegdFormat* format = FindSegdFormat(DataFormat);
    if (!format)
        return Refuse(QString("DataFormat %1 names no SEGD format that can be read").arg(DataFormat));
    std::unique_ptr<FileListDevice> files = OpenFileList();
    if (!files)
        return false;
    std::shared_ptr<SegdData> reader = format->Make(std::move(files), StripAux);
    if (!reader->IsValid())
        return FailJob();
    return StartReading(std::move(reader));
}

SbSegdImport::FolderScan SbSegdImport::ScanFolder(const QString& folder, int format)
{
    FolderScan scan{.Folder = folder};
    const SegdFormat* row = FindSegdFormat(format);
    if (!row)
        return scan;
    scan.SuffixText = SuffixText(row->Suffixes);
    for (const QString& suffix : row->Suffixes) {
        scan.Files = FileListDevice::FilesOf(folder, suffix);
        if (!scan.Files.isEmpty())
            break;
    }
    return scan;
}
