/*
 * Counts traces into CMP bins while a job runs and writes the bins as a map file when it ends.
 * InitializeJob checks the survey grid, derives the transform from line and location numbers to
 * eastings and northings, and lets the original step fill the values that its copies share.
 * ProcessRecord places a record's traces on its own and then waits for its turn to merge them, so
 * the shared bins change in record order. FinalizeJob has the original write the file, framed by
 * the survey's corners or by the extents gathered from the data.
 */
#include "steps/geometry/SbCmpFold3DData.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "project/SurveyDescriptionXml.h"
#include "steps/kit/Reports.h"
#include "voklib/maps/BinData.h"
#include "voklib/maps/UtmToLineLocation.h"

#include <cmath>
#include <map>

const StepInfo SbCmpFold3DData::Info{
    .Code = 703,
    .Title = "CMP Fold -3D Data",
    .Help = "GeometrySteps.html#CMPFoldData",
    .Summary =
        "Counts the live traces of each CMP bin within an offset and azimuth range, and writes the fold "
        "of coverage as a bin fold file.",
    .MultiThread = true,
    .Details =
        "<p>The bin fold file (<code>FileName</code>, conventionally <code>.bsf</code>, in the project's "
        "Survey folder unless absolute) is a binary map file, big-endian: an integer takes 4 bytes, a real "
        "8 (an IEEE double), and a text 4 bytes of its length in bytes and then its characters in UTF-16 "
        "(FFFFFFFF for none). In order it holds nine integers: 1 (a map), 2 (the file's version), 4 (the fold "
        "map), the data's dimension (2 or 3), 1, 1 (a map in eastings and northings), 0, 1280 and 960 (the "
        "display's size in pixels); two texts: the project's name and the title, <i>Fold of coverage</i> "
        "followed by the offset and azimuth ranges where they are selected and <i>(survey area)</i> or "
        "<i>(data area)</i>; three integers 0; three integers 0, the number of bins and two integers 0; the "
        "first and last CMP line and the first and last CMP location (four integers: those of the survey's "
        "grid, from its first numbers to those at corners three and two, or with <code>UseDataExtent</code> "
        "the data's); then pairs of reals, "
        "each a smallest and a largest value: the fold (0 and the largest fold), the map's eastings and "
        "northings (the survey's corners widened by half its <code>MaximumOffset</code>, or 2000 without "
        "one; with <code>UseDataExtent</code> the sources' and receivers' extent), the eastings and northings "
        "of the survey's corners (with <code>UseDataExtent</code> those of the bin centres), and a pair that "
        "the fold map does not use. Then one record a bin, in order of CMP "
        "line and then CMP location: the CMP line, the CMP location, the easting and the northing of the "
        "bin's centre, the offset and the azimuth of its first trace (six reals), the fold and 0 (two "
        "integers).</p>",
    .WritesFiles = true,
    .SurveyReads =
        "OriginEasting OriginNorthing CornerTwoEasting CornerTwoNorthing CornerThreeEasting "
        "CornerThreeNorthing InlineBinSize CrosslineBinSize FirstInline InlineIncrement FirstCrossline "
        "CrosslineIncrement BinDefinition MaximumOffset",
};

namespace {

/// Lines and locations closer than this are one.
constexpr double SameNumber = 1e-5;
// Margin around the survey's corners when the survey gives no positive maximum offset.
constexpr double NoOffsetMargin = 2000;

// A bounding box that starts inverted, so that the first point widened into it sets all four
// sides. This holds for coordinates within 1e12 of zero.
struct Extent
{
    double SmallestEasting = 1e12, LargestEasting = -1e12;
    double SmallestNorthing = 1e12, LargestNorthing = -1e12;

    void Widen(double easting, double northing)
    {
        SmallestEasting = std::min(SmallestEasting, easting);
        LargestEasting = std::max(LargestEasting, easting);
        SmallestNorthing = std::min(SmallestNorthing, northing);
        LargestNorthing = std::max(LargestNorthing, northing);
    }
};

using BinKey = std::pair<long long, long long>;

BinKey KeyOf(float line, float location)
{
    return {std::llround(line / SameNumber), std::llround(location / SameNumber)};
}

} // namespace

