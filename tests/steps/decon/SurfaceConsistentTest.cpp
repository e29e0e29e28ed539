/*
 * Checks the surface-consistent decomposition and the deconvolution that uses its result, on small
 * synthetic gathers whose terms can be worked out by hand. A decomposition run writes logarithmic
 * spectra to "terms.sgy" in the job's project, and a deconvolution run reads them back through its
 * second input. The fixture's one job carries that file between the two, so a test must decompose,
 * or save a dataset of terms itself, before it expects a deconvolution to complete. Several tests
 * edit or replace the file between the runs to provoke refusals, whose wording they then compare.
 */
#include "DeconTestData.h"
#include "numerics/CheckedConversion.h"
#include "steps/decon/SbSCDecomposition.h"
#include "steps/decon/SbSCDeconvolution.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"

using testing::DoubleNear, testing::Each, testing::ElementsAre, testing::HasSubstr;

namespace {

// Three shots into the same four receivers. A trace is 0.5^k from sample 10, times the numbers of its source
// and its receiver.
TestData Shots()
{
    TestData shots = MakeGathers({.Records = 3, .Traces = 4}, [](auto&, double) { return 0.0; });
    shots.Description.HeaderKeys.AddKey(TraceHeaderKey::ReceiverLine);
    return shots.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceLine = header.ReceiverLine = 1;
        // The fractions show how locations are numbered: receivers at 1.5 to 4.5 come back as
        // terms 1 to 4, so the fraction is dropped.
        header.SourceLocation = static_cast<float>(header.FieldFile) + 0.75F;
        header.ReceiverLocation = static_cast<float>(header.Channel) + 0.5F;
        // Offsets run from -150 (shot 3, channel 1) to 350 (shot 1, channel 4) in steps of 100,
        // midway between multiples of 100, so none lies on the edge of a bin of 100.
        header.Offset = static_cast<float>(100 * (header.Channel - header.FieldFile) + 50);
        // Shot 2 into channel 3 starts with 2 * 3 = 6 at sample 10. The product turns into a sum
        // of logarithms, which is what lets source and receiver terms be told apart.
        std::ranges::transform(Decaying(0.5, 10), trace.Samples().begin(),
                               [&](double sample) { return sample * header.FieldFile * header.Channel; });
    });
}

class SurfaceConsistent : public testing::Test
{
protected:
    /// Solves for the kinds that are named.
    JobOutput Decompose(TestData input, const QStringList& kinds, const Settings& settings = {},
                        int threads = 1)
    {
        Job.Input(std::move(input))
            .Then<SbSCDecomposition>({{"WindowStart", 0}, {"WindowStop", 500}, {"OffsetBin", 100}});
        // Each of the four kinds is set to 0 or 1 explicitly, so the step's defaults cannot add a
        // record of terms to the file.
        for (const QString kind : {"Source", "Receiver", "Midpoint", "Offset"}) {
            const int isOn = kinds.contains(kind);
            Job.Flow.Set(SbSCDecomposition::Info.Code, {{"Compute" + kind + "Spectra", isOn}});
        }
        // The caller's settings come after the defaults above and so replace them. The refusal
        // tests depend on this order when they pass their own WindowStart, OffsetBin or
        // ComputeSourceSpectra.
        Job.Flow.Set(SbSCDecomposition::Info.Code, settings).Then<SbSeismicFile>({{"FileName", "terms.sgy"}});
        return Job.Run(threads);
    }

    JobOutput Deconvolve(TestData input, const Settings& settings)
    {
        // The traces enter by the first input and the saved terms by the linked one. The file is
        // read as it stands at this run, so whatever was last saved under its name is what counts.
        Job.Input(std::move(input))
            .Then<SbSCDeconvolution>(settings)
            .Link<SbSeismicFile>({{"FileName", "terms.sgy"}});
        return Job.Run(2);
    }

    TestData Terms() const { return ReadDataset(Job.Project, "terms.sgy"); }

    /// One value for each term of a record: a header, or the lowest frequency.
    Samples Listed(int record, TraceHeaderKey key = TraceHeaderKey::None) const
    {
        // Reads the file anew at each call, so a list taken after a second decomposition shows the
        // new terms. Record 0 holds the mean, and the kinds that are on follow from record 1.
        const TestData terms = Terms();
        Samples values;
        for (const SeismicTrace& term : terms.Records.at(record))
            values.push_back(key == TraceHeaderKey::None ? term.Samples()[0] : term.Header.Value(key));
        return values;
    }

