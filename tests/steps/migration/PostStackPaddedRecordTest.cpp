#include "steps/migration/SbKirchhoffPostStack.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

// A section that starts late is imaged from its first sample on as the same section with zeros in front:
// the wavelet filter's tail before the first sample included, with the F-K stage too.
TEST(KirchhoffPostStack, ImagesASectionThatStartsLateAsTheSectionWithZerosInFront)
{
    const Settings constant{{"UseConstantVelocity", true},
                            {"ConstantVelocityValue", 2000},
                            {"SpecifyTraceGeometry", true},
                            {"TraceSpacingValue", 25}};
    Settings residual = constant;
    residual.push_back({"ApplyResidualMigration", true});
    for (const float start : {500.0F, 1500.0F}) {
        for (const Settings& settings : {constant, residual}) {
            const PanelRecordShape shape{.Traces = 48, .Samples = 250, .Start = start};
            const RecordPadding padding{.Before = 100};
            const JobOutput own = RunStep<SbKirchhoffPostStack>(PanelRecord(shape), settings);
            const JobOutput padded = RunStep<SbKirchhoffPostStack>(PanelRecord(shape, padding), settings);
            const PanelDistance distance = PaddedDistance(own, padded, shape, padding);
            EXPECT_LT(distance.Largest, 0.01) << start << " ms: " << distance.Where;
        }
    }
}

// The F-K stage moves what lies near the record's sides into its extension, and the Kirchhoff stage sums the
// extension as it sums zero traces added by hand: a line migrates as the line padded across, the extension
// continuing the line as its CMP coordinates stand, 25 m apart, whatever TraceSpacingValue gives the F-K
// stage. With the locations limited to the record's own, the extension is left out, and the events that
// dip out through the sides come out otherwise.
TEST(KirchhoffPostStack, SumsTheFkStagesExtensionAsTheZeroTracesOfTheLinePaddedAcross)
{
    const PanelRecordShape shape{.Traces = 32, .Samples = 250};
    const RecordPadding padding{.Traces = 24};
    for (const double spacing : {7.3, 60.0}) {
        const Settings other{{"UseConstantVelocity", true},
                             {"ConstantVelocityValue", 2000},
                             {"SpecifyTraceGeometry", true},
                             {"TraceSpacingValue", spacing},
                             {"ApplyResidualMigration", true}};
        const JobOutput own = RunStep<SbKirchhoffPostStack>(PanelRecord(shape), other);
        const JobOutput padded = RunStep<SbKirchhoffPostStack>(PanelRecord(shape, padding), other);
        EXPECT_LT(PaddedDistance(own, padded, shape, padding).Largest, 0.03)
            << "TraceSpacingValue " << spacing;
    }
    const Settings residual{{"UseConstantVelocity", true},
                            {"ConstantVelocityValue", 2000},
                            {"SpecifyTraceGeometry", true},
                            {"TraceSpacingValue", 25},
                            {"ApplyResidualMigration", true}};
    const JobOutput own = RunStep<SbKirchhoffPostStack>(PanelRecord(shape), residual);
    ExpectAsPadded(own, RunStep<SbKirchhoffPostStack>(PanelRecord(shape, padding), residual), shape, padding);

    Settings ownLocations = residual;
    ownLocations.insert(
        ownLocations.end(),
        {{"LimitLocations", true}, {"MinimumLocation", 1000}, {"MaximumLocation", 1000 + shape.Traces - 1}});
    const JobOutput limited = RunStep<SbKirchhoffPostStack>(PanelRecord(shape), ownLocations);
    EXPECT_GT(PaddedDistance(own, limited, shape, {}).Largest, 0.05);
}
