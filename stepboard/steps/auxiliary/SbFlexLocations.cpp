/*
 * Declares the step's table parameters and checks its file, its connections and its survey. The
 * fold settings are parameters of this step, although the dialog acts on them. File access follows
 * the direction of use: a step with a primary input writes the file, one with a primary output
 * reads it.
 */
#include "steps/auxiliary/SbFlexLocations.h"

#include "project/KajProject.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

// The two literals join into one list, so the space that ends the first keeps its last name apart
// from the next.
const StepInfo SbFlexLocations::Info{
    .Code = 222,
    .Title = "Flex Locations",
    .Help = "AuxiliaryDataAPSteps.html#FlexLocations",
    .Summary = "Names the file of the bins into which flex binning puts each trace.",
    .CodeVersion = 3,
    .ParameterVersion = 3,
    .SurveyReads =
        "BinDefinition InlineBinSize CrosslineBinSize FirstInline InlineIncrement FirstCrossline "
        "CrosslineIncrement MidpointIncrement InlineSine InlineCosine OriginEasting OriginNorthing",
};

void SbFlexLocations::Describe(ParameterTable& table)
{
    // The label follows the file name, so it is renewed once the parameters are read.
    table.AddPath("FileName", FileName, ProjectFolder::Survey, "the flex locations file");
    table.AfterReading([this] { LabelAfterFile(); });
    table.Add("AppendOutput", AppendOutput, "add to the records of the file, if its survey is the same");
    table
        .Add("MaximumFold", Fold.MaximumFold,
             "fold file: the most records counted in a bin; 0 counts every record")
        .Count()
        .AtLeast(0);
    table.Add("OneTracePerOffset", Fold.OneTracePerOffset, "fold file: count the offset intervals of a bin");
    // An interval of 0 passes while OneTracePerOffset is off.
    table.Add("OffsetInterval", Fold.OffsetInterval, "fold file: width of an offset interval")
        .Above(0)
        .CheckedIf(Fold.OneTracePerOffset, "with OneTracePerOffset on");
    table.Add("UseFlex", Fold.UseFlex, "fold file: count the flexed copies of traces too");
}

bool SbFlexLocations::CheckFiles() const
{
    // Writing needs just the folder, reading the file itself; with neither connected the check
    // passes.
    const QFileInfo file(GetFileName());
    return (!HasPrimaryInput() || file.dir().exists()) && (!HasPrimaryOutput() || file.exists());
}

bool SbFlexLocations::CanConnect(const KajStep& other) const
{
    // A step that is already an input is refused a second time.
    if (std::ranges::count(GetInputSteps(), &other) > 0 || other.GetTypeCode() != 702)
        return false;
    // Accepting a connection also marks this step, although the method is const.
    InputOnly = true;
    return true;
}

bool SbFlexLocations::CheckSurveyParameters()
{
    // Tested first because the comparison below dereferences the project.
    if (!Project())
        return Console()->Fail(QString("%1 needs a project to compare its survey with.").arg(GetName()),
                               true);
    return CheckSurveyParameters(Survey(), Project()->SurveyDimension);
}