    TestJob Job;
};

} // namespace

TEST_F(SurfaceConsistent, TermsDifferByTheLogarithmsOfTheirFactors)
{
    TestData shots = Shots();
    // A dead trace with a huge spike and a live trace of zeros must both be left out: either would
    // pull the terms of its shot and receiver off the logarithms expected below. Every shot and
    // receiver keeps other traces to be solved from.
    shots.Trace(1, 2).Header.TraceType = DeadTraceType;
    shots.Trace(1, 2).Samples()[50] = 1e6;
    shots.Trace(2, 0).ZeroSamples();

    for (const int threads : {1, 8}) {
        const JobOutput output =
            RequireCompleted(Decompose(shots, {"Source", "Receiver"}, {{"RmsDifference", 1e-5}}, threads));
        EXPECT_THAT(output.Console, HasSubstr("is less than terminiation value."));

        const TestData terms = Terms();
        ASSERT_EQ(terms.Records.size(), 3);
        for (const int kind : {1, 2}) {
            for (const SeismicTrace& term : terms.Records[kind]) {
                // Subtracting the first term removes any constant shared by the terms of a kind,
                // which the data cannot tell from the mean. What is left for term 3 is log 3 - log
                // 1 = 1.0986, at each frequency.
                Samples difference = terms.Samples(kind, 0);
                std::ranges::transform(term.Samples(), difference, difference.begin(), std::minus());
                EXPECT_THAT(difference, Each(DoubleNear(std::log(term.Header.Channel), 1e-3)));
            }
        }
    }
}

TEST_F(SurfaceConsistent, TheDatasetHasARecordForEachKindThatIsOn)
{
    RequireCompleted(Decompose(Shots(), {"Receiver", "Offset"}));
    // The record's FieldFile tells what it holds: 1 the mean, 3 the receiver terms, and 5 the
    // offset terms, as the tests that build their own terms number them.
    EXPECT_THAT(Listed(0, TraceHeaderKey::FieldFile), ElementsAre(1));
    EXPECT_THAT(Listed(1, TraceHeaderKey::FieldFile), Each(3));
    EXPECT_THAT(Listed(1, TraceHeaderKey::ReceiverLocation), ElementsAre(1, 2, 3, 4));
    // Each receiver has three traces, one from each shot, so this 4 matches the number of terms in
    // the record, not the traces behind a term.
    EXPECT_THAT(Listed(1, TraceHeaderKey::Fold), Each(4));
    // Bins are numbered by dividing and dropping the fraction: -150 goes to -100, while -50 and 50
    // both go to 0. Six distinct offsets thus give five bins.
    EXPECT_THAT(Listed(2, TraceHeaderKey::Offset), ElementsAre(-100, 0, 100, 200, 300));
    // Only shot 3 reaches the bin at -100. Each other bin holds a trace of shot 1, whose location
    // it shows.
    EXPECT_THAT(Listed(2, TraceHeaderKey::CmpLocation), ElementsAre(3, 1, 1, 1, 1));
    EXPECT_THAT(Listed(2, OffsetBinWidthKey), Each(100));

    // 251 samples are padded to 252.
    EXPECT_EQ(Terms().Description.SamplesPerTrace, 126);
    // The 252 samples of 2 ms last 504 ms, so the frequencies are 1000 / 504 = 1.984 Hz apart.
    EXPECT_NEAR(Terms().Description.SampleInterval, 1000.0 / 504, 1e-3);
}

