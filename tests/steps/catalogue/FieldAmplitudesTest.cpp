// Every processing step of the catalogue runs on a record of unit amplitudes and on the same record scaled
// to field amplitudes in counts (1e7) and down to 1e-7, and writes its output to a SEG-Y file: it completes
// on all three or is refused on all three; its output is the scaled output, where the step is linear in
// amplitude, or the same, where the step's output does not depend on the scale; and a header word that it
// writes from a computed value holds the scaled value or the same, or is left with a warning naming it,
// and never fails the job. Each step that completes stands in one group of how it scales: linear,
// scale-free, quadratic, no output on the shots, or other with its reason; within 1e-5 of the peak, or a
// tolerance of its own where its arithmetic enlarges the rounding of single precision. A step is given the
// card, second dataset, survey or input that it needs; one that does not run on the shots even so is named,
// with the reason, in a table, and the test fails on a step refused that the table does not name. Every row
// of a header key of every step is set in turn to a 4-byte and to a 2-byte integer word, which a step that
// writes a measure into it must fill or leave with a warning naming it.
#include "CatalogueShots.h"
#include "engine/ParameterTable.h"
#include "engine/SbProcessingStep.h"
#include "steps/catalogue/Catalogue.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/StepNeeds.h"
#include "support/flow/TestJob.h"
#include "voklib/segy/SegyKeyWord.h"

#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace {

constexpr double Scales[] = {1e7, 1e-7};
/// Of the peak of the output of unit amplitudes.
constexpr double Tolerance = 1e-5;

enum class Scaling { Linear, ScaleFree, Quadratic, NoOutput, Other };

/// The steps whose output of a record scaled by k is their output scaled by k.
const std::set<int> Linear{
    102,  104,  105,  108,  111,  112,  114,  115,  117,  413,  421,  427,  502,  503,  504,  505,
    509,  512,  513,  514,  515,  516,  517,  518,  521,  522,  523,  524,  525,  527,  528,  529,
    530,  531,  602,  603,  604,  607,  609,  616,  617,  618,  620,  622,  623,  626,  629,  630,
    631,  632,  634,  635,  636,  637,  638,  639,  641,  642,  644,  645,  646,  647,  702,  703,
    705,  707,  709,  713,  716,  717,  718,  719,  720,  721,  722,  723,  724,  901,  902,  905,
    906,  907,  909,  911,  912,  914,  917,  1002, 1006, 1009, 1010, 1012, 1101, 1102, 1103, 1203,
    1204, 1207, 1209, 1212, 1213, 1214, 1216, 1217, 1218, 1313, 1331, 1509, 1510, 1511, 1512, 1601,
    1604, 1605, 1606, 1609, 1610, 1701, 1703, 1704, 1707, 1708, 1709, 1710, 1802, 1806, 1808, 1811,
    1812, 1813, 1814, 1815, 1816, 1907, 2001, 2002, 2003, 2008, 2009, 2013, 2018, 2201, 2202, 2204,
    2208, 2209, 2210, 2211, 2212, 2303, 2304, 2305, 2306, 2307, 2308, 2309, 2311, 2313, 2315};

/// The steps whose output of a record scaled by k is their output: gains, normalised filters, picks, times,
/// statics, spectra in their own units.
const std::set<int> ScaleFree{
    101,  103,  106,  116,  519,  615,  621,  910,  915,  1011,
    1305, 1502, 1503, 1506, 1507, 1513, 1908, 2014, 2015, 2020,
};

/// The steps that give no trace of the shots, or only zeros, at their defaults or the settings below.
const std::set<int> NoOutput{118, 526, 640, 643, 725, 1005, 1008, 1104, 1324, 2005};

/// The steps whose output of a record scaled by k is their output scaled by k squared: a correlation of a
/// trace with itself, or at its defaults with a trace of its own record, and the decompositions of its
/// energy.
const std::set<int> Quadratic{520, 1205, 1330, 1602, 1607, 1608};

const char* const UnscaledMoments =
    "its moments take the deviations of the amplitude times the frequency "
    "from the mean frequency, as its page says, so that the scale enters them";

