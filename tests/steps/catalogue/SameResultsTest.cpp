// The steps whose kernels were made fast give the same bytes as before, at one worker and at eight. Each
// checksum below was taken from the output of the code before it was made fast; a change of the result
// shows as a change of the checksum. Slow cases run on fewer traces. STEPBOARD_PRINT_CHECKSUMS=1 prints the
// checksums of a run.
#include "numerics/CheckedConversion.h"
#include "numerics/Reductions.h"
#include "steps/catalogue/Catalogue.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "support/flow/IndexVersions.h"
#include "support/flow/SyntheticSurvey.h"
#include "support/flow/TestJob.h"
#include "voklib/segy/SegyData.h"
#include "voklib/segy/SegyHeaderWord.h"
#include "voklib/segy/SegySamples.h"
#include "voklib/seismic/IbmFloat.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <tuple>
#include <vector>

namespace {

struct Case
{
    int Code;
    const char* Step;
    Settings Parameters;
    std::uint64_t Checksum; ///< Of the output before the change.
    bool Small = false;     ///< Fewer traces, for a slow step.
};

/// FNV-1a over every trace's sample bits, with the trace counts, so that a lost trace shows too.
class Checksum
{
public:
    void Add(const void* bytes, std::size_t size)
    {
        for (const auto byte : std::span(static_cast<const unsigned char*>(bytes), size))
            m_value = (m_value ^ byte) * 0x100000001b3U;
    }
    template <class Value>
    void Add(Value value)
    {
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 0xcbf29ce484222325U;
};

std::uint64_t ChecksumOf(const JobOutput& output)
{
    Checksum checksum;
    checksum.Add(static_cast<std::int64_t>(output.Records.size()));
    for (const SeismicRecord& record : output.Records) {
        checksum.Add(static_cast<std::int64_t>(record.TraceCount()));
        for (const SeismicTrace& trace : record) {
            const std::span<const double> samples = trace.Samples();
            checksum.Add(samples.data(), samples.size_bytes());
            checksum.Add(static_cast<double>(trace.HeaderValue(TraceHeaderKey::Offset)));
        }
    }
    return checksum.Value();
}

TestData Gathers(bool small)
{
    const int traces = small ? 8 : 16;
    return SyntheticSurvey{.Shots = traces, .Channels = traces, .Samples = 500, .NoiseRms = 0.05}
        .CmpGathers();
}

JobOutput RunCase(const Case& test, int threads)
{
    TestJob job;
    job.Flow.Registry.Add(test.Code, [code = test.Code] { return BuiltInSteps().Make(code); });
    job.Input(Gathers(test.Small)).Then(test.Code, test.Parameters);
    return RequireCompleted(job.Run(threads));
}

const Case Cases[] = {
    {106, "Automatic Gain Control", {}, 0x4c6cca47447db98},
    // Taken again once the zero-phase filter ran on over zeros after each trace (0xcfb48017a4e332ed before),
    // and again once it ran over zeros before each trace with both cuts (0xea74c2a096df53d6 before).
    {607, "Butterworth Filtering", {}, 0x25f66df243ea47a7},
    {607,
     "Butterworth Filtering",
     {{"PhaseType", 102}, {"LowCutRolloff", 30}, {"HighCutRolloff", 42}},
     0xecc017a0700132f2},
    {640, "3D Median Filter", {}, 0x3240c1d1f8984aab},
    {640,
     "3D Median Filter",
     {{"WindowWidth", 5}, {"WindowDepth", 2}, {"WindowHeight", 4}},
     0xe7cad6d9c0f30a01,
     true},
    {640,
     "3D Median Filter",
     {{"RemoveMedian", true}, {"WindowWidth", 4}, {"WindowHeight", 2}},
     0x80d52f6b7f2c439a,
     true},
    {643, "F-X-Y Median Filter", {}, 0x445611ce6cc8c38b},
    // Taken again once each pane took zeros after it, so that nothing comes round a pane from its end.
    {643,
     "F-X-Y Median Filter",
     {{"FilterWidth", 5}, {"UseWindow", true}, {"WindowEnd", 400}},
     0x743f04bb4bf9e761},
    // Taken again once the zero-phase filter ran on over zeros after each trace (0x899c447a7b9b5b32 before),
    // and again once it ran over zeros before each trace with both cuts (0x371144af00e549a6 before).
    {634, "Velocity-Guided Butterworth Filter", {}, 0xc72ca7c50b74f39f},
    {634,
     "Velocity-Guided Butterworth Filter",
     {{"FilterType", 1}, {"PhaseType", 102}, {"LinearMoveoutVelocity", 3000}, {"HighCutRolloff", 30}},
     0xeec78f0247d9edfa},
    {643, "F-X-Y Median Filter", {{"FilterWidth", 3}}, 0x3240c1d1f8984aab},
    {643, "F-X-Y Median Filter", {{"FilterWidth", 4}, {"PanesHeight", 300}}, 0x3843cde54862636f},
    {637, "F-X Deconvolution", {}, 0x8f770895327ede6f},
    {637,
     "F-X Deconvolution",
     {{"SpecifyLength", true}, {"WindowLength", 600}, {"WindowTaperLength", 100}, {"FilterWidth", 3}},
     0x3ddae85bcfea631e},
    // Taken again once the transforms took two traces in one (0x693dbf2c83953e12 and 0xb0ab1849c59e1e4a
    // before, which the slant stack of four traces at a time kept).
    {644, "Tau-P Transform", {}, 0x1b741dfdead7070a},
    {644, "Tau-P Transform", {{"ParabolicTransform", false}, {"SplitSpread", false}}, 0xa4d7d33db00b04bb},
    // Taken before the dominant scales were found over a tile of columns at a time, and Band Aid's tapers
    // laid a scale at a time.
    {1601, "Bandwidth Enhancement", {}, 0xcf0be4bfdb8258ee, true},
    {1601,
     "Bandwidth Enhancement",
     {{"MotherWaveletFrequency", 20},
      {"NumberOfOctaves", 3},
      {"NumberOfSubHarmonics", 1},
      {"NumberOfHarmonics", 2}},
     0x64d5d83719b80a8,
     true},
    {1609, "Band Aid", {}, 0x8021996db70564d1, true},
    {1609,
     "Band Aid",
     {{"LoCutRolloff", 12},
      {"HiCutRolloff", 30},
      {"LimitHiEndFrequency", true},
      {"HiEndFrequency", 60},
      {"NumberOfHarmonics", 2},
      {"NumberOfIterations", 2}},
     0x50543746708a6659,
     true},
    {1609,
     "Band Aid",
     {{"OutputTrace", false}, {"OutputHarmonic", true}, {"ApplyHiCutTaper", false}},
     0xe141eff11391e1e4,
     true},
    // Taken before each trace's window RMS was measured once a record rather than once for each trace that
    // reads it.
    {529, "Coherent Noise Attenuation", {}, 0xcbdbd1cab1494bd1},
    {529, "Coherent Noise Attenuation", {{"MaxPcentVariation", 120}, {"TraceStep", 1}}, 0xf4d6b8ec3bfbeac7},
    {529,
     "Coherent Noise Attenuation",
     {{"MaxPcentVariation", 150}, {"SetToZero", true}},
     0xbf5f748ff04533ff},
    {2014, "Multichannel Analysis of Surface Wave", {}, 0x264444d14bad0467, true},
    {2014,
     "Multichannel Analysis of Surface Wave",
     {{"LastVelocity", 600}, {"VelocityIncrement", 3}},
     0xa6b3a8c7e99abc39,
     true},
};

class SameResults : public testing::TestWithParam<Case>
{};

TEST_P(SameResults, AtOneAndEightWorkersAsBeforeTheChange)
{
    const Case& test = GetParam();
    const std::uint64_t one = ChecksumOf(RunCase(test, 1));
    const std::uint64_t eight = ChecksumOf(RunCase(test, 8));
    if (std::getenv("STEPBOARD_PRINT_CHECKSUMS"))
        std::cout << test.Code << " " << test.Step << ": 0x" << std::hex << one << std::dec << "\n";
    EXPECT_EQ(one, eight);
    EXPECT_EQ(one, test.Checksum);
}

INSTANTIATE_TEST_SUITE_P(Steps, SameResults, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return "Code" + std::to_string(info.param.Code) + "_" +
                                    std::to_string(info.index);
                         });

void PrintChecksum(const char* what, std::uint64_t value)
{
    if (std::getenv("STEPBOARD_PRINT_CHECKSUMS"))
        std::cout << what << ": 0x" << std::hex << value << std::dec << "\n";
}

// An index file's bytes without the dataset's name, which holds the path of the test's folder: the type
// and version words, then the name as a length in bytes and UTF-16, then the rest.
std::uint64_t IndexChecksum(const QString& path)
{
    const QByteArray read = ReadFileBytes(path);
    const QByteArray bytes = IndexAsVersion13(path, read).value_or(read);
    EXPECT_GT(bytes.size(), 12) << path.toStdString();
    if (bytes.size() <= 12)
        return 0;
    const auto nameBytes = qFromBigEndian<quint32>(bytes.constData() + 8);
    const qsizetype rest = 12 + (nameBytes == 0xFFFF'FFFFU ? 0 : static_cast<qsizetype>(nameBytes));
    // Nor the data file's size and time of change, from version 13 on.
    const QByteArray comparable = ComparableIndex(bytes);
    Checksum checksum;
    checksum.Add(comparable.constData(), 8);
    checksum.Add(comparable.constData() + rest, static_cast<std::size_t>(comparable.size() - rest));
    return checksum.Value();
}

struct FilterJobFiles
{
    std::uint64_t Output;       ///< The bytes of the file that the job writes.
    std::uint64_t OutputIndex;  ///< Its index.
    std::uint64_t InputIndex;   ///< Of the input, written with it.
    std::uint64_t ForeignIndex; ///< Of the input, opened as a file that the program did not write.
};

// The filter job of the benchmark, from an IBM file through the gain and the band-pass filter into a
// Seismic File. 47 traces a record leave three for the filter's single-trace path after its groups of
// four. `killed` makes every fifth trace dead.
FilterJobFiles FilterJob(int threads, bool killed = false)
{
    TestJob job;
    job.Flow.Registry = BuiltInSteps();
    TestData shots =
        SyntheticSurvey{.Shots = 12, .Channels = 47, .Samples = 750, .NoiseRms = 0.05}.ShotGathers();
    for (const TraceHeaderKey key : shots.Description.SortKeys.Keys())
        shots.Description.HeaderKeys.AddKey(key);
    if (killed) {
        shots.Description.HeaderKeys.AddKey(TraceHeaderKey::Offset);
        shots.Description.HeaderKeys.AddKey(TraceHeaderKey::Cmp);
        int count = 0;
        for (SeismicRecord& record : shots.Records) {
            for (SeismicTrace& trace : record.Traces()) {
                if (++count % 5 == 0)
                    trace.Header.TraceType = DeadTraceType;
            }
        }
    }
    SegyFormat format;
    format.SetDefaults(true);
    format.SampleFormatWord.Override = true;
    format.SampleFormatWord.OverrideValue = SampleFormat::IbmFloat;
    const QString input = job.Project->MakeSeismicPathAbsolute("shots.sgy");
    {
        RecordingConsole console;
        SegyData file(&console, input, OpenMode::Write, format, shots.Description);
        for (SeismicRecord& record : shots.Records)
            EXPECT_TRUE(file.WriteRecord(record)) << console.Text();
        EXPECT_TRUE(file.Close() && file.RebuildIndex(file.HeaderKeys)) << console.Text();
    }
    FilterJobFiles files{};
    files.InputIndex = IndexChecksum(SegyIndex::IndexPath(input));
    job.NewFlow()
        .Then(1316, {{"FileName", "shots.sgy"}})
        .Then(106)
        .Then(607)
        .Then(1317, {{"FileName", "filtered.sgy"}});
    RequireCompleted(job.Run(threads));

    const QByteArray bytes = ReadFileBytes(job.Project.Path("Seismic/filtered.sgy"));
    EXPECT_GT(bytes.size(), 3600);
    Checksum checksum;
    checksum.Add(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    files.Output = checksum.Value();
    files.OutputIndex = IndexChecksum(job.Project.Path("Seismic/filtered.indx"));
    {
        RecordingConsole console;
        SegyData file(&console, input, OpenMode::Read, format);
        EXPECT_TRUE(file.IsValid() && file.RebuildIndex(shots.Description.HeaderKeys)) << console.Text();
    }
    files.ForeignIndex = IndexChecksum(SegyIndex::IndexPath(input));
    return files;
}

TEST(SameResults, FilterJobWritesTheSameFileAtOneAndEightWorkersAsBeforeTheChange)
{
    const FilterJobFiles one = FilterJob(1);
    PrintChecksum("filter job", one.Output);
    PrintChecksum("filter job's index", one.OutputIndex);
    const FilterJobFiles eight = FilterJob(8);
    EXPECT_EQ(eight.Output, one.Output);
    EXPECT_EQ(eight.OutputIndex, one.OutputIndex);
    // Taken again once the zero-phase Butterworth filter ran on over zeros after each trace
    // (0xe0595067b404c971 before), and again once it ran over zeros before each trace with both cuts
    // (0x73774ad8322b8fc8 before).
    EXPECT_EQ(one.Output, 0x51f12f98d063427bU);
    EXPECT_EQ(one.OutputIndex, 0x55634a33f61153f8U);
}

// The indexes that a job and a writer leave, with several sort keys and dead traces, and that of a file
// that the program did not write, which is scanned whole. An index holds its dataset's header layout, so
// these change with the layout's stream form. They changed with version 13 of the index, which records
// the data file's size and time of change (left out of the checksum), and when the standard layout gave
// every key bytes of its own. What version 14 adds, whether the rows are in order and the starts of the
// records, is left out too.
TEST(SameResults, IndexesAreTheSameWithDeadTracesAsBeforeTheChange)
{
    const FilterJobFiles one = FilterJob(1, true);
    const FilterJobFiles eight = FilterJob(8, true);
    for (const auto& [what, value] : {std::pair{"killed filter job", one.Output},
                                      {"killed filter job's index", one.OutputIndex},
                                      {"killed input's index", one.InputIndex},
                                      {"killed input's foreign index", one.ForeignIndex}})
        PrintChecksum(what, value);
    EXPECT_EQ(eight.Output, one.Output);
    EXPECT_EQ(eight.OutputIndex, one.OutputIndex);
    // Taken again once the zero-phase Butterworth filter ran on over zeros after each trace
    // (0xcbcadc1da302d081 before), and again once it ran over zeros before each trace with both cuts
    // (0xe3dbb285b7508569 before).
    EXPECT_EQ(one.Output, 0x6d8c6385ae30402eU);
    EXPECT_EQ(one.OutputIndex, 0xa052385fc4acb11eU);
    EXPECT_EQ(one.InputIndex, 0x3e58d8543ef55b67U);
    EXPECT_EQ(one.ForeignIndex, 0xcd9d0f6bba75938aU);
}

// The sample conversions against the scalar loops that they replaced, word by word.
namespace before {

template <typename Word, typename Convert>
std::vector<double> Decode(std::span<const char> bytes, std::endian order, Convert convert)
{
    std::vector<double> samples(bytes.size() / sizeof(Word));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = convert(LoadNumber<Word>(&bytes[i * sizeof(Word)], order));
    return samples;
}

std::vector<double> Decode(std::span<const char> bytes, SampleFormat format, std::endian order)
{
    const auto widen = [](auto word) { return static_cast<double>(word); };
    switch (format) {
    case SampleFormat::IbmFloat:
        return Decode<quint32>(bytes, order, [](quint32 word) { return IbmToDouble(word); });
    case SampleFormat::IeeeFloat:
        return Decode<quint32>(bytes, order, [](quint32 word) { return std::bit_cast<float>(word); });
    case SampleFormat::Int32: return Decode<qint32>(bytes, order, widen);
    case SampleFormat::Int16: return Decode<qint16>(bytes, order, widen);
    default: return Decode<qint8>(bytes, order, widen);
    }
}

template <typename Word, typename Convert>
std::vector<char> Encode(std::span<const double> samples, std::endian order, Convert convert)
{
    std::vector<char> bytes(samples.size() * sizeof(Word));
    for (std::size_t i = 0; i < samples.size(); ++i)
        StoreNumber(&bytes[i * sizeof(Word)], static_cast<Word>(convert(samples[i])), order);
    return bytes;
}

std::vector<char> Encode(std::span<const double> samples, SampleFormat format, std::endian order)
{
    switch (format) {
    case SampleFormat::IbmFloat:
        return Encode<quint32>(samples, order, [](double sample) { return DoubleToIbm(sample); });
    case SampleFormat::IeeeFloat:
        return Encode<quint32>(
            samples, order, [](double sample) { return std::bit_cast<quint32>(static_cast<float>(sample)); });
    case SampleFormat::Int32:
        return Encode<qint32>(samples, order,
                              [](double sample) { return numerics::truncate_to<qint32>(sample); });
    case SampleFormat::Int16:
        return Encode<qint16>(samples, order,
                              [](double sample) { return numerics::truncate_to<qint16>(sample); });
    default:
        return Encode<qint8>(samples, order,
                             [](double sample) { return numerics::truncate_to<qint8>(sample); });
    }
}

} // namespace before

/// Doubles that bring out the edges of every format: zeros of both signs, floats' subnormals and their
/// limits, values past a float's range, NaN and infinities, the integers' limits and fractions.
std::vector<double> EdgeValues()
{
    using Float = std::numeric_limits<float>;
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.5,
                                  -118.625,
                                  1e-3,
                                  Float::min(),
                                  -Float::min(),
                                  Float::denorm_min(),
                                  -Float::denorm_min(),
                                  Float::min() / 3,
                                  Float::min() * 0.999,
                                  Float::denorm_min() * 5.5,
                                  Float::max(),
                                  -Float::max(),
                                  Float::max() * 1.5,
                                  1e300,
                                  -1e300,
                                  1e-300,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN(),
                                  127.9,
                                  -128.9,
                                  128.0,
                                  -129.0,
                                  32767.5,
                                  -32768.7,
                                  32768.0,
                                  2147483647.0,
                                  -2147483648.0,
                                  2147483648.0,
                                  -2147483649.5,
                                  5.397605e-79,
                                  7.2370051e75};
    // A spread of ordinary magnitudes, so that every vector lane and the scalar tail see each kind.
    for (int k = -40; k <= 40; ++k)
        values.push_back(std::ldexp(k % 2 ? -1.37 : 0.73, k * 3) * (1 + k / 97.0));
    return values;
}

/// IBM words with the extreme exponents, unnormalised fractions, both zeros and the largest magnitudes,
/// and the values of EdgeValues as IBM words; then the same as raw bytes of every other format.
std::vector<quint32> EdgeWords()
{
    std::vector<quint32> words = {
        0x0000'0000, 0x8000'0000, 0x0000'0001, 0x8000'0001, 0x00FF'FFFF, 0x0010'0000, 0x0100'0001,
        0x2010'0000, 0x2100'0001, 0x2200'0001, 0x2180'0000, 0x3F10'0000, 0x4110'0000, 0x4264'0000,
        0xC276'A000, 0x6010'0000, 0x6080'0000, 0x60FF'FFFF, 0x6100'0001, 0x7FFF'FFFF, 0xFFFF'FFFF,
        0x7F00'0000, 0x7F80'0000, 0xFF80'0000, 0x7FC0'0000, 0x0080'0000, 0x007F'FFFF, 0x8080'0000};
    for (const double value : EdgeValues())
        words.push_back(DoubleToIbm(value));
    for (quint32 seed = 12345; words.size() < 400;) {
        seed = seed * 1664525 + 1013904223;
        words.push_back(seed);
    }
    return words;
}

bool SameBits(double left, double right)
{
    return std::bit_cast<std::uint64_t>(left) == std::bit_cast<std::uint64_t>(right);
}

constexpr SampleFormat Formats[] = {SampleFormat::IbmFloat, SampleFormat::IeeeFloat, SampleFormat::Int32,
                                    SampleFormat::Int16, SampleFormat::Int8};

/// Every format in both byte orders, through the loops of the wider vectors (where the processor has them)
/// and through those that reverse the bytes a block at a time.
std::vector<std::tuple<SampleFormat, std::endian, bool>> FormatsOrdersAndLoops()
{
    std::vector<std::tuple<SampleFormat, std::endian, bool>> cases;
    for (const bool wide : {true, false})
        for (const SampleFormat format : Formats)
            for (const std::endian order : {std::endian::big, std::endian::little})
                cases.emplace_back(format, order, wide);
    return cases;
}

/// Puts the wider vectors back at the end of a test that turned them off.
struct WideVectorsRestored
{
    ~WideVectorsRestored() { UseWideSampleVectors(true); }
};

TEST(SameResults, SampleDecodingAsTheScalarLoopsForEveryFormatAndByteOrder)
{
    const WideVectorsRestored restored;
    std::vector<char> bytes;
    for (const quint32 word : EdgeWords()) {
        char four[4];
        StoreNumber(four, word, std::endian::big);
        bytes.insert(bytes.end(), four, four + 4);
    }
    for (const auto& [format, order, wide] : FormatsOrdersAndLoops()) {
        {
            SCOPED_TRACE(wide ? "the wider vectors" : "blocks reversed apart");
            UseWideSampleVectors(wide);
            // Every start and length, so that misaligned data and each length of the tail are seen.
            for (const std::size_t first : {0, 1, 3}) {
                for (const std::size_t size : {bytes.size() - first, std::size_t{41}, std::size_t{4}}) {
                    const std::span<const char> part = std::span(bytes).subspan(first, size);
                    const std::vector<double> expected = before::Decode(part, format, order);
                    std::vector<double> samples(expected.size() + 3, 99.0);
                    DecodeSamples(part, format, order, samples);
                    for (std::size_t i = 0; i < expected.size(); ++i)
                        ASSERT_TRUE(SameBits(samples[i], expected[i]))
                            << "format " << static_cast<int>(format) << ", order "
                            << (order == std::endian::big ? "big" : "little") << ", sample " << i << ": "
                            << samples[i] << " for " << expected[i];
                    for (std::size_t i = expected.size(); i < samples.size(); ++i)
                        ASSERT_TRUE(SameBits(samples[i], 0.0));
                }
            }
        }
    }
}

TEST(SameResults, SampleEncodingAsTheScalarLoopsForEveryFormatAndByteOrder)
{
    const WideVectorsRestored restored;
    std::vector<double> values = EdgeValues();
    // The IBM words decoded, so that what was read is written back as it was.
    for (const quint32 word : EdgeWords())
        values.push_back(IbmToDouble(word));

    for (const auto& [format, order, wide] : FormatsOrdersAndLoops()) {
        const auto size = static_cast<std::size_t>(SampleSize(format));
        {
            SCOPED_TRACE(wide ? "the wider vectors" : "blocks reversed apart");
            UseWideSampleVectors(wide);
            // From 22 on, NaN is the first sample, which alone makes the largest magnitude NaN.
            for (const std::size_t first : {0, 1, 5, 22, 23}) {
                const std::span<const double> part = std::span(values).subspan(first);
                const std::vector<char> expected = before::Encode(part, format, order);
                std::vector<char> bytes(expected.size() + 2 * size, 'x');
                float largest = -1;
                const bool fits = EncodeSamples(part, format, order, bytes, &largest);
                // The largest magnitude, as the scalar search found it before.
                const auto before =
                    std::bit_cast<std::uint32_t>(static_cast<float>(numerics::vec_max_abs_d(part)));
                SeismicTrace trace(static_cast<int>(part.size()), 4);
                trace.SetSamplesDouble(part);
                EXPECT_EQ(std::bit_cast<std::uint32_t>(largest), before)
                    << "format " << static_cast<int>(format) << ", from " << first;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(trace.LargestMagnitude()), before) << "from " << first;
                for (std::size_t i = 0; i < expected.size(); ++i)
                    ASSERT_EQ(bytes[i], expected[i]) << "format " << static_cast<int>(format) << ", order "
                                                     << (order == std::endian::big ? "big" : "little")
                                                     << ", sample " << i / size << ": " << part[i / size];
                for (std::size_t i = expected.size(); i < bytes.size(); ++i)
                    ASSERT_EQ(bytes[i], 0);
                // Integers are clipped, and say so; a float format keeps every value in range.
                EXPECT_EQ(fits, format == SampleFormat::IbmFloat || format == SampleFormat::IeeeFloat);
            }
        }
    }
}

TEST(SameResults, IbmWordsKeepTheirKnownValues)
{
    // Pins the scalar conversions themselves, against which the loops above are held.
    EXPECT_EQ(IbmToDouble(0x4264'0000), 100.0);
    EXPECT_EQ(IbmToDouble(0xC276'A000), -118.625);
    EXPECT_TRUE(SameBits(IbmToDouble(0x8000'0000), -0.0));
    EXPECT_TRUE(SameBits(IbmToDouble(0x7FFF'FFFF), 0.0));       // beyond a float's range
    EXPECT_EQ(IbmToDouble(0x2110'0000), std::ldexp(1.0, -128)); // a float's subnormal
    EXPECT_EQ(IbmToDouble(0x0010'0000), 0.0);
    EXPECT_EQ(DoubleToIbm(100.0), 0x4264'0000U);
    EXPECT_EQ(DoubleToIbm(-118.625), 0xC276'A000U);
    EXPECT_EQ(DoubleToIbm(std::numeric_limits<double>::infinity()), 0x7FFF'FFFFU);
    EXPECT_EQ(DoubleToIbm(-std::numeric_limits<double>::quiet_NaN()), 0xFFFF'FFFFU);
    EXPECT_EQ(DoubleToIbm(-0.0), 0x8000'0000U);
}

} // namespace