TEST_F(SurfaceConsistent, InThreeDimensionsOffsetsHaveNoSignAndMidpointsAreSmoothedOverASquare)
{
    // A grid of 3 by 4 midpoints, of which a corner is e^36 times as strong as the others.
    Job.Project->SurveyDimension = SurveyType::ThreeD;
    const TestData grid = Shots().Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.CmpLine = static_cast<float>(header.Channel);
        header.Offset = -1000.0F - 100 * header.CmpLocation;
        trace.SetSamplesDouble(Spikes({{10, header.FieldFile + header.Channel == 2 ? std::exp(36) : 1}}));
    });
    RequireCompleted(Decompose(grid, {"Midpoint"}, {{"RadiusOfSmoothing", 1}}));
    // The logarithms are 36 at the corner and 0 elsewhere, with a mean of 36 / 12 = 3. The square
    // of radius 1 is cut at the grid's edges: the corner averages 4 midpoints, 36 / 4 - 3 = 6, its
    // neighbours along the edges 6, giving 3, and the diagonal one 9, giving 1. Squares without
    // the corner give -3.
    EXPECT_THAT(Listed(1),
                testing::Pointwise(DoubleNear(1e-4), {6, 3, -3, 3, 1, -3, -3, -3, -3, -3, -3, -3}));

    RequireCompleted(Decompose(grid, {"Offset"}));
    EXPECT_THAT(Listed(1, TraceHeaderKey::Offset), ElementsAre(1100, 1200, 1300));
    // A trace whose bin the spectra lack is refused, naming the bin as one of absolute offsets.
    RequireCompleted(Deconvolve(grid, {}));
    ExpectRefusal(
        Deconvolve(TestData(grid).Change([](SeismicTrace& trace) {
            // Moves one trace to a bin that no trace had when the terms were solved; the others
            // keep theirs, so the refusal must name just this one.
            if (trace.Header.FieldFile == 2 && trace.Header.Channel == 3)
                trace.Header.Offset = -1450;
        }),
                   {}),
        {"trace 3 of record 2 has no offset term in the residual spectra: record 2 of ",
         "\"Residual spectra\" port: offset terms none, the trace's offset -1450 of the bin of absolute "
         "offsets from 1400 to 1500"});
}

TEST_F(SurfaceConsistent, TheWindowIsDelayedByTheMoveoutInMilliseconds)
{
    // The window of 0 to 500 ms must move far enough to leave the spike at 200 ms behind and take
    // in the one at 800 ms. That spike's 252, over the 252 samples of the transform, is an
    // amplitude of 1, whose logarithm is 0 at every frequency. The offset is negative, so the
    // delay goes by its size.
    TestData late = MakeTraces({Spikes({{100, 1}, {400, 252}})});
    late.Trace().Header.Offset = -800;
    RequireCompleted(Decompose(late, {}, {{"ApplyLMO", true}}));
    EXPECT_THAT(Terms().Samples(), Each(DoubleNear(0, 1e-5)));
}

TEST_F(SurfaceConsistent, TheDecompositionSaysWhyItCannotRun)
{
    ExpectRefusal(Decompose(Shots(), {}, {{"OffsetBin", 0}}),
                  "OffsetBin must be given, above 0, while SpecifyOffsetBin is on, not 0");
    ExpectRefusal(Decompose(Shots(), {}, {{"SpecifyOffsetBin", false}}), "Invalid offset bin size obtained");
    // A term is solved for or not: no other code has a meaning.
    ExpectRefusal(Decompose(Shots(), {}, {{"ComputeSourceSpectra", 2}}),
                  "ComputeSourceSpectra must be one of 0, 1, not 2");
    ExpectRefusal(Decompose(Shots(), {}, {{"WindowStart", 500}}), "Invalid start and stop times.");
    // From 400 ms, sample 200, the traces are at most 12 * 0.5^190, less than the smallest float
    // above zero.
    ExpectRefusal(Decompose(Shots(), {}, {{"WindowStart", 400}}), "no live trace has data");
    ExpectRefusal(Decompose(Shots().Change([](SeismicTrace& trace) {
                      trace.Header.ReceiverLine = trace.Header.Channel;
                  }),
                            {}),
                  "Multiple lines found on a Two Dimensional Survey!");

    // Comes last because it changes the project that every later run of this test would use.
    Job.Project->ChangeSurvey([](SurveyRecord& survey) { survey.SurveyIsDefined = false; });
    ExpectRefusal(Decompose(Shots(), {}), "survey has not been defined");
}