/// The steps that are none of these, with the reason.
const std::map<int, const char*> Other{
    // Clipping
    {107, "clips at limits in absolute amplitude, -32767 and 32767 at its defaults, as its page says"},
    // Coherence Enhancement Filter
    {608,
     "raises the F-K amplitudes to the power CoherenceExponent and does not scale back: a record scaled by k "
     "gives its output scaled by k to that power, as its page says"},
    // Diffusion Filter
    {613,
     "its edge-preserving weight takes no step where the structure strengths multiply to 1e-6 or less, in "
     "the data's own amplitude, as its page says; without the weight it is linear (below)"},
    // Kurtosis, Skewness, Spectral Variance
    {1508, UnscaledMoments},
    {1514, UnscaledMoments},
    {1515, UnscaledMoments},
    // Instantaneous Phase
    {1909,
     "scale-free, but where the analytic trace nears 0 its angle turns with the rounding of single precision "
     "(to 1e-4 of the peak)"},
    // Response Phase
    {1913,
     "scale-free, but where the analytic trace nears 0 its angle turns with the rounding of single precision "
     "(to 1e-4 of the peak)"},
    // Velocity Semblance
    {2011, "adds 1 to the sum of squares of its denominator, a floor in absolute amplitude that lowers the "
           "semblance of amplitudes below 1, as its page says"},
    // Eta Semblance
    {2016,
     "adds 1 to the sum of squares of its denominator, as the velocity semblance does, and as its page says"},
    // Residual Moveout Analysis
    {2017,
     "raises the energy of its semblance's denominator to at least 0.01, a floor in absolute amplitude, "
     "as its page says"},
    // Surface Consistent Decomposition
    {2310,
     "splits log amplitude spectra into terms: a record scaled by k adds the log of k, shared among the "
     "terms"},
};

/// The steps that stand in their group within a tolerance of their own, with the reason: single precision
/// rounds a record scaled by other than a power of 2 otherwise than the record itself, and their arithmetic
/// enlarges that rounding. At scales that are powers of 2, which single precision holds exactly, they stand
/// in their group within `Tolerance`.
const std::map<int, std::pair<double, const char*>> Rounding{
    // Tau-P Inverse Transform
    {647,
     {2.5e-4, "after the forward transform, in single precision, it sums the slownesses back into traces "
              "whose rounding it enlarges: at 1e7 and 1e-7 linear to 1.5e-4 and 1.2e-4 of the peak"}},
};

/// The group that holds the step; none where no group or more than one does.
std::optional<Scaling> GroupOf(int code)
{
    std::vector<Scaling> found;
    for (const auto& [group, steps] :
         {std::pair{Scaling::Linear, &Linear}, std::pair{Scaling::ScaleFree, &ScaleFree},
          std::pair{Scaling::Quadratic, &Quadratic}, std::pair{Scaling::NoOutput, &NoOutput}}) {
        if (steps->contains(code))
            found.push_back(group);
    }
    if (Other.contains(code))
        found.push_back(Scaling::Other);
    return found.size() == 1 ? std::optional(found.front()) : std::nullopt;
}

/// A step at its defaults, at settings of its own, or with a row of a header key set to an integer word.
struct Case
{
    int Code;
    Settings Parameters;
    std::optional<Scaling> Scales; ///< Where the settings change the step's group.
    /// The row of a header key set to an integer word: the output's scaling is not judged, its words are.
    bool Word = false;
};

/// The settings beside the defaults.
const Case Settled[] = {
    // Energy of counts into a 4-byte integer word, trace by trace and over the record.
    {1203, {{"AttributeType", 1}, {"OutputHeaderField-1", 56}}, {}},
    {1203, {{"AttributeType", 1}, {"AnalysisType", 1}, {"OutputHeaderField-1", 56}}, {}},
    {1203, {{"AttributeType", 5}, {"OutputHeaderField-1", 57}}, {}},
    // Without its edge-preserving weight, the diffusion has no threshold.
    {613, {{"UseEdgePreservingFilter", false}}, Scaling::Linear},
};

/// The integer words that a row of a header key is set to: VSP measured depth, of 4 bytes, and VSP one-way
/// time, of 2.
constexpr TraceHeaderKey IntegerWords[] = {TraceHeaderKey::VspMeasuredDepth, TraceHeaderKey::VspOneWayTime};