// Changed only in a record's turn.
struct SbCmpFold3DData::Shared
{
    Extent Survey; ///< Of the four corners.
    // The numbers at the grid's corners, set by InitializeJob and written to the file when the map
    // covers the survey.
    int FirstLine = 0, LastLine = 0, FirstLocation = 0, LastLocation = 0;
    double MaximumOffset = 0;
    // The order of the keys is the order of the file's records. A bin appears here once a trace
    // has counted in it.
    std::map<BinKey, BinRecord> Bins;
    // Gathered, like the two members below, with UseDataExtent on; otherwise they stay inverted
    // and are not read.
    Extent Centres;
    Extent Stations; ///< Sources and receivers.
    float SmallestLine = 1e10F, LargestLine = -1e10F, SmallestLocation = 1e10F, LargestLocation = -1e10F;
};

QString SbCmpFold3DData::GetFileName() const { return AbsolutePath(ProjectFolder::Survey, FileName); }

void SbCmpFold3DData::Describe(ParameterTable& table)
{
    table.AddPath("FileName", FileName, ProjectFolder::Survey, "the bin fold file");
    // The label depends on the file name, so it is set again after reading, as EditParameters does
    // after the dialog.
    table.AfterReading([this] { LabelAfterFile(); });
    table.Add("UseDataExtent", UseDataExtent, "the map covers the data; else the survey");
    table.Add("UseOffsetRange", UseOffsetRange, "count only the offsets of the range, its ends included");
    // The check is tied to the switch, so a range that is not in use may hold any values.
    table.Add("MinimumOffset", MinimumOffset, "smallest offset counted")
        .Below("MaximumOffset")
        .CheckedIf(UseOffsetRange, "with UseOffsetRange on");
    table.Add("MaximumOffset", MaximumOffset, "largest offset counted");
    table.Add("UseAzimuthRange", UseAzimuthRange, "count only the azimuths of the range, in whole degrees");
    // A negative start is one way to cross north: -30 to 30 selects the same azimuths as 330 to
    // 30.
    table.Add("MinimumAzimuth", MinimumAzimuth, "start of the azimuth range, degrees")
        .Between(-180, 360)
        .CheckedIf(UseAzimuthRange, "with UseAzimuthRange on");
    table.Add("MaximumAzimuth", MaximumAzimuth, "end of the azimuth range, clockwise, degrees")
        .Between(0, 360)
        .CheckedIf(UseAzimuthRange, "with UseAzimuthRange on");
}

// Measures the width of the range and the position of the azimuth clockwise from the minimum, and
// takes the azimuth if its position does not exceed the width. For 330 to 30 the width is 420 %
// 360 = 60; azimuth 10 lies at 400 % 360 = 40 and counts, azimuth 100 at 490 % 360 = 130 and does
// not.
bool SbCmpFold3DData::TakesAzimuth(float azimuth) const
{
    // A range as wide as a whole turn takes every azimuth.
    if (std::abs(MaximumAzimuth - MinimumAzimuth) >= 360)
        return true;
    // Adding 720 keeps the sum positive, since the remainder of a negative number is negative in
    // C++. Equal ends give a width of 0, which still takes the whole degree that starts at the
    // minimum.
    const int width = static_cast<int>(MaximumAzimuth - MinimumAzimuth + 720.0F) % 360;
    // The cast drops the fraction, so the last degree counts in full: for 0 to 90, azimuth 90.7
    // has position 90 and is taken.
    const int position = static_cast<int>(azimuth - MinimumAzimuth + 720.0F) % 360;
    return position <= width;
}

QString SbCmpFold3DData::Title() const
{
    // Offsets 0 to 3000 on the data's extent, without an azimuth range, give "Fold of coverage,
    // offsets 0-3000 (data area)".
    QString title = "Fold of coverage";
    if (UseOffsetRange)
        title += QString(", offsets %1-%2").arg(MinimumOffset, 0, 'g', 6).arg(MaximumOffset, 0, 'g', 6);
    if (UseAzimuthRange)
        title +=
            QString(", azimuths %1-%2deg.").arg(MinimumAzimuth, 0, 'g', 6).arg(MaximumAzimuth, 0, 'g', 6);
    return title + (UseDataExtent ? " (data area)" : " (survey area)");
}

