// What a step's dialog refuses on Ok, its job refuses too, and what the job takes the dialog takes: a value
// typed into the dialog's field and the same value in a flow meet the same answer.
#include "CatalogueShots.h"
#include "engine/StepFactory.h"
#include "steps/catalogue/Catalogue.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

namespace {

struct Limit
{
    const char* Step;
    int Code;
    Settings Others; ///< In the flow, and in the step before its dialog opens.
    const char* Field;
    double Value;
    bool Taken;
};

// Whether Ok closes the dialog once the value is typed into its field, or, where the chosen mode disables
// the field, once the step holds the value.
bool DialogTakes(const Limit& limit)
{
    TestJob job;
    auto step = StepFactory(&job.Console, BuiltInSteps()).CreateFromNode({.Name = "Step", .ID = limit.Code});
    step->SetProject(job.Project.Get());
    step->SetPosition(1, 1);
    StepParameterList parameters;
    step->GetParameters(parameters);
    for (StepParameter& parameter : parameters) {
        for (const Setting& setting : limit.Others) {
            if (setting.Name == parameter.Name)
                parameter.Value = setting.Value;
        }
        if (parameter.Name == limit.Field)
            parameter.Value = limit.Value;
    }
    step->SetParameters(parameters);
    bool closed = false;
    EXPECT_TRUE(InModalDialog([&] { step->EditParameters(); },
                              [&](const Driver& dialog) {
                                  if (dialog.IsEnabled(limit.Field))
                                      dialog.Type(limit.Field, QString::number(limit.Value));
                                  dialog.Click("Ok");
                                  closed = !dialog.Window().isVisible();
                              }));
    return closed;
}

JobOutput RunWith(const Limit& limit)
{
    TestJob job;
    job.Flow.Registry.Add(limit.Code, [code = limit.Code] { return BuiltInSteps().Make(code); });
    Settings settings = limit.Others;
    settings.emplace_back(limit.Field, limit.Value);
    job.Input(Shots()).Then(limit.Code, settings);
    return job.Run();
}

void ExpectAgreement(const std::vector<Limit>& limits)
{
    for (const Limit& limit : limits) {
        SCOPED_TRACE(testing::Message() << limit.Step << ": " << limit.Field << " " << limit.Value);
        EXPECT_EQ(DialogTakes(limit), limit.Taken) << "the dialog";
        const JobOutput output = RunWith(limit);
        EXPECT_EQ(output.Completed(), limit.Taken) << "the job: " << output.Console;
    }
}

constexpr int Deghosting = 2313, GaborDeconvolution = 2315, FXDeconvolution = 637, FrequencySlices = 427,
              TauPTransform = 644, RadialTransform = 645, FXTraceInterpolation = 527, ResidualMoveout = 2017;

} // namespace

