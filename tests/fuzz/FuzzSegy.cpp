// The SEG-Y reader as an import job drives it: the file is opened without an index, its traces are
// read in file order with their samples decoded and indexed by shot and channel, and records are read back
// through the index. With STEPBOARD_FUZZ_SEEDS set to a folder, the program writes a file of each layout
// that the tests lay out from the standard there: revision 2.1 files with additional trace headers, one
// little-endian and one big-endian with a survey type, a revision 2.0 file that counts them in two bytes,
// revision 0 files with extended text headers of XML in EBCDIC and in ASCII and with a blank stanza, a file
// whose binary header's sample count fits no trace, one whose binary header gives 2-byte samples for 4-byte
// ones, a revision 1 file whose traces differ in length, and a Seismic Unix file, which has no file headers.
#include "FuzzInput.h"
#include "support/segylayout/LaidOutSegy.h"
#include "voklib/segy/SegyData.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int TracesRead = 64;
constexpr int RecordsRead = 8;

void WriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    std::vector<LaidOutTrace> shot;
    for (int channel = 1; channel <= 3; ++channel)
        shot.push_back({.FieldFile = 5, .Channel = channel, .Samples = {0.5, -1, 2.25, 4, -8, 16}});
    std::vector<LaidOutTrace> varying = shot;
    varying[1].Samples.resize(4);
    const QByteArray xml =
        "<?xml version=\"1.0\"?>\n<survey name=\"north\">\n  <datum>WGS 84</datum>\n</survey>\n";
    const std::pair<const char*, QByteArray> seeds[] = {
        {"revision21-little-additional.sgy",
         LaidOutSegy{.Revision = 0x0201, .AdditionalTraceHeaders = 1, .LittleEndian = true, .Traces = shot}
             .Bytes()},
        {"revision0-xml-ebcdic.sgy", LaidOutSegy{.Revision = 0,
                                                 .ExtendedHeaderCount = 2,
                                                 .ExtendedTexts = {xml, xml},
                                                 .EbcdicExtendedTexts = true,
                                                 .Traces = shot}
                                         .Bytes()},
        {"revision0-xml-ascii.sgy",
         LaidOutSegy{.Revision = 0, .ExtendedHeaderCount = 1, .ExtendedTexts = {xml}, .Traces = shot}
             .Bytes()},
        {"seismic-unix.su", SeismicUnixFile(3, 6)},
        {"revision21-big-survey-type.sgy",
         LaidOutSegy{.Revision = 0x0201, .AdditionalTraceHeaders = 1, .SurveyType = 2, .Traces = shot}
             .Bytes()},
        {"revision20-two-byte-count.sgy",
         LaidOutSegy{
             .Revision = 0x0200, .AdditionalTraceHeaders = 1, .TwoByteAdditionalCount = true, .Traces = shot}
             .Bytes()},
        {"binary-sample-count-wrong.sgy", LaidOutSegy{.BinarySampleCount = 65535, .Traces = shot}.Bytes()},
        {"revision0-blank-stanzas.sgy",
         LaidOutSegy{.Revision = 0, .ExtendedHeaderCount = 2, .ExtendedTexts = {xml, ""}, .Traces = shot}
             .Bytes()},
        {"sample-format-wrong.sgy", LaidOutSegy{.BinaryFormat = 3, .Traces = shot}.Bytes()},
        {"revision1-varying-lengths.sgy", LaidOutSegy{.VariableLengths = true, .Traces = varying}.Bytes()},
    };
    for (const auto& [name, bytes] : seeds) {
        QFile file(folder + "/" + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the seed %s", name);
    }
}

void ReadThroughIndex(const QString& path)
{
    SegyData dataset(fuzz::Console(), path, IndexMode::FullRead);
    if (!dataset.IsValid())
        return;
    SeismicRecord record(&dataset);
    for (int number = 1; number <= std::min(dataset.NumberOfRecords(), RecordsRead); ++number)
        dataset.ReadRecordAt(record, number);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const QByteArray seeds = qgetenv("STEPBOARD_FUZZ_SEEDS"); !seeds.isEmpty())
        WriteSeeds(QString::fromLocal8Bit(seeds));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzz::WriteFile("input.sgy", fuzz::Bytes(data, size));
    QFile::remove(fuzz::Folder() + "/input.indx");

    SegyFormat format;
    format.SetValid(true);
    {
        SegyData dataset(fuzz::Console(), path, OpenMode::Read, format);
        if (!dataset.IsValid())
            return 0;
        SeismicTrace trace;
        trace.SetSampleCount(dataset.SamplesPerTrace);
        for (int read = 0; read < TracesRead && dataset.ReadTrace(trace); ++read) {
        }
        dataset.Kind = DatasetKind::Seismic;
        dataset.CopySortKeys({.Primary = TraceHeaderKey::FieldFile,
                              .Secondary = TraceHeaderKey::Channel,
                              .Flag = RecordFlag::OnPrimary});
        if (!dataset.RebuildIndex({}))
            return 0;
    }
    ReadThroughIndex(path);
    return 0;
}