TEST_F(SurfaceConsistent, TheDeconvolutionSpikesTheWaveletOfTheTerms)
{
    RequireCompleted(Decompose(Shots(), {"Source", "Receiver"}));
    const Settings spiking{{"OperatorType", 101}, {"WhiteNoise", 0}, {"FilterLength", 10}};
    // Trace 2 of record 1 is shot 2 into channel 3, so the whole wavelet should collapse to its
    // first value, 6, at sample 10.
    EXPECT_LT(
        LargestDifference(RequireCompleted(Deconvolve(Shots(), spiking)).Samples(1, 2), Spikes({{10, 6}})),
        0.05);
    EXPECT_TRUE(Job.Console.Warnings().isEmpty()) << Job.Console.WarningText();
    EXPECT_EQ(ReadFileBytes("errormessages1.txt"),
              "initialize sb sc decon \nInit aux file done sb sc decon \n");

    const Settings gapped{
        {"PredictionLength", 6}, {"WhiteNoise", 0}, {"FilterLength", 10}, {"OutputType", 1}};
    // OutputType 1 gives the operator itself. The distance of 6 ms is 3 samples, and the wavelet
    // falls by 0.5^3 = 0.125 over them, so the operator is 1 and, three samples later, -0.125.
    EXPECT_LT(LargestDifference(RequireCompleted(Deconvolve(Shots(), gapped)).Samples(),
                                Spikes({{0, 1}, {3, -0.125}})),
              0.01);
}

// A predictive operator's distance below one sample is read as one sample, as a spiking one predicts, and
// said so; a negative one is refused before the spectra are read, and a spiking one does not read it.
TEST_F(SurfaceConsistent, APredictionBelowOneSampleIsReadAsSpikingAndANegativeOneIsRefused)
{
    RequireCompleted(Decompose(Shots(), {"Source", "Receiver"}));
    const Settings spiking{{"OperatorType", 101}, {"WhiteNoise", 0}, {"FilterLength", 10}};
    const Samples expected = RequireCompleted(Deconvolve(Shots(), spiking)).Samples();
    for (const double below : {0.0, 1.5}) {
        Settings predictive = spiking;
        // These entries follow the spiking ones in the list, and the later value of a code is the
        // one that holds, so 102 replaces 101.
        predictive.push_back({"OperatorType", 102});
        predictive.push_back({"PredictionLength", below});
        // Without this the warning of the previous distance would still be listed, and the check
        // for exactly one would fail.
        Job.Console.Clear();
        EXPECT_EQ(RequireCompleted(Deconvolve(Shots(), predictive)).Samples(), expected) << below;
        EXPECT_THAT(
            Job.Console.Warnings(),
            ElementsAre(QString("PredictionLength of %1 ms is less than a sample of 2 ms: it is read as "
                                "one sample, as spiking deconvolution predicts")
                            .arg(below)));
    }
    // No OperatorType is given here, so the refusal also shows that the default operator reads
    // PredictionLength.
    ExpectRefusal(
        Deconvolve(Shots(), {{"PredictionLength", -20}}),
        "PredictionLength must be at least 0, and with FilterLength, no longer than the input's traces, not -20");
    ExpectRefusal(Deconvolve(Shots(), {{"WhiteNoise", -1}}), "WhiteNoise must be at least 0, not -1");
    Settings spikingWithNegative = spiking;
    spikingWithNegative.push_back({"PredictionLength", -20});
    RequireCompleted(Deconvolve(Shots(), spikingWithNegative));
}

// An operator that, with its lag, is longer than the traces is refused naming its rows, where it once failed
// for a transform too long, naming none.
TEST_F(SurfaceConsistent, AnOperatorLongerThanTheTracesIsRefusedNamingItsRows)
{
    RequireCompleted(Decompose(Shots(), {"Source", "Receiver"}));
    // The same kind of operator runs when its 6 and 10 ms fit in the trace, so the refusals below
    // come from the lengths alone.
    RequireCompleted(
        Deconvolve(Shots(), {{"OperatorType", 102}, {"PredictionLength", 6}, {"FilterLength", 10}}));
    ExpectRefusal(Deconvolve(Shots(), {{"OperatorType", 101}, {"FilterLength", 1e9}}),
                  "FilterLength must be shorter than the trace");
    ExpectRefusal(
        Deconvolve(Shots(), {{"OperatorType", 102}, {"PredictionLength", 1e9}, {"FilterLength", 10}}),
        "PredictionLength and FilterLength together are longer than the trace: 1e+09 and 10 ms");
}