// Each copy of the step runs the checks and derives its own transform and shifts; the shared
// values and the claim on the file are left to the original, after the test for a copy.
bool SbCmpFold3DData::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_gridAgreement.Begin(*this);
    if (FileName.isEmpty())
        return Fail("The input data file name must be specified.");
    if (!Project())
        return Refuse("the step needs a project, whose survey grid places the bins");
    const SurveyRecord survey = Survey();
    // The binning step in the same flow does not give them: it writes its grid into the survey only from
    // its dialog, and a job reads the survey as it stood when the project was opened.
    const char* const notInTheSameFlow =
        " A CMP Binning (3D) step in the same flow does not write them: its dialog's \"Update project\" "
        "does, or write them into the survey file yourself.";
    if (const QStringList corners =
            UnassignedOrNotPositive({{"OriginEasting", survey.OriginEasting},
                                     {"OriginNorthing", survey.OriginNorthing},
                                     {"CornerTwoEasting", survey.CornerTwoEasting},
                                     {"CornerTwoNorthing", survey.CornerTwoNorthing},
                                     {"CornerThreeEasting", survey.CornerThreeEasting},
                                     {"CornerThreeNorthing", survey.CornerThreeNorthing}});
        !corners.isEmpty())
        return Fail("The Survey Geometry corner points are invalid. CMP Binning (3D) must be used first. " +
                    SurveyParameterFault(corners) + notInTheSameFlow);
    // Both sizes are divisors below, so the job must not go on with a zero.
    if (const QStringList sizes = UnassignedOrNotPositive(
            {{"InlineBinSize", survey.InlineBinSize}, {"CrosslineBinSize", survey.CrosslineBinSize}});
        !sizes.isEmpty())
        return Fail("The Survey Geometry bin sizes are invalid. CMP Binning (3D) must be used first. " +
                    SurveyParameterFault(sizes) + notInTheSameFlow);

    // The numbers of corners two and three, and the grid through the three corners.
    const double alongLocations = std::hypot(survey.CornerTwoEasting - survey.OriginEasting,
                                             survey.CornerTwoNorthing - survey.OriginNorthing);
    const double acrossLines = std::hypot(survey.CornerThreeEasting - survey.OriginEasting,
                                          survey.CornerThreeNorthing - survey.OriginNorthing);
    // The side from the origin to corner two, counted in bins, times the step of the numbering,
    // plus the first number: 5000 / 25 * 1 + 1 = 201. It is rounded because a measured length
    // seldom divides exactly.
    const int lastLocation = numerics::round_to<int>(
        alongLocations / survey.InlineBinSize * survey.CrosslineIncrement + survey.FirstCrossline);
    // The crossline bin size is the spacing between lines and the inline increment the step of
    // their numbers, which is why the two names cross here.
    const int lastLine = numerics::round_to<int>(
        acrossLines / survey.CrosslineBinSize * survey.InlineIncrement + survey.FirstInline);
    // Ties the numbers to the coordinates at three points: the origin at the first line and
    // location, corner two at the last location of the first line, corner three at the first
    // location of the last line. The order must be the same in all four lists.
    m_gridTransform = UtmToLineLocation(
        {survey.OriginEasting, survey.CornerTwoEasting, survey.CornerThreeEasting},
        {survey.OriginNorthing, survey.CornerTwoNorthing, survey.CornerThreeNorthing},
        {double(survey.FirstInline), double(survey.FirstInline), double(lastLine)},
        {double(survey.FirstCrossline), double(lastLocation), double(survey.FirstCrossline)}, true);

    // A bin's centre lies half a bin beyond the corner that names it.
    const bool corners = survey.BinDefinition == BinReference::Corner;
    m_lineShift = corners ? 0.5 * survey.InlineIncrement : 0;
    m_locationShift = corners ? 0.5 * survey.CrosslineIncrement : 0;

    // Every copy needs the pointer, since each one merges its records through it.
    m_shared = &SbProcessingStep::Shared<Shared>();
    if (IsCopy())
        return true;
    // Emptied first, because Widen can only enlarge it.
    m_shared->Survey = {};
    m_shared->Survey.Widen(survey.OriginEasting, survey.OriginNorthing);
    m_shared->Survey.Widen(survey.CornerTwoEasting, survey.CornerTwoNorthing);
    m_shared->Survey.Widen(survey.CornerThreeEasting, survey.CornerThreeNorthing);
    // The fourth corner completes the parallelogram. On a rotated grid the box would be too small
    // without it: origin (0, 0), corner two (30, 40) and corner three (-40, 30) give (-10, 70),
    // the northernmost point.
    m_shared->Survey.Widen(survey.CornerTwoEasting - survey.OriginEasting + survey.CornerThreeEasting,
                           survey.CornerTwoNorthing - survey.OriginNorthing + survey.CornerThreeNorthing);
    m_shared->FirstLine = survey.FirstInline;
    m_shared->LastLine = lastLine;
    m_shared->FirstLocation = survey.FirstCrossline;
    m_shared->LastLocation = lastLocation;
    m_shared->MaximumOffset = survey.MaximumOffset;
    return Reports::ClaimFile(*this, GetFileName());
}

