// Steps that migrate each record as one 2-D section, given 3-D data that is not read a record to a line.
#include "SliceModels.h"
#include "StackedDiffraction.h"
#include "steps/migration/Sb2DPreStackPSPIMigration.h"
#include "steps/migration/SbFKDMO.h"
#include "steps/migration/SbPhaseShftMig.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// The diffraction line's traces dealt onto three CMP lines of a 3-D stack, as one record.
TestData CubeAsOneRecord()
{
    TestData cube = Diffraction(60, 30, 0.4);
    cube.Change([](SeismicTrace& trace) {
        const int index = trace.Header.Channel - 1;
        trace.Header.CmpLine = 1 + index / 20;
        trace.Header.CmpLocation = static_cast<float>(1 + index % 20);
    });
    cube.Description.Dimension = 3;
    return cube;
}

} // namespace

TEST(Sections, AStepThatTakesASectionRefusesARecordOfSeveralLinesIn3D)
{
    EXPECT_TRUE(SbPhaseShftMig::Info.TakesSection);
    TestJob job(SurveyType::ThreeD);
    job.Input(CubeAsOneRecord()).Then<SbPhaseShftMig>({{"ConstantVelocity", 2000}});
    const JobOutput refused = job.Run();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                HasSubstr("Phase Shift Migration takes each record as one 2-D section, and record 1 "
                          "of this 3-D data holds traces of CMP lines 1 and 2"));
    EXPECT_THAT(refused.Console, HasSubstr("a record to a CMP line"));

    // A record to a line migrates.
    TestData lines = CubeAsOneRecord();
    TestData byLine = lines;
    byLine.Records.clear();
    for (int line = 0; line < 3; ++line) {
        SeismicRecord& record = byLine.Records.emplace_back(lines.Records[0]);
        record.Clear();
        for (int i = 0; i < 20; ++i)
            record.AddTrace() = lines.Records[0][20 * line + i];
    }
    byLine.UpdateDescription();
    TestJob accepted(SurveyType::ThreeD);
    accepted.Input(byLine).Then<SbPhaseShftMig>({{"ConstantVelocity", 2000}});
    RequireCompleted(accepted.Run());
}

TEST(Sections, ThePreStackPspiMigrationRefusesSlicesOf3DData)
{
    EXPECT_TRUE(Sb2DPreStackPSPIMigration::Info.TakesSection);
    TestData slices = DiffractorSlices();
    slices.Description.Dimension = 3;
    TestJob job(SurveyType::ThreeD);
    Settings settings = PspiDepthImage(800);
    settings.push_back({"UseCMPVelocity", true});
    job.Input(slices).Then<Sb2DPreStackPSPIMigration>(settings);
    const JobOutput refused = job.Run();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("the slices are of 3-D data, and the step migrates one 2-D line"));
}