TEST_F(SurfaceConsistent, TheWaveletHasMinimumPhase)
{
    RequireCompleted(Decompose(Shots(), {"Source", "Receiver"}));
    const Samples wavelet = RequireCompleted(Deconvolve(Shots(), {{"OutputType", 2}})).Samples(1, 2);
    // The notch at Nyquist takes an eighth from the first sample.
    EXPECT_LT(LargestDifference(Part(wavelet, 0, 4), Samples{6, 3, 1.5, 0.75}), 0.8);
    // The transform has 252 samples, so sample 126 is its middle; from 252 on the output is zeros
    // up to the trace's end.
    EXPECT_EQ(wavelet[126], 0);
    EXPECT_THAT(Part(wavelet, 252, 500), Each(0));
}

TEST_F(SurfaceConsistent, ATraceTakesTheOffsetTermOfItsBinOrIsRefused)
{
    // The offset terms are the logarithms of 2, 4 and 8, and the mean is 0, at the frequencies of a
    // decomposition of traces at 2 ms.
    const auto waveletsAt = [&](std::array<float, 3> termOffsets, const std::vector<float>& offsets) {
        TestData terms =
            MakeGathers({.Records = 2, .Traces = 3, .Samples = 63, .SampleInterval = 1000.0F / 252},
                        [](const auto& header, double) {
                            return header.FieldFile == 1 ? 0 : header.Channel * std::log(2);
                        });
        SaveDataset(Job.Project, "terms.sgy", terms.Change([&](SeismicTrace& trace) {
            // The spectra were made while the records were still numbered 1 and 2; only now does
            // the second take 5, the number of offset terms.
            trace.Header.FieldFile = trace.Header.FieldFile == 1 ? 1 : 5;
            trace.Header.Offset = termOffsets.at(trace.Header.Channel - 1);
        }));

        TestData input = MakeTraces(std::vector(offsets.size(), Decaying(0.5)));
        input.Change([&](SeismicTrace& trace) { trace.Header.Offset = offsets[trace.Header.Channel - 1]; });
        return Deconvolve(input, {{"OutputType", 2}});
    };
    // These terms carry no bin width, so each serves from its own offset outwards to the next: -99
    // and 199 take the term at 0, -900 the one at -100, and 900 the one at 200.
    const JobOutput wavelets = RequireCompleted(waveletsAt({-100, 0, 200}, {-900, -100, -99, 199, 200, 900}));
    std::vector<int> factors;
    // The Rms times the root of the 500 samples is the root of the summed squares. Divided by 126,
    // twice the 63 frequencies, it gives back the term's factor of 2, 4 or 8.
    for (const SeismicTrace& wavelet : wavelets.Records[0])
        factors.push_back(numerics::round_to(Rms(wavelet.Samples()) * std::sqrt(500) / 126));
    EXPECT_THAT(factors, ElementsAre(2, 2, 4, 4, 8, 8));
    EXPECT_TRUE(Job.Console.Warnings().isEmpty());
    // Offsets 50 and -50 lie below the first bin, at 100: no term is theirs.
    ExpectRefusal(
        waveletsAt({100, 200, 300}, {-250, 150, 50, -50}),
        {"trace 3 of record 1 has no offset term in the residual spectra: record 2 of ",
         "linked to its \"Residual spectra\" port: offset terms none, the trace's offset 50; each trace "
         "takes the spectra of its own terms"});
}

// Spectra that give the bins' width serve a trace only from its own bin: one whose bin they lack is refused,
// not designed from the bin below.
TEST_F(SurfaceConsistent, ATraceWhoseOffsetBinTheSpectraLackIsRefused)
{
    RequireCompleted(Decompose(Shots(), {"Offset"}));
    RequireCompleted(Deconvolve(Shots(), {}));
    TestData terms = Terms();
    SeismicRecord& bins = terms.Records.at(1);
    ASSERT_EQ(bins[2].Header.Offset, 100);
    // RemoveTrace counts from one while the index above counts from zero: both mean the bin at
    // 100, which trace 2 of shot 1, at offset 150, needs.
    bins.RemoveTrace(3);
    terms.UpdateDescription();
    SaveDataset(Job.Project, "terms.sgy", terms);
    ExpectRefusal(Deconvolve(Shots(), {}),
                  {"trace 2 of record 1 has no offset term in the residual spectra: record 2 of ",
                   "\"Residual spectra\" port: offset terms none, the trace's offset 150 of the bin from 100 "
                   "to 200"});
}