const char* const FrequencySlices =
    "takes the frequency slices of a survey's grid of CMP lines, or of one line for the 2-D migration, which "
    "the padded-panel test makes in flows of their own";

/// The steps that do not run on the shots, even with what `Given` gives, and why.
const std::map<int, const char*> Unrun{
    {422, "takes frequency slices read back from their file with the slice number as the second sort key"},
    {913, FrequencySlices},
    {916, FrequencySlices},
    {1323, "reads field data from the network, and must begin its segment"},
    {1328, "copies the field files that an AutoSeis input read, and refuses traces read otherwise"},
    {1603, "refuses every job: the matching pursuit decomposition is not computed, as its page says"},
    {2314, FrequencySlices},
};

TestData Scaled(int code, double scale)
{
    const bool oneTrace = OneTraceARecord.contains(code) || OfDecompositions.contains(code);
    const auto given = Given().find(code);
    TestData shots = given != Given().end() && given->second.Input     ? given->second.Input()
                     : given != Given().end() && given->second.OfShots ? given->second.OfShots(Shots())
                     : oneTrace                                        ? OneTraceRecords()
                                                                       : Shots();
    double peak = 0;
    for (SeismicRecord& record : shots.Records) {
        for (SeismicTrace& trace : record) {
            for (double& sample : trace.Samples()) {
                // A wavelet's tail below what single precision holds is 0 at every scale, not only where
                // the scale leaves it below: a step that keeps the input's zeros keeps the same ones.
                if (std::abs(sample) < 1e-30)
                    sample = 0;
                sample *= scale;
                peak = std::max(peak, std::abs(sample));
            }
        }
    }
    // As the index of a file records it.
    shots.Description.MaximumAbsoluteAmplitude = static_cast<float>(peak);
    return shots;
}

/// A job's end, and what its SEG-Y output holds where it completed.
struct StepRun
{
    JobOutput Job;
    TestData Written;

    bool Completed() const { return Job.Completed(); }
};

StepRun RunOn(const Case& test, double scale)
{
    const auto given = Given().find(test.Code);
    const Needs needs = given != Given().end() ? given->second : Needs{};
    TestJob job(needs.Survey);
    job.Flow.Registry.Add(test.Code, [code = test.Code] { return BuiltInSteps().Make(code); });
    job.Flow.Registry.Add(1317, [] { return BuiltInSteps().Make(1317); });
    Settings settings = needs.Parameters;
    settings.insert(settings.end(), test.Parameters.begin(), test.Parameters.end());
    FlowBuilder& flow = job.Input(Scaled(test.Code, scale));
    const int before = OfDecompositions.contains(test.Code) ? Decomposition : needs.Before;
    if (before != 0) {
        job.Flow.Registry.Add(before, [before] { return BuiltInSteps().Make(before); });
        flow.Then(before);
    }
    flow.Then(test.Code, settings);
    if (needs.Feed)
        needs.Feed(job);
    flow.Then(1317, {{"FileName", "out.sgy"}});
    StepRun run{job.Run(2), {}};
    if (run.Completed())
        run.Written = ReadDataset(job.Project, "out.sgy");
    return run;
}

/// The largest difference of the scaled output from the unit output times `factor`, of the peak of that.
std::optional<double> Difference(const TestData& unit, const TestData& scaled, double factor)
{
    if (unit.Records.size() != scaled.Records.size())
        return std::nullopt;
    const double peak = PeakOf(unit) * factor;
    double most = 0;
    for (std::size_t record = 0; record < unit.Records.size(); ++record) {
        if (unit.Records[record].TraceCount() != scaled.Records[record].TraceCount())
            return std::nullopt;
        for (int trace = 0; trace < unit.Records[record].TraceCount(); ++trace) {
            const std::span<const double> given = scaled.Records[record][trace].Samples();
            const std::span<const double> wanted = unit.Records[record][trace].Samples();
            if (given.size() != wanted.size())
                return std::nullopt;
            for (std::size_t at = 0; at < given.size(); ++at) {
                const double off = std::abs(given[at] - factor * wanted[at]);
                if (!(off <= most))
                    most = std::isnan(off) ? INFINITY : off;
            }
        }
    }
    return peak > 0 ? most / peak : most;
}