// The traces are selected and placed before the wait, with this copy's own members, and kept as
// notes. That leaves just the merge to be done one record at a time.
bool SbCmpFold3DData::ProcessRecord()
{
    struct Note
    {
        BinRecord Bin;
        // Points into the output record, whose traces must therefore stay in place until the notes
        // are merged.
        const TraceHeaderValues* Header;
    };
    // The wait is passed as a function for the check to call. If the check fails, no trace of the
    // record counts.
    if (!m_gridAgreement.Check(*this, [this] { return WaitForTurn(); }))
        return false;
    std::vector<Note> notes;
    for (const SeismicTrace& trace : Output()) {
        const TraceHeaderValues& header = trace.Header;
        // Traces left out here neither add fold nor widen the extents. The offset is compared with
        // its sign, so a range from 0 excludes negative offsets.
        if (trace.IsDead() ||
            (UseOffsetRange && (header.Offset < MinimumOffset || header.Offset > MaximumOffset)) ||
            (UseAzimuthRange && !TakesAzimuth(header.Azimuth)))
            continue;
        // The shift affects the position alone; the bin keeps the numbers of the header.
        const double line = header.CmpLine + m_lineShift, location = header.CmpLocation + m_locationShift;
        // Row 0 of the transform goes with the line, row 1 with the location, and row 2 is the
        // constant; column 0 gives the easting and column 1 the northing.
        const double easting =
            line * m_gridTransform[0][0] + location * m_gridTransform[1][0] + m_gridTransform[2][0];
        const double northing =
            line * m_gridTransform[0][1] + location * m_gridTransform[1][1] + m_gridTransform[2][1];
        notes.push_back({{.BinKey1 = static_cast<float>(header.CmpLine),
                          .BinKey2 = static_cast<float>(header.CmpLocation),
                          .Coordinate1 = easting,
                          .Coordinate2 = northing,
                          .Value1 = static_cast<float>(header.Offset),
                          .Value2 = static_cast<float>(header.Azimuth)},
                         &header});
    }

    // A bin keeps the offset and azimuth of its first trace in record order.
    if (!WaitForTurn())
        return false;
    Shared& shared = *m_shared;
    for (const Note& note : notes) {
        // A new key stores the whole note, while a known one leaves the stored bin as it is. The
        // increment runs in both cases, so three traces in a bin add 3.
        auto [bin, isNew] = shared.Bins.try_emplace(KeyOf(note.Bin.BinKey1, note.Bin.BinKey2), note.Bin);
        ++bin->second.Fold;
        if (!UseDataExtent)
            continue;
        shared.Centres.Widen(note.Bin.Coordinate1, note.Bin.Coordinate2);
        // The stations frame the map in eastings and northings, as they lie to the sides of the
        // bin centres.
        shared.Stations.Widen(note.Header->SourceEasting, note.Header->SourceNorthing);
        shared.Stations.Widen(note.Header->ReceiverEasting, note.Header->ReceiverNorthing);
        shared.SmallestLine = std::min(shared.SmallestLine, note.Bin.BinKey1);
        shared.LargestLine = std::max(shared.LargestLine, note.Bin.BinKey1);
        shared.SmallestLocation = std::min(shared.SmallestLocation, note.Bin.BinKey2);
        shared.LargestLocation = std::max(shared.LargestLocation, note.Bin.BinKey2);
    }
    return true;
}

