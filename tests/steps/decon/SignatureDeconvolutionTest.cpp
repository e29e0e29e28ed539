/*
 * Runs signature deconvolution on small synthetic gathers in which the wavelet differs from trace
 * to trace, so that a trace collapses to a spike only when the filter was designed from its own
 * wavelet. That makes the output show which signature was used. Signatures come either from a
 * trace of the record itself or from a dataset saved into the job's project and linked to the
 * step. Further tests cover refusals, time shifts, a silent signature and the dialog.
 */
#include "DeconTestData.h"
#include "steps/decon/SbSignatureDeconvolution.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/widgets/Driver.h"

using Source = SbSignatureDeconvolution::Source;

namespace {

// Every trace has a minimum-phase wavelet of its own, at sample 20.
TestData Wavelets(GatherShape shape = {.Records = 2, .Traces = 2})
{
    // The sign follows the channel and the size the field file: record 1 holds 0.3 and -0.3,
    // record 2 holds 0.6 and -0.6. A shape passed in replaces the whole default, so members it
    // doesn't name fall back to GatherShape's own values, not to the 2 records and 2 traces given
    // here.
    return MakeGathers(shape, [](auto&, double) { return 0.0; }).Change([](SeismicTrace& trace) {
        trace.SetSamplesDouble(
            Decaying((trace.Header.Channel == 1 ? 0.3 : -0.3) * trace.Header.FieldFile, 20));
    });
}

JobOutput Deconvolve(Source source, const TestData& signatures)
{
    TestJob job;
    // The file has to be in the project before the job runs, under the name that the linked step
    // is given below.
    SaveDataset(job.Project, "signatures.sgy", signatures);
    job.Input(Wavelets())
        .Then<SbSignatureDeconvolution>({{"SignatureType", source}, {"SignatureTrace", 2}})
        .Link<SbSeismicFile>({{"FileName", "signatures.sgy"}});
    return job.Run(2);
}

} // namespace

TEST(SignatureDeconvolution, SpikesTheTracesThatHaveTheChosenSignature)
{
    // One letter per trace, record by record, with x for a spiked trace. The saved signatures
    // equal the input, so "x-x-" means that each record was filtered with its own first trace.
    // SignatureTrace is 2 in all four cases, but only SweepTrace follows it, hence "-x-x".
    const std::pair<Source, std::string> cases[] = {{Source::LinkedPerDataset, "x---"},
                                                    {Source::LinkedPerRecord, "x-x-"},
                                                    {Source::LinkedPerTrace, "xxxx"},
                                                    {Source::SweepTrace, "-x-x"}};
    for (const auto& [source, expected] : cases) {
        std::string spiked;
        for (const SeismicRecord& record : RequireCompleted(Deconvolve(source, Wavelets())).Records) {
            for (const SeismicTrace& trace : record)
                spiked += LargestDifference(trace.Samples(), Spikes({{20, 1}})) < 5e-3 ? 'x' : '-';
        }
        EXPECT_EQ(spiked, expected);
    }
}

TEST(SignatureDeconvolution, AMissingSignatureFailsTheJob)
{
    ExpectRefusal(Deconvolve(Source::LinkedPerRecord, Wavelets({.Records = 1})), "record 2 is needed");
    ExpectRefusal(Deconvolve(Source::LinkedPerTrace, Wavelets({.Records = 2})), "is to be trace 2");
    ExpectRefusal(Deconvolve(Source::LinkedPerDataset, Wavelets({.SampleInterval = 4})),
                  "Sample interval of signature (4) not equal to sample interval of dataset (2).");

    // Nothing is linked in these runs, so SignatureType 0, which needs a file, is refused for
    // that.
    const std::pair<Setting, const char*> cases[] = {
        {{"SignatureType", 0}, "no seismic file of signatures is linked"},
        {{"SignatureTrace", 3},
         "SignatureTrace must be a trace of the record, from 1 to 2, not 3: record 1 has 2 "
         "traces"},
        {{"SignatureTrace", 0},
         "SignatureTrace must be at least 1, and at most the traces of a record, not 0"},
        {{"FilterLength", 500.5}, "Signature length (500) must be greater than or equal to inverse filter"},
        {{"PrewhiteningPercent", -1}, "PrewhiteningPercent must be at least 0, not -1"},
    };
    for (const auto& [setting, says] : cases)
        ExpectRefusal(TryStep<SbSignatureDeconvolution>(Wavelets(), {setting}), says);
}

TEST(SignatureDeconvolution, TheOperatorLacksItsLastCoefficientAndTheShiftGoesBothWays)
{
    // TimeShift is in milliseconds and the samples are 2 ms apart: -3 gives -6 ms and moves the
    // wavelet from sample 20 to 17, 2 gives 4 ms and moves it to 22. Its shape must stay as it
    // was.
    for (const int shift : {-3, 2}) {
        const JobOutput output =
            RunStep<SbSignatureDeconvolution>(Wavelets(), {{"FilterLength", 2}, {"TimeShift", 2 * shift}});
        EXPECT_LT(LargestDifference(output.Samples(), Decaying(0.3, 20 + shift)), 1e-5);
    }
}

// The traces are 1000 ms long: a shift of that length or more either way leaves nothing of them.
TEST(SignatureDeconvolution, AShiftOfTheWholeTraceOrMoreLeavesNothingOfIt)
{
    for (const double shift : {1000.0, 1500.0, -1000.0}) {
        const JobOutput output =
            RunStep<SbSignatureDeconvolution>(Wavelets(), {{"FilterLength", 2}, {"TimeShift", shift}});
        for (const SeismicRecord& record : output.Records)
            for (const SeismicTrace& trace : record)
                EXPECT_THAT(trace.Samples(), testing::Each(0.0)) << shift;
        EXPECT_THAT(output.Console, testing::HasSubstr("moves the traces by their whole length, 1000 ms, or "
                                                       "more: every output trace is all zeros"))
            << shift;
    }
    // One sample short of the whole length, the largest shift that must not bring the warning.
    const JobOutput kept =
        RunStep<SbSignatureDeconvolution>(Wavelets(), {{"FilterLength", 2}, {"TimeShift", 998}});
    EXPECT_THAT(kept.Console, testing::Not(testing::HasSubstr("whole length")));
}

TEST(SignatureDeconvolution, ASilentSignatureLeavesItsRecordUnfiltered)
{
    TestData input = Wavelets();
    // This trace is its record's signature, and all zeros give no wavelet to invert, so the
    // record's other trace must come out as it went in.
    input.Trace(1, 0).ZeroSamples();
    const JobOutput output =
        RunStep<SbSignatureDeconvolution>(input, {{"FirstKilledTrace", 1}, {"LastKilledTrace", 1}});
    EXPECT_LT(LargestDifference(output.Samples(1, 1), input.Samples(1, 1)), 1e-6);
    EXPECT_THAT(output.Console, testing::HasSubstr("They pass unfiltered."));
    EXPECT_EQ(output.Description.TracesPerRecord, 1);
}

TEST(SignatureDeconvolution, ChoosingALinkedSignatureSwitchesThePortOn)
{
    SbSignatureDeconvolution step;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Click("OneAuxSignaturePerTraceType");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.SignatureType, Source::LinkedPerTrace);
    // The dialog is never told to switch the port on; that must follow from the chosen source.
    EXPECT_TRUE(step.SignaturePort.InUse);
}