/// Whether the key's word in a file holds whole numbers (or whole numbers under a scalar).
bool IsIntegerWord(TraceHeaderKey key)
{
    const auto words = SegyKeyWords();
    const auto word = std::ranges::find(words, key, &SegyKeyWordInfo::Key);
    return word != words.end() && word->Coding != WordCoding::FloatBits;
}

/// Whether `given` is `wanted`, within the tolerance, and within the rounding of an integer word.
bool Near(double given, double wanted, double unit, bool integer)
{
    return std::abs(given - wanted) <= Tolerance * std::abs(wanted) + (integer ? 0.5 + unit : 1e-12);
}

/// Whether a line of the console names the word beside an integer word that could not hold a measure.
bool NamedAsUnheld(const std::string& console, const char* word)
{
    std::istringstream lines(console);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("integer word of") != std::string::npos &&
            line.find('"' + std::string(word) + '"') != std::string::npos)
            return true;
    }
    return false;
}

/// Each header word of the scaled output that holds neither the unit output's value, nor that value scaled
/// (or scaled as an energy), and that no warning names.
std::vector<std::string> HeadersOff(const TestData& unit, const StepRun& scaled, double scale)
{
    std::vector<std::string> off;
    for (std::size_t record = 0; record < unit.Records.size(); ++record) {
        for (int trace = 0; trace < unit.Records[record].TraceCount(); ++trace) {
            const TraceHeaderValues& wanted = unit.Records[record][trace].Header;
            const TraceHeaderValues& given = scaled.Written.Records[record][trace].Header;
            for (const TraceHeaderKeyInfo& info : TraceHeaderKeys()) {
                if (std::holds_alternative<std::monostate>(info.Field) || info.Key == TraceHeaderKey::None)
                    continue;
                const bool integer = IsIntegerWord(info.Key);
                const double u = wanted.Field(info.Key), s = given.Field(info.Key);
                if (Near(s, u, 1, integer) || Near(s, scale * u, scale / 2, integer) ||
                    Near(s, scale * scale * u, scale * scale / 2, integer))
                    continue;
                // Left as the trace brought it, or given the value that another word could not hold, with a
                // warning that names it.
                if (NamedAsUnheld(scaled.Job.Console, info.Name))
                    continue;
                off.push_back(std::string(info.Name) + " of trace " + std::to_string(trace + 1) +
                              " of record " + std::to_string(record + 1) + ": " + std::to_string(s) +
                              " where " + std::to_string(u) + " gave");
                if (off.size() > 5)
                    return off;
            }
        }
    }
    return off;
}

/// The console's first line of an error.
std::string FirstError(const std::string& console)
{
    std::istringstream lines(console);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Error:"))
            return line;
    }
    return {};
}

/// Every processing step that runs between two others: the datasets' own steps read and write files.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const int code : ProcessingSteps())
        cases.push_back({code, {}, {}});
    cases.insert(cases.end(), std::begin(Settled), std::end(Settled));
    // Every row of a header key, set to each integer word: those that the step writes a measure into.
    const std::size_t steps = cases.size();
    for (std::size_t index = 0; index < steps; ++index) {
        if (!cases[index].Parameters.empty())
            continue;
        const int code = cases[index].Code;
        const ParameterTable table = BuiltInSteps().Make(code)->Parameters();
        for (const ParameterTable::Entry& entry : table.Entries()) {
            if (!entry.IsKey())
                continue;
            const QString row = entry.IsRows() ? table.RowName(entry.Name(), 0) : entry.Name();
            for (const TraceHeaderKey word : IntegerWords)
                cases.push_back({code, {{row, KeyCode(word)}}, {}, true});
        }
    }
    return cases;
}

const char* TitleOf(int code) { return BuiltInSteps().Make(code)->GetInfo().Title; }

void PrintTo(const Case& test, std::ostream* out) { *out << test.Code << ' ' << TitleOf(test.Code); }

class FieldAmplitudes : public testing::TestWithParam<Case>
{};

} // namespace