// A width in the spectra that numbers no bin of their own terms, as a damaged file's, is refused; the width
// that the decomposition wrote serves.
TEST_F(SurfaceConsistent, SpectraWhoseBinWidthNumbersNoBinAreRefused)
{
    RequireCompleted(Decompose(Shots(), {"Offset"}));
    const TestData written = Terms();
    // The width of 100 is the control. With 1e-7 the bin at 300 would be number 3e9, beyond a
    // 32-bit integer, and with 1e-30 number 3e32, beyond a 64-bit one.
    for (const double width : {100.0, 1e-7, 1e-30}) {
        SCOPED_TRACE(width);
        // Starts from the terms as first written, since each pass saves over the file that they
        // were read from.
        TestData terms = written;
        for (SeismicTrace& term : terms.Records.at(1))
            term.Header.SetValue(OffsetBinWidthKey, width);
        SaveDataset(Job.Project, "terms.sgy", terms);
        const JobOutput output = Deconvolve(Shots(), {});
        if (width == 100)
            RequireCompleted(output);
        else
            ExpectRefusal(output,
                          "the residual spectra, the dataset linked to the \"Residual spectra\" port, "
                          "give their offset bins a width of " +
                              QString::number(width, 'g', 6).toStdString() +
                              " (in User defined 1), by which their own offset terms have no bin "
                              "number: the dataset is damaged");
    }
}

TEST_F(SurfaceConsistent, EachTraceIsFilteredWithTheOperatorOfItsOwnTerms)
{
    // A flat offset term at 0 and one that falls with frequency at 200.
    const TestData terms =
        MakeGathers({.Records = 2, .Traces = 2, .Samples = 63, .SampleInterval = 1000.0F / 252},
                    [](const auto& header, double time) {
                        // The time axis of a dataset of terms is frequency in Hz: at 200 Hz this
                        // logarithm is -5, a factor of about 0.007.
                        return header.FieldFile == 1 || header.Channel == 1 ? 0 : -time / 40;
                    });
    SaveDataset(Job.Project, "terms.sgy", TestData(terms).Change([](SeismicTrace& trace) {
        trace.Header.FieldFile = trace.Header.FieldFile == 1 ? 1 : 5;
        trace.Header.Offset = trace.Header.Channel == 1 ? 0 : 200;
    }));
    const auto deconvolved = [&](const std::vector<float>& offsets) {
        TestData input = MakeTraces(std::vector(offsets.size(), Decaying(0.5)));
        input.Change([&](SeismicTrace& trace) { trace.Header.Offset = offsets[trace.Header.Channel - 1]; });
        return RequireCompleted(Deconvolve(input, {{"OutputType", 0}}));
    };

    // The offsets alternate so that an operator kept from the trace before, or shared by the
    // record, would show up against the runs of one trace each.
    const JobOutput mixed = deconvolved({0, 200, 200, 0});
    const Samples flat = deconvolved({0}).Samples(), falling = deconvolved({200}).Samples();
    // Guards the comparisons below, which would prove nothing if both terms gave the same output.
    ASSERT_GT(LargestDifference(flat, falling), 0.1);
    for (const int trace : {0, 3})
        EXPECT_LT(LargestDifference(mixed.Samples(0, trace), flat), 1e-6) << trace;
    for (const int trace : {1, 2})
        EXPECT_LT(LargestDifference(mixed.Samples(0, trace), falling), 1e-6) << trace;
}

TEST_F(SurfaceConsistent, TheDeconvolutionNeedsADatasetOfTerms)
{
    ExpectRefusal(TryStep<SbSCDeconvolution>(Shots()),
                  "A problem occurred opening required auxiliary seismic file.");
    // Must precede the first save: the link is there, but the project has no "terms.sgy" yet.
    ExpectRefusal(Deconvolve(Shots(), {}), "file name is unassigned or invalid.");

    // The first shot's FieldFile of 1 lets it pass for the mean, so the refusal is about length.
    // Raised by one, the records are 2 to 4, and the missing mean is reported instead.
    SaveDataset(Job.Project, "terms.sgy", Shots());
    ExpectRefusal(Deconvolve(Shots(), {}), "do not have the length");
    SaveDataset(Job.Project, "terms.sgy",
                Shots().Change([](SeismicTrace& trace) { ++trace.Header.FieldFile; }));
    ExpectRefusal(Deconvolve(Shots(), {}), "no mean spectrum");
}