// The copies share one set of bins, so a single file is written. The result can be ignored here
// because WriteFoldFile fails the job itself.
void SbCmpFold3DData::FinalizeJob()
{
    if (!IsCopy() && WritesProducts())
        WriteFoldFile();
}

// Reads the shared bins without waiting for a turn, so no record may still be merging. If no trace
// counted, the map gets no records and a largest fold of 0.
bool SbCmpFold3DData::WriteFoldFile()
{
    const Shared& shared = *m_shared;
    BinData map(Console(), GetFileName());
    map.MapKind = 4;
    // Any dimension other than 2 is written as 3.
    map.Dimension = InputData().Dimension == 2 ? 2 : 3;
    map.MapOption1 = 1;
    map.MapFlag = 1;
    map.MapOption2 = 0;
    map.GridWidth = 1280;
    map.GridHeight = 960;
    map.ProjectName = Project()->GetNameFromFile();
    map.Title = Title();
    map.HeaderKey3 = 0;

    int largestFold = 0;
    map.Records.reserve(shared.Bins.size());
    for (const auto& [key, bin] : shared.Bins) {
        map.Records.push_back(bin);
        largestFold = std::max(largestFold, bin.Fold);
    }
    map.Value = {0, double(largestFold)};

    if (UseDataExtent) {
        // Whole numbers pass unchanged. A fractional smallest number is cut and a largest one
        // rounded: 100.6 gives 100 and 250.6 gives 251.
        map.BinRangeA = {std::trunc(shared.SmallestLine), std::trunc(shared.LargestLine + 0.5)};
        map.BinRangeB = {std::trunc(shared.SmallestLocation), std::trunc(shared.LargestLocation + 0.5)};
        map.BinRangeC = {shared.Centres.SmallestEasting, shared.Centres.LargestEasting};
        map.BinRangeD = {shared.Centres.SmallestNorthing, shared.Centres.LargestNorthing};
        map.XExtent = {shared.Stations.SmallestEasting, shared.Stations.LargestEasting};
        map.YExtent = {shared.Stations.SmallestNorthing, shared.Stations.LargestNorthing};
    } else {
        const Extent& survey = shared.Survey;
        // Half the maximum offset is how far a source or receiver lies from its midpoint: 6000
        // gives a margin of 3000. An unassigned, zero or negative offset falls back to
        // NoOffsetMargin.
        const double halfOffset = ValueRange::IsValue(shared.MaximumOffset) ? shared.MaximumOffset / 2 : 0;
        const double margin = halfOffset > 0 ? halfOffset : NoOffsetMargin;
        map.BinRangeA = {double(shared.FirstLine), double(shared.LastLine)};
        map.BinRangeB = {double(shared.FirstLocation), double(shared.LastLocation)};
        map.BinRangeC = {survey.SmallestEasting, survey.LargestEasting};
        map.BinRangeD = {survey.SmallestNorthing, survey.LargestNorthing};
        map.XExtent = {survey.SmallestEasting - margin, survey.LargestEasting + margin};
        map.YExtent = {survey.SmallestNorthing - margin, survey.LargestNorthing + margin};
    }

    // The survey receives the largest fold before the file is saved, whatever the result of the
    // save.
    Project()->ChangeSurvey([&](SurveyRecord& record) { record.MaximumFold = largestFold; });
    return map.Save() || FailJob();
}