// A limit that the dialog sets is declared with the value, or checked where the job starts.
TEST(DialogLimits, AValueThatTheDialogRefusesTheJobRefuses)
{
    const Settings twoD{{"UseHyperbolic", false}};
    const Settings reversed{{"ApplyReverseOperator", true}};
    const Settings scanned{{"MaxOffset", 500}, {"MaxShift", 20}};
    const Settings reported{
        {"MaxOffset", 500}, {"MaxShift", 20}, {"MakeReport", true}, {"FileName", "rmo.txt"}};
    Settings longReported = reported;
    longReported.insert(
        longReported.end(),
        {{"UseLongOffsets", true}, {"UseStandard", false}, {"MinRefOffset", 100}, {"MaxRefOffset", 300}});
    ExpectAgreement({
        {"Gabor", GaborDeconvolution, twoD, "TimeSmoothMs", 19, false},
        {"Gabor", GaborDeconvolution, twoD, "TimeSmoothMs", 20, true},
        {"Gabor", GaborDeconvolution, twoD, "FreqSmoothHz", 4.5, false},
        {"Gabor", GaborDeconvolution, {{"UseWavelet", true}}, "WavSmoothHz", -1, false},
        {"Gabor", GaborDeconvolution, {{"UseWavelet", true}}, "WavSmoothHz", 0, true},
        {"Gabor", GaborDeconvolution, {{"WindowLength", 100}}, "SliceInterval", 34, true},
        {"Gabor", GaborDeconvolution, {{"WindowLength", 100}}, "SliceInterval", 35, false},
        {"Gabor", GaborDeconvolution, {{"FrequencyIncrement", 2}}, "MaximumFrequency", 10, true},
        {"Gabor", GaborDeconvolution, {{"FrequencyIncrement", 2}}, "MaximumFrequency", 9, false},
        {"Deghosting", Deghosting, {}, "DesignStart", -4, false},
        {"Deghosting", Deghosting, {}, "DesignStart", 0, true},
        {"Deghosting", Deghosting, reversed, "GhostAmplitude", 0, false},
        {"Deghosting", Deghosting, reversed, "GhostAmplitude", 1.5, false},
        {"Deghosting", Deghosting, reversed, "GhostAmplitude", 1, true},
        {"Deghosting", Deghosting, {{"FilterLength", 150}, {"MaxDelay", 80}}, "DesignLength", 229, false},
        {"Deghosting", Deghosting, {{"FilterLength", 150}, {"MaxDelay", 80}}, "DesignLength", 230, true},
        {"Frequency Slices", FrequencySlices, {}, "TransformExpansion", 0.9, false},
        {"Frequency Slices", FrequencySlices, {}, "TransformExpansion", 2.1, false},
        {"Frequency Slices", FrequencySlices, {}, "TransformExpansion", 2, true},
        {"Tau-P",
         TauPTransform,
         {{"UseVelocityRange", true}, {"MinVelocity", 5000}},
         "MaxVelocity",
         2000,
         false},
        {"Tau-P",
         TauPTransform,
         {{"UseVelocityRange", true}, {"MinVelocity", 5000}},
         "MaxVelocity",
         5000,
         true},
        // Whether or not the option that reads them is chosen.
        {"Radial", RadialTransform, {{"ApplyMute", false}}, "DBmute", 0, false},
        {"Radial", RadialTransform, {{"ApplyFilter", false}}, "LowCutFrequency", 0, false},
        {"Radial", RadialTransform, {}, "MuteTaperPcent", 51, false},
        {"Radial", RadialTransform, {}, "MuteTaperPcent", 50, true},
        {"Radial", RadialTransform, {{"MinimumVelocity", 300}}, "MaximumVelocity", 300, false},
        {"F-X interpolation", FXTraceInterpolation, {{"SpecifyLength", false}}, "WindowLength", 0, false},
        {"F-X interpolation", FXTraceInterpolation, {{"SpecifyLength", true}}, "WindowLength", 0, false},
        {"Residual moveout", ResidualMoveout, scanned, "SmoothingLength", 0, false},
        {"Residual moveout", ResidualMoveout, scanned, "SmoothingLength", 501, false},
        {"Residual moveout", ResidualMoveout, scanned, "SmoothingLength", 500, true},
        {"Residual moveout", ResidualMoveout, scanned, "MaxStretchPc", 0, false},
        {"Residual moveout", ResidualMoveout, scanned, "MaxStretchPc", 21, false},
        {"Residual moveout", ResidualMoveout, scanned, "MaxStretchPc", 20, true},
        {"Residual moveout", ResidualMoveout, reported, "ReportOffset", 0, false},
        {"Residual moveout", ResidualMoveout, reported, "ReportOffset", 501, false},
        {"Residual moveout", ResidualMoveout, reported, "ReportOffset", 400, true},
        {"Residual moveout", ResidualMoveout, longReported, "ReportOffset", 300, false},
        {"Residual moveout", ResidualMoveout, longReported, "ReportOffset", 301, true},
    });
}

// Where the job gives a value a meaning of its own, the dialog takes it too.
TEST(DialogLimits, AValueThatTheJobTakesTheDialogTakes)
{
    ExpectAgreement({
        // Modes that do not read them.
        {"Gabor", GaborDeconvolution, {{"UseHyperbolic", true}}, "TimeSmoothMs", 0, true},
        {"Gabor", GaborDeconvolution, {{"UseWavelet", false}}, "WavSmoothHz", -1, true},
        {"Deghosting", Deghosting, {{"ApplyReverseOperator", false}}, "GhostAmplitude", 0, true},
        {"Tau-P",
         TauPTransform,
         {{"UseVelocityRange", false}, {"MinVelocity", 5000}},
         "MaxVelocity",
         2000,
         true},
        // Below 3 it is 20.
        {"Gabor", GaborDeconvolution, {{"UseHyperbolic", true}}, "LenSmooth", 1, true},
        // One window spans the trace, or the record.
        {"Deghosting", Deghosting, {}, "WindowLength", 0, true},
        {"Deghosting", Deghosting, {}, "WindowWidth", 0, true},
        {"Deghosting", Deghosting, {}, "WindowWidth", -3, true},
        // More than half the window is half the window.
        {"F-X deconvolution",
         FXDeconvolution,
         {{"SpecifyLength", true}, {"WindowLength", 400}},
         "WindowTaperLength",
         300,
         true},
        // The band starts at 0 Hz at the lowest.
        {"F-X deconvolution", FXDeconvolution, {}, "MinimumFrequency", -5, true},
        // A single reference offset is the lowest.
        {"Residual moveout",
         ResidualMoveout,
         {{"MaxOffset", 500},
          {"MaxShift", 20},
          {"UseLongOffsets", true},
          {"UseStandard", false},
          {"NumRefOffsets", 1},
          {"MinRefOffset", 400}},
         "MaxRefOffset",
         300,
         true},
        // A report offset is read only for the report.
        {"Residual moveout",
         ResidualMoveout,
         {{"MaxOffset", 500}, {"MaxShift", 20}},
         "ReportOffset",
         0,
         true},
    });
}