TEST_P(FieldAmplitudes, GiveTheScaledOutputOrTheSame)
{
    const Case& test = GetParam();
    SCOPED_TRACE(TitleOf(test.Code));
    const StepRun unit = RunOn(test, 1);
    std::optional<double> linear = 0, scaleFree = 0, quadratic = 0;
    for (const double scale : Scales) {
        const StepRun scaled = RunOn(test, scale);
        if (!unit.Completed()) {
            EXPECT_FALSE(scaled.Completed()) << "at " << scale << ":\n" << scaled.Job.Console;
            continue;
        }
        ASSERT_TRUE(scaled.Completed()) << "at " << scale << ":\n" << scaled.Job.Console;
        const std::optional<double> asLinear = Difference(unit.Written, scaled.Written, scale);
        const std::optional<double> asSame = Difference(unit.Written, scaled.Written, 1);
        const std::optional<double> asSquare = Difference(unit.Written, scaled.Written, scale * scale);
        linear = linear && asLinear ? std::optional(std::max(*linear, *asLinear)) : std::nullopt;
        scaleFree = scaleFree && asSame ? std::optional(std::max(*scaleFree, *asSame)) : std::nullopt;
        quadratic = quadratic && asSquare ? std::optional(std::max(*quadratic, *asSquare)) : std::nullopt;
        if (asSame) {
            const std::vector<std::string> off = HeadersOff(unit.Written, scaled, scale);
            EXPECT_TRUE(off.empty()) << "at " << scale << ": " << testing::PrintToString(off);
        }
    }
    // A row of a key that the step reads may refuse the word.
    if (!unit.Completed() && test.Word)
        return;
    EXPECT_FALSE(unit.Completed() && !test.Word && Unrun.contains(test.Code))
        << "runs on the shots, though the table of steps that do not run on them names it";
    if (!unit.Completed()) {
        const auto reason = Unrun.find(test.Code);
        ASSERT_TRUE(reason != Unrun.end())
            << "refused at its defaults on the shots, for no reason that the table "
               "of steps that do not run on them gives: "
            << unit.Job.Console;
        GTEST_SKIP() << reason->second << "; the job says: " << FirstError(unit.Job.Console);
    }
    if (test.Word)
        return;
    const auto rounding = Rounding.find(test.Code);
    const double tolerance = rounding != Rounding.end() ? rounding->second.first : Tolerance;
    std::optional<testing::ScopedTrace> roundingReason;
    if (rounding != Rounding.end()) {
        roundingReason.emplace(__FILE__, __LINE__, rounding->second.second);
        const double off =
            std::min({linear.value_or(INFINITY), scaleFree.value_or(INFINITY), quadratic.value_or(INFINITY)});
        EXPECT_GT(off, Tolerance) << "stands in its group within the common tolerance: its own is not needed";
    }
    const bool isLinear = linear && *linear <= tolerance, isScaleFree = scaleFree && *scaleFree <= tolerance;
    const bool isQuadratic = quadratic && *quadratic <= tolerance;
    const std::optional<Scaling> group = test.Scales ? test.Scales : GroupOf(test.Code);
    ASSERT_TRUE(group) << "in no group, or in more than one: " << (isLinear ? "linear" : "")
                       << (isScaleFree ? " scale-free" : "") << " off linear " << (linear ? *linear : -1)
                       << " off same " << (scaleFree ? *scaleFree : -1);
    if (*group != Scaling::NoOutput) {
        EXPECT_FALSE(isLinear && isScaleFree) << "gives no trace or only zeros, as the steps of no output do";
    }
    switch (*group) {
    case Scaling::Linear: EXPECT_TRUE(isLinear) << (linear ? *linear : -1); break;
    case Scaling::ScaleFree: EXPECT_TRUE(isScaleFree) << (scaleFree ? *scaleFree : -1); break;
    case Scaling::Quadratic: EXPECT_TRUE(isQuadratic) << (quadratic ? *quadratic : -1); break;
    case Scaling::NoOutput: EXPECT_TRUE(isLinear && isScaleFree); break;
    // Neither linear nor scale-free, for the reason given.
    case Scaling::Other: EXPECT_FALSE(isLinear || isScaleFree || isQuadratic); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FieldAmplitudes, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             const Case& test = info.param;
                             const std::string set = test.Word ? "Word" : "Set";
                             return "Code" + std::to_string(test.Code) +
                                    (test.Parameters.empty() ? "" : set + std::to_string(info.index));
                         });
