/*
 * Matches each trace's recording moment against a fixed table of deployment windows and writes the
 * node of the matching window into the trace's source headers. Table times and header times both
 * pass through Moment, which turns a day number and a clock time into one count of seconds, so
 * that the window test is two integer comparisons. The table is parsed once, on first use, and
 * shared from then on. The tally of killed traces is started in InitializeJob, fed by
 * ProcessRecord and reported in EndOfData.
 */
#include "steps/geometry/SbNodeGeometry.h"

#include "numerics/CheckedConversion.h"

#include <QStringList>

const StepInfo SbNodeGeometry::Info{
    .Code = 725,
    .Title = "Apply Node Geometry",
    .Help = "GeometrySteps.html#NodeGeometryDefinition",
    .Summary =
        "Gives each trace the node that was deployed when it was recorded, from the deployment table that "
        "the step holds, and kills traces that no deployment covers.",
    .MultiThread = true,
    .Details = "<p>A record in which no trace is covered is reported as it passes, by its last trace's day "
               "and time; where no trace of a job is, the job warns at its end, naming the step.</p>",
};

namespace {

constexpr int GeometryKill = 18;
constexpr int NodeSourceLine = 100;
/// How much wider than its recorded window a deployment counts, at each end.
constexpr int WindowMargin = 2;
constexpr long long SecondsOfADay = 86400;

/// Node, start date yyyymmdd, start time hhmmss, end date, end time; the rows of the deployment record
/// that are known.
constexpr const char* DeploymentTable = "1,20170405,160852,20170405,161622,"
                                        "2,20170405,163217,20170405,164112,"
                                        "3,20170405,165314,20170405,170733,"
                                        "63,20170410,235834,20170411,000118,"
                                        "376,20170420,210241,20170420,210539";

/// An April 2017 date as year x 1000 + day of the year.
int DayNumber(int date) { return 2017090 + date % 100; }

// Integer division splits hhmmss: 160852 gives 16, 8 and 52. With the date 20170405, day number
// 2017095, the moment is 174277066132.
long long MomentOf(int date, int time)
{
    return SbNodeGeometry::Moment(DayNumber(date), time / 10000, time / 100 % 100, time % 100);
}

std::vector<SbNodeGeometry::Deployment> ReadTable()
{
    const QStringList fields = QString(DeploymentTable).split(',');
    std::vector<SbNodeGeometry::Deployment> rows;
    // Takes five fields at a time, and a tail of fewer than five is left out. Leading zeros do no
    // harm, as toInt reads base ten: 000118 becomes 118, which splits into 00:01:18.
    for (qsizetype i = 0; i + 4 < fields.size(); i += 5) {
        // The margin is added to the moment and not to the clock digits, so it carries over
        // minutes and midnight: node 63 counts from 23:58:32 on 10 April to 00:01:20 on 11 April.
        rows.push_back({fields[i].toInt(),
                        MomentOf(fields[i + 1].toInt(), fields[i + 2].toInt()) - WindowMargin,
                        MomentOf(fields[i + 3].toInt(), fields[i + 4].toInt()) + WindowMargin});
    }
    return rows;
}

} // namespace

SbNodeGeometry::SbNodeGeometry() : SbProcessingStep(Info) {}

// Day numbers jump at the end of a year, so moments of different years keep their order, but their
// difference is a true number of seconds only within one year.
long long SbNodeGeometry::Moment(int dayNumber, int hours, int minutes, int seconds)
{
    // SecondsOfADay is a long long, which makes the product 64 bits wide; a moment of about 1.7e11
    // would overflow an int.
    return dayNumber * SecondsOfADay + hours * 3600LL + minutes * 60LL + seconds;
}

std::span<const SbNodeGeometry::Deployment> SbNodeGeometry::Deployments()
{
    // The initialisation of a local static is thread-safe, which the step needs because it is
    // marked MultiThread. The vector is const, so the spans handed out stay valid.
    static const std::vector<Deployment> rows = ReadTable();
    return rows;
}

bool SbNodeGeometry::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_killed.Start(*this, "no node deployment of the step's table covers the day and time that a trace's "
                          "headers give (User defined 1 the day as year x 1000 + day of the year, CMP, CMP "
                          "line and CMP location the hour, minute and second of the recording); the table "
                          "holds deployments of 5 to 20 April 2017");
    return true;
}

void SbNodeGeometry::EndOfData() { m_killed.Report(*this); }

void SbNodeGeometry::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::SourceLine);
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::SourceLocation);
}

// The recording day is in User defined 1, the hour, minute and second in CMP, CMP line and CMP location.
bool SbNodeGeometry::ProcessRecord()
{
    bool anyMatched = false;
    // Declared outside the loop because the message after it shows the values of the last trace.
    int day = 0, hours = 0, minutes = 0, seconds = 0;
    long long live = 0, killed = 0;
    for (SeismicTrace& trace : Output()) {
        TraceHeaderValues& header = trace.Header;
        // Taken before the trace type can change, so that the tally counts as killed only traces
        // that arrived live. A trace that arrived dead still gets its node where a deployment
        // covers it.
        const bool wasLive = !trace.IsDead();
        live += wasLive ? 1 : 0;
        day = numerics::truncate_to<int>(header.UserDefined1);
        hours = numerics::truncate_to<int>(header.Cmp);
        minutes = numerics::truncate_to<int>(header.CmpLine);
        seconds = numerics::truncate_to<int>(header.CmpLocation);
        const long long moment = Moment(day, hours, minutes, seconds);
        const auto covers = [moment](const Deployment& row) {
            return row.Start <= moment && moment <= row.End;
        };
        const std::span<const Deployment> rows = Deployments();
        if (const auto row = std::ranges::find_if(rows, covers); row != rows.end()) {
            header.SourceLine = NodeSourceLine;
            header.SourceLocation = row->Node;
            anyMatched = true;
        } else {
            header.TraceType = GeometryKill;
            killed += wasLive ? 1 : 0;
        }
    }
    m_killed.Add(live, killed);
    if (!anyMatched) {
        const QString stars(69, '*');
        Console()->Message("\n" + stars, Qt::red);
        Console()->Message(
            QString("\t All traces in record have been flagged as dead due to geometry, Date %1").arg(day),
            Qt::red);
        Console()->Message(QString("\t    Trace Time %1:%2:%3")
                               .arg(hours, 2, 10, QChar('0'))
                               .arg(minutes, 2, 10, QChar('0'))
                               .arg(seconds, 2, 10, QChar('0')),
                           Qt::red);
        Console()->Message(stars + "\n", Qt::red);
    }
    return true;
}
