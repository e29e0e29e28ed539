/*
 * Sets up a survey and a flex file that agree with each other and with the job's input.
 * FlexEveryTrace describes the survey first, then numbers the live traces and collects two bins
 * for each. WriteFlexFile copies the survey's geometry into the file's head, so the survey has to
 * be described before it is called. The gather index put in the trace header is the same number as
 * the record's TraceId, which ties the two together.
 */
#include "support/cards/FlexFixture.h"

#include "project/SurveyRecord.h"
#include "support/cards/FlexFileAt.h"

void DescribeFlexLine(TestJob& job)
{
    job.Project->ChangeSurvey([](SurveyRecord& survey) {
        survey.SurveyIsDefined = true;
        survey.SurveyDimension = SurveyType::TwoD;
        survey.BinDefinition = BinReference::Corner;
        survey.OriginEasting = 0;
        survey.OriginNorthing = 0;
        survey.InlineSine = -1;
        survey.InlineCosine = 0;
        survey.FirstInline = 1;
        survey.FirstCrossline = 1;
        survey.InlineBinSize = 25;
        survey.CrosslineBinSize = 1000;
        survey.InlineIncrement = 1;
        survey.MidpointIncrement = 1;
    });
}

// Throws with the console's text when opening, writing or closing fails; the calls stop at the
// first failure.
void WriteFlexFile(TestJob& job, const std::vector<FlexBin>& bins)
{
    const SurveyRecord survey = job.Project->Survey();
    FlexFileAt flex(job.Project.Path("Survey/flex.dat"));
    const FlexFileInfo info{.SurveyDimension = 2,
                            .BinDefinition = static_cast<std::int32_t>(survey.BinDefinition),
                            .OriginEasting = survey.OriginEasting,
                            .OriginNorthing = survey.OriginNorthing,
                            .InlineSine = survey.InlineSine,
                            .InlineCosine = survey.InlineCosine,
                            .FirstInline = survey.FirstInline,
                            .FirstCrossline = survey.FirstCrossline,
                            .InlineBinSize = float(survey.InlineBinSize),
                            .CrosslineBinSize = float(survey.CrosslineBinSize),
                            .InlineIncrement = float(survey.InlineIncrement),
                            .CrosslineIncrement = float(survey.MidpointIncrement)};
    std::vector<FlexRecord> records;
    // The flag is 0 in the trace's own bin and 1 elsewhere. The locations are compared exactly, so
    // a home bin has to be given the very same value twice. Lines are cut to whole numbers.
    for (const FlexBin& bin : bins)
        records.push_back({.TraceId = bin.TraceId,
                           .FlexFlag = bin.HomeLocation == bin.Location ? 0 : 1,
                           .CmpLine = int(bin.Line),
                           .CmpLocation = bin.HomeLocation,
                           .BinLine = int(bin.Line),
                           .BinLocation = bin.Location,
                           .EdgeDistance = bin.EdgeDistance,
                           .Offset = bin.Offset});
    if (!flex.OpenFile() || !flex.WriteFileInfo(info) || !flex.WriteRecords(records) || !flex.CloseFile())
        throw std::runtime_error("the flex file could not be written: " + flex.Console.Text());
}

void FlexEveryTrace(TestJob& job)
{
    DescribeFlexLine(job);
    std::vector<FlexBin> bins;
    int id = 0;
    for (SeismicRecord& record : job.InputData.Records) {
        for (SeismicTrace& trace : record) {
            // Dead traces use up no number and keep the gather index they had.
            if (trace.IsDead())
                continue;
            trace.Header.GatherIndex = ++id;
            // The first trace stands for the whole record, even if it is dead itself.
            const TraceHeaderValues& home = record[0].Header;
            const auto line = static_cast<float>(home.CmpLine),
                       location = static_cast<float>(home.CmpLocation),
                       offset = static_cast<float>(trace.Header.Offset);
            // For the first live trace, in a record at location 10, this gives bin 10 at distance
            // 0 and bin 11 at distance 0.3, both with TraceId 1.
            bins.push_back({id, line, location, location, 0, offset});
            bins.push_back({id, line, location, location + 1, 0.3F, offset});
        }
    }
    // With no live trace no file is written, though the survey has been changed.
    if (!bins.empty())
        WriteFlexFile(job, bins);
}
