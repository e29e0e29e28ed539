/*
 * Checks a field input step that follows an acquisition server's text lines over TCP and downloads
 * the announced shots over HTTP, and that in a second mode places incoming traces with an
 * interrogator's help. The tests climb from the parsing and decoding functions, through the line
 * queue, to whole jobs and the step's dialogs. A server job takes its replies from a scratch
 * folder and its shot lines from a script, both served on one loopback address, and is judged by
 * its records and console text. Servers, folder and installation settings must exist before the
 * job collects and must outlive that call.
 */
#include "FieldJob.h"
#include "steps/auxiliary/SurveyCardSteps.h"
#include "steps/fieldinput/SbTcpipFieldFiles.h"
#include "steps/fieldinput/SbTcpipFieldFilesDlg.h"
#include "steps/fieldinput/ServerLineFeed.h"
#include "support/core/Pictures.h"
#include "support/core/RecordingConsole.h"
#include "support/fieldfiles/TcpipServers.h"
#include "support/widgets/Driver.h"
#include "voklib/interrogator/Interrogator.h"

#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTableWidget>
#include <QTcpServer>

#include <thread>

using namespace std::chrono_literals;
using testing::Not;

namespace {

using enum TraceHeaderKey;

/// The settings of a job against the servers on `address`: nothing skipped beyond the first shot line, no
/// delay, the shortest time-out.
Settings ServerSettings(const QString& address, const Settings& more = {})
{
    // The fixed values come first and those of the caller are appended, so a name can stand in the
    // list twice. The later entry wins: a test that passes a GeoresourceTimeout of 100 gets 100
    // read by the step, not the 3000 given here.
    Settings settings{{"TCPIP_Address", address},
                      {"GeoresourceShotsToSkip", 0},
                      {"GeoresourceDelay", 0},
                      {"GeoresourceTimeout", 3000}};
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

// One announcement as the server writes it, line end included: ShotLine(1, 100) gives
// MTSHOT,1,100,7. The field file comes before the shot, the reverse of the order in which a
// download is addressed.
QByteArray ShotLine(int fieldFile, int shot, int line = 7)
{
    return QString("MTSHOT,%1,%2,%3\n").arg(fieldFile).arg(shot).arg(line).toLatin1();
}

/// The line server's script for a line 7 of `shots` shots 101, 102 ...; the first shot line only primes.
std::vector<LineStep> ShotScript(int shots, bool stop = true)
{
    // Shot 100 is announced but no test expects a record of it, because the step discards the
    // first shot line even with nothing to skip. It shares field file 1 with shot 101, so field
    // files in the output count from shot 101: ShotScript(2) announces 100, 101 and 102 with field
    // files 1, 1 and 2.
    std::vector<LineStep> script{{"MTSTARTED,7\n", 100ms}, {ShotLine(1, 100), 0ms}};
    for (int shot = 1; shot <= shots; ++shot)
        script.push_back({ShotLine(shot, 100 + shot), 50ms});
    // Without the stop line the input can end just by a closed connection or by the user's stop,
    // and the tests of those two ends rely on that.
    if (stop)
        script.push_back({"MTSTOPPED\n"});
    return script;
}

/// The download folder of line 7: 3 data and 1 auxiliary traces of 10 samples at 1 ms, and the shots.
void ServeLine(const ScratchFolder& folder, const std::vector<int>& shots)
{
    // Files are named by the query of the request they answer. The interval is given in
    // microseconds, so 1000 is 1 ms, and each shot reply holds 3 + 1 = 4 traces. A shot left out
    // of the list is one that the download server does not have.
    folder.Write("lid=7", LineHeaderReply(3, 1, 1000, 10));
    for (const int shot : shots)
        folder.Write(QString("lid=7&sid=%1").arg(shot), ShotReply(shot, 4, 10));
}

std::vector<int> FieldFiles(const JobOutput& output)
{
    // An empty record is kept as -1 and not passed over, so a record that went out without traces
    // makes the comparison fail where it stands.
    std::vector<int> numbers;
    for (const SeismicRecord& record : output.Records)
        numbers.push_back(record.IsEmpty() ? -1 : record[0].Header.FieldFile);
    return numbers;
}

} // namespace

// ---- What the server sends -------------------------------------------------------------------------

TEST(AcquisitionServer, ParsesTheLinesAndRefusesMalformedOnes)
{
    // The last four fields are left at zero for refused lines; the loop goes on to the next case
    // before it would read them.
    struct Case
    {
        const char* Text;
        bool Valid;
        ServerLine::Kind Type;
        int FieldFile, Shot, LineId;
    } cases[] = {
        {"MTSTARTED,12\r\n", true, ServerLine::Kind::Start, 0, 0, 12},
        {"MTSHOT,3,1005,12", true, ServerLine::Kind::Shot, 3, 1005, 12},
        {"MTSTOPPED", true, ServerLine::Kind::Stop, 0, 0, 0},
        {"HELLO,1,2", true, ServerLine::Kind::Other, 0, 0, 0},
        {"MTSHOT,3,1005", false},
        {"MTSHOT,3,x,12", false},
        {"MTSHOT,3,99999999999,12", false},
        {"MTSTARTED", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Text);
        QString problem;
        const std::optional<ServerLine> line = ParseServerLine(test.Text, &problem);
        ASSERT_EQ(line.has_value(), test.Valid);
        if (!line) {
            // A refusal must come with a reason, since the line feed prints that text when it
            // drops a line.
            EXPECT_FALSE(problem.isEmpty());
            continue;
        }
        EXPECT_EQ(line->Type, test.Type);
        EXPECT_EQ(line->FieldFile, test.FieldFile);
        EXPECT_EQ(line->Shot, test.Shot);
        EXPECT_EQ(line->LineId, test.LineId);
    }
    // The line number goes into lid and the shot into sid. Leaving out sid asks for the line
    // header, so the two addresses differ by that one part.
    EXPECT_EQ(ShotUrl("127.0.23.1", 12, 1005).toString(),
              "http://127.0.23.1:8000/datadownload?lid=12&sid=1005");
    EXPECT_EQ(LineHeaderUrl("127.0.23.1", 12).toString(), "http://127.0.23.1:8000/datadownload?lid=12");
}

TEST(AcquisitionServer, RewritesAFieldFileThatRestartsAtZero)
{
    // The rewrite carries state from one shot line to the next, so both lines must go through the
    // same object, in the order in which they arrived.
    LineRewrite rewrite;
    ServerLine first = *ParseServerLine("MTSHOT,0,1003,12");
    rewrite.Apply(first);
    EXPECT_EQ(first.Text, "MTSHOT,0,1003,12");
    ServerLine second = *ParseServerLine("MTSHOT,0,1005,12");
    rewrite.Apply(second);
    // The text and the parsed field file must change together, as later users may read either one.
    // The first line, also with field file 0, passes unchanged and serves as the base for the
    // second.
    EXPECT_EQ(second.Text, "MTSHOT,2,1005,12");
    EXPECT_EQ(second.FieldFile, 2);
}

TEST(AcquisitionServer, ReadsTheLineHeaderAndRefusesCountsBelowOne)
{
    // The arguments are data traces, auxiliary traces, interval in microseconds, samples per trace
    // and sample format; 500 microseconds must come back as 0.5 ms.
    const std::optional<ServerLineHeader> header = ReadServerLineHeader(LineHeaderReply(24, 2, 500, 4000, 2));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->DataTraces, 24);
    EXPECT_EQ(header->AuxiliaryTraces, 2);
    EXPECT_FLOAT_EQ(header->SampleInterval, 0.5F);
    EXPECT_EQ(header->SamplesPerTrace, 4000);
    EXPECT_EQ(header->SampleFormat, 2);
    // Each reply breaks a single rule: no traces, no interval, no samples, a negative auxiliary
    // count, and a reply cut to 3,225 bytes, short of the 3,600 bytes of a file header. An
    // auxiliary count of zero is valid by itself, as the second and third replies use it beside
    // another bad value.
    for (const QByteArray& bad :
         {LineHeaderReply(0, 0, 500, 10), LineHeaderReply(2, 0, 0, 10), LineHeaderReply(2, 0, 500, 0),
          LineHeaderReply(2, -1, 500, 10), LineHeaderReply(2, 0, 500, 10).left(3225)}) {
        QString problem;
        EXPECT_FALSE(ReadServerLineHeader(bad, &problem));
        EXPECT_FALSE(problem.isEmpty());
    }
}

// 8,192 traces of 32,767 samples, as doubles, just fit the 2 GiB of one record.
TEST(AcquisitionServer, HoldsTheDeclaredSizesToTheBudgetOfOneRecord)
{
    // 8,192 traces of 32,767 samples at 8 bytes make 2,147,418,112 bytes, which is 65,536 below 2
    // GiB. One more trace adds 262,136 bytes and passes the limit, so the first refused case below
    // differs by a single auxiliary trace.
    const std::optional<ServerLineHeader> largest =
        ReadServerLineHeader(LineHeaderReply(8000, 192, 1000, 32767));
    ASSERT_TRUE(largest);
    // A reply carries 4 bytes a sample, not the 8 of the record in memory, plus 240 bytes of
    // header for each trace and room for a file header of 3,600 bytes. This is the bound at which
    // a shot download is cut off.
    EXPECT_EQ(LongestShotReply(*largest), qint64{8192} * (240 + 4 * 32767) + 3600);
    const std::pair<QByteArray, const char*> beyond[] = {
        {LineHeaderReply(8000, 193, 1000, 32767), "8000 data traces, 193 auxiliary traces and 32767 samples"},
        {LineHeaderReply(32767, 32767, 1000, 32767),
         "32767 data traces, 32767 auxiliary traces and 32767 samples"},
    };
    // The message must name the declared counts as well as the limit, so that a user can tell
    // which of them to change.
    for (const auto& [reply, sizes] : beyond) {
        SCOPED_TRACE(sizes);
        QString problem;
        EXPECT_FALSE(ReadServerLineHeader(reply, &problem));
        EXPECT_THAT(problem.toStdString(), HasSubstr(sizes));
        EXPECT_THAT(problem.toStdString(), HasSubstr("beyond the limit of 2048 MiB for one record"));
    }
}

TEST(AcquisitionServer, DecodesAShotAndGivesZerosForAReplyOfTheWrongSize)
{
    // The window values are given already scaled: 1500 * 0.1 is 150 distance units per millisecond
    // and 20 * 0.5 is a half window of 10 ms. The two limit keys say which trace headers receive
    // the window's start and end.
    const ShotLayout layout{.DataTraces = 24,
                            .SamplesPerTrace = 500,
                            .TracesPerRecord = 24,
                            .FieldFile = 9,
                            .Shot = 1005,
                            .LineId = 12,
                            .UpperLimitKey = UserDefined1,
                            .LowerLimitKey = UserDefined2,
                            .WindowVelocity = 1500 * 0.1F,
                            .Window = 20 * 0.5F};
    std::vector<ReplyTrace> traces;
    for (int channel = 1; channel <= 24; ++channel) {
        traces.push_back({.Channel = channel, .Offset = 1500, .SourceX = 1234567, .SourceY = -7});
        traces.back().Samples.assign(500, 0);
        // A large negative value in one sample shows that sign, size and position survive the
        // decoding; the zeros around it would reveal a shift.
        traces.back().Samples[3] = -123456789;
    }
    const QByteArray reply = ShotReply(traces);
    // Each trace takes 240 bytes of header and 500 samples of 4 bytes, so 2,240 bytes. The size
    // checks further down all count from this product of 53,760 bytes.
    ASSERT_EQ(reply.size(), 24 * 2240);

    SeismicRecord record(24, 500, 1);
    std::vector<AsciiLogEntry> log;
    EXPECT_EQ(DecodeShotReply(reply, layout, record, log), ShotFit::Whole);
    ASSERT_EQ(record.TraceCount(), 24);
    // The last trace is the one to look at, since an error in the trace length adds up from trace
    // to trace and is largest here.
    const SeismicTrace& trace = record[23];
    EXPECT_EQ(trace.Header.FieldFile, 9);
    EXPECT_EQ(trace.Header.Channel, 24);
    EXPECT_EQ(trace.Header.SourceLine, 12);
    EXPECT_EQ(trace.Header.SourceLocation, 1005);
    EXPECT_EQ(trace.Header.SourceEasting, 1234567);
    EXPECT_EQ(trace.Header.SourceNorthing, -7);
    EXPECT_EQ(trace.HeaderValue(VspComponent), 1988);
    EXPECT_EQ(trace.HeaderValue(UserDefined9), 77);
    EXPECT_EQ(trace.HeaderValue(VspMeasuredDepth), 2024);
    EXPECT_EQ(trace.Samples()[3], -123456789);
    // Offset 1500 at a tenth of 1500 is 10 ms; the window of half 20 starts at 0 and ends at 10.
    EXPECT_EQ(trace.HeaderValue(UserDefined1), 0);
    EXPECT_EQ(trace.HeaderValue(UserDefined2), 10);
    // The log gains one entry for each decoded trace, in trace order, so index 23 is channel 24.
    ASSERT_EQ(log.size(), 24U);
    EXPECT_EQ(log[23].Channel, 24);
    EXPECT_EQ(log[23].Second, 15);

    // One byte short: 1,999 bytes a trace. The headers of the shot before do not stay.
    EXPECT_EQ(DecodeShotReply(reply.chopped(1), layout, record, log), ShotFit::OtherSize);
    // The same record object is decoded into again, so headers and samples of the earlier shot
    // would show through if they were not cleared. What the layout supplies, such as field file 9,
    // is still set; what only the reply could supply is zero.
    ASSERT_EQ(record.TraceCount(), 24);
    EXPECT_EQ(record[23].Header.Channel, 0);
    EXPECT_EQ(record[23].Header.SourceEasting, 0);
    EXPECT_EQ(record[23].Header.FieldFile, 9);
    EXPECT_EQ(record[23].SampleCount(), 500);
    EXPECT_EQ(record[23].LargestMagnitude(), 0);
    // 100 bytes shared among 24 traces leave 4 bytes each, less than a trace header, so no trace
    // length can be derived at all. That is reported apart from a reply that has a length, but the
    // wrong one.
    EXPECT_EQ(DecodeShotReply(QByteArray(100, '\1'), layout, record, log), ShotFit::NoTraceLength);
    // Fewer stray bytes than traces, before them or after: whether the traces stand from byte 0 cannot be
    // told, and no sample is taken from a place that may be shifted.
    for (const QByteArray& stray : {QByteArray(10, '\7') + reply, reply + 'x'}) {
        // 53,770 and 53,761 bytes both divide by 24 to the right trace length of 2,240, with 10
        // and 1 bytes left over. The remainder alone must therefore lead to zeros, or shifted
        // bytes would be taken for samples.
        EXPECT_EQ(DecodeShotReply(stray, layout, record, log), ShotFit::OtherSize);
        EXPECT_EQ(record[23].LargestMagnitude(), 0);
        EXPECT_EQ(record[23].Header.Channel, 0);
    }
    EXPECT_EQ(WholeShotReply(layout), 24 * 2240);
    // The warning gives the received size first and the expected size second; here they differ by
    // the 10 stray bytes.
    EXPECT_EQ(ShotFitWarning(ShotFit::OtherSize, 24 * 2240 + 10, 24 * 2240),
              " The received data is not the same size as the excpected, traces will be padded filled with "
              "zeros! (53770 bytes received, 53760 bytes of whole traces expected)");
}

TEST(AcquisitionServer, PassesTheFirstTracesOfAReplyWithAuxiliaryTraces)
{
    // The reply holds 26 traces but the record keeps 24. The size check must count data and
    // auxiliary traces together, 26 * (240 + 20) = 6,760 bytes, or a sound reply would be judged
    // to have the wrong size.
    const ShotLayout layout{
        .DataTraces = 24, .AuxiliaryTraces = 2, .SamplesPerTrace = 5, .TracesPerRecord = 24};
    SeismicRecord record(24, 5, 1);
    std::vector<AsciiLogEntry> log;
    EXPECT_EQ(DecodeShotReply(ShotReply(1, 26, 5), layout, record, log), ShotFit::Whole);
    ASSERT_EQ(record.TraceCount(), 24);
    // Channel 24 in the last place shows that the traces kept are the first ones and that the two
    // auxiliary traces were cut from the end.
    EXPECT_EQ(record[23].Header.Channel, 24);
}

// ---- The line connection ----------------------------------------------------------------------------

TEST(ServerLineFeed, QueuesEveryCompleteLineAndDropsOverLongOnes)
{
    const QString address = FreeServerAddress();
    // The pieces split lines on purpose. The first ends inside a shot line that the second
    // completes, so a partial line has to be kept between reads. The run of y passes 1,000 bytes
    // before its line end arrives, so it is dropped while still incomplete, and the 300 bytes that
    // follow belong to the same dropped line and not to a new one.
    LineServer server(address, {{"MTSTARTED,1\nMTSHOT,1,2,1\nMTSH", 200ms},
                                {"OT,2,3,1\n" + QByteArray(1500, 'x') + "\nMTSHOT,9\n", 100ms},
                                {QByteArray(1100, 'y'), 100ms},
                                {QByteArray(300, 'y') + "\nMTSTOPPED\n"}});
    ASSERT_TRUE(server.IsListening());
    RecordingConsole console;
    ServerLineFeed feed(&console);
    QString problem;
    // The predicate is how a caller interrupts Connect and Next; one that stays false leaves the
    // server and the time-out as the only ends.
    const auto never = [] { return false; };
    ASSERT_TRUE(feed.Connect(address, ServerLinePort, 3s, never, &problem)) << problem.toStdString();
    QStringList lines;
    // The loop takes lines until Next gives some other outcome. Lines that were dropped do not
    // come out as results of their own: just the four good ones are seen here.
    for (ServerLineFeed::Taken taken; (taken = feed.Next(never)).Outcome == ServerLineFeed::Result::Line;)
        lines << QString::fromLatin1(taken.Line.Text);
    EXPECT_EQ(lines, QStringList({"MTSTARTED,1", "MTSHOT,1,2,1", "MTSHOT,2,3,1", "MTSTOPPED"}));
    // Asking again after the end must give the end again, and not wait on a closed connection.
    EXPECT_EQ(feed.Next(never).Outcome, ServerLineFeed::Result::Ended);
    // Each of the three rejected lines has its own message: a complete line of 1,500 bytes, one
    // that grew too long before its end was known, and a shot line with one field instead of
    // three.
    EXPECT_THAT(console.Text(), HasSubstr("A line of 1500 bytes from the server was dropped"));
    EXPECT_THAT(console.Text(), HasSubstr("A line of over 1000 bytes from the server was dropped"));
    EXPECT_THAT(console.Text(), HasSubstr("a shot line without three integer fields"));
}

// The server sends far more lines than the queue holds: the feed takes them from the socket only as the
// queue has room, and every one of them arrives, in order.
TEST(ServerLineFeed, HoldsNoMoreLinesThanItsBoundAndLosesNone)
{
    const QString address = FreeServerAddress();
    // Three times the bound makes sure that the queue has to fill and drain repeatedly while lines
    // still wait in the socket.
    const int count = 3 * ServerLineFeed::MostQueuedLines;
    QByteArray flood;
    for (int shot = 1; shot <= count; ++shot)
        flood += ShotLine(shot, shot);
    LineServer server(address, {{flood, 0ms}, {"MTSTOPPED\n"}});
    RecordingConsole console;
    ServerLineFeed feed(&console);
    QString problem;
    const auto never = [] { return false; };
    ASSERT_TRUE(feed.Connect(address, ServerLinePort, 3s, never, &problem)) << problem.toStdString();
    int taken = 0;
    int most = 0;
    for (ServerLineFeed::Taken line; (line = feed.Next(never)).Outcome == ServerLineFeed::Result::Line;) {
        // The queue is measured after each take, and the largest size seen is held against the
        // bound once the loop is over.
        most = std::max(most, feed.Queued());
        if (line.Line.Type == ServerLine::Kind::Stop)
            break;
        // Shot numbers run from 1, so comparing each with the running count finds a lost, a
        // doubled and a swapped line at once. The stop line leaves the loop before it is counted.
        ASSERT_EQ(line.Line.Shot, ++taken);
    }
    EXPECT_EQ(taken, count);
    EXPECT_LE(most, ServerLineFeed::MostQueuedLines);
    EXPECT_EQ(feed.Next(never).Outcome, ServerLineFeed::Result::Ended);
}

TEST(ServerLineFeed, AStopEndsTheWaitOnASilentServer)
{
    const QString address = FreeServerAddress();
    // An empty script and a server that keeps the connection open give Next nothing to return on
    // except the caller's predicate.
    LineServer server(address, {}, LineServer::AtEnd::StaySilent);
    RecordingConsole console;
    ServerLineFeed feed(&console);
    QString problem;
    ASSERT_TRUE(feed.Connect(
        address, ServerLinePort, 3s, [] { return false; }, &problem));
    // The clock starts after the connection is made, so the 300 ms measure the wait in Next alone.
    const auto start = std::chrono::steady_clock::now();
    const auto stopAfter = [&] { return std::chrono::steady_clock::now() - start > 300ms; };
    // Not the time-out's end, nor the server's.
    EXPECT_EQ(feed.Next(stopAfter).Outcome, ServerLineFeed::Result::Stopped);
    // If the server had given up first, the wait would have ended for another reason and the
    // outcome above would prove nothing about the stop.
    EXPECT_FALSE(server.TimedOut());
}

// ---- Jobs against a server --------------------------------------------------------------------------

TEST(TcpipFieldFiles, RecordsFollowTheLinesAtAnyThreadCount)
{
    // One worker downloads shot after shot, while eight may finish them in a different order. The
    // records must leave in the order of the lines in both cases.
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        const QString address = FreeServerAddress();
        ScratchFolder downloads;
        // Shot 103 is announced by the script but has no file here, so the server cannot supply
        // it.
        ServeLine(downloads, {101, 102, 104, 105, 106, 107});
        // At 8 workers the server keeps the connection after its stop line.
        LineServer lines(address, ShotScript(7),
                         threads == 8 ? LineServer::AtEnd::StaySilent : LineServer::AtEnd::Close);
        DownloadServer http(address, downloads);
        ASSERT_TRUE(lines.IsListening() && http.IsListening());
        FieldJob job;
        // The two limits name the trace headers that take the start and end of the first-arrival
        // window; they are read back below as UserDefined1 and UserDefined2.
        job.NewFlow().Then<SbTcpipFieldFiles>(
            ServerSettings(address, {{"GeoresourceUpperLimit", 40}, {"GeoresourceLowerLimit", 41}}));
        const JobOutput output = job.Collect(threads);
        ASSERT_EQ(output.Result, JobResult::Completed) << output.Console;
        // The records after the stop line wait for no more lines: the job ends while the server still
        // holds the connection.
        if (threads == 8) {
            EXPECT_FALSE(lines.TimedOut());
        }
        // Shot 103 is not on the server and is passed over.
        EXPECT_EQ(FieldFiles(output), (std::vector<int>{1, 2, 4, 5, 6, 7}));
        EXPECT_THAT(output.Console, HasSubstr("Shot #103 was not found and therefore skipped!"));
        EXPECT_THAT(output.Console, HasSubstr(" >TCP Socket Stop signal received"));
        // Record index 2 is shot 104, not 103, because the missing shot leaves no empty record
        // behind. The reply has 4 traces and the line header declares one of them auxiliary.
        ASSERT_EQ(output.Records[2].TraceCount(), 3); // the auxiliary trace is dismissed
        const SeismicTrace& trace = output.Records[2][1];
        EXPECT_EQ(trace.Header.Channel, 2);
        EXPECT_EQ(trace.Header.SourceLocation, 104);
        // 200 / 150 is about 1.33 ms, and less the half window of 10 ms that would be negative, so
        // the start is held at 0. The end then lies 10 ms after that start, as it does in the
        // decoding test above.
        EXPECT_EQ(trace.Header.Offset, 200);
        // 200 / 150 ms, less half of 20
        EXPECT_FLOAT_EQ(trace.HeaderValue(UserDefined2), 10);
        EXPECT_FLOAT_EQ(trace.HeaderValue(UserDefined1), 0);
        // Output indices count from 0 and channels from 1, so trace index 1 is compared with the
        // values made for channel 2.
        std::vector<double> expected;
        for (int sample = 0; sample < 10; ++sample)
            expected.push_back(ReplySample(104, 2, sample));
        EXPECT_EQ(output.Samples(2, 1), expected);
        EXPECT_EQ(output.Description.SampleInterval, 1);
        // The line header has to be the first request, since the size of a shot reply is derived
        // from it. The shot requests may come in any order with several workers, so the last shot
        // is just looked for anywhere in the list.
        EXPECT_EQ(http.Requests().front(), "/datadownload?lid=7");
        EXPECT_THAT(http.Requests(), testing::Contains("/datadownload?lid=7&sid=107"));

        // However many workers decode, there must be a single log file. Its name holds parts that
        // change from run to run, hence the pattern.
        const QStringList logs = QDir(job.Project.Path("Report")).entryList({"Line_*_UniqueID*.Log"});
        ASSERT_EQ(logs.size(), 1) << QDir(job.Project.Path("")).entryList().join(' ').toStdString();
        const QStringList log = QString::fromLatin1(job.Project.Read("Report/" + logs[0])).split('\n');
        EXPECT_TRUE(log[0].startsWith("KAJ ASCII Log File - Created on :"));
        EXPECT_EQ(log[1], "FFID CHAN YEAR JDAY HOUR MIN SEC");
        EXPECT_EQ(log[4], "1 1 2024 100 12 30 15");
        // Entry lines begin with a digit, the heading lines with something else. Six shots with
        // three data traces each give 18 entries; the dismissed auxiliary traces and the missing
        // shot add none.
        EXPECT_EQ(log.filter(QRegExp("^\\d")).size(), 6 * 3);
    }
}

TEST(TcpipFieldFiles, ADroppedConnectionEndsTheInputAfterTheQueuedLines)
{
    const QString address = FreeServerAddress();
    ScratchFolder downloads;
    ServeLine(downloads, {101, 102});
    // The script has no stop line and the server closes after its last step, so the closed
    // connection is the sole sign of the end. The job must complete with both queued shots and not
    // treat the closing as a failure.
    LineServer lines(address, ShotScript(2, false));
    DownloadServer http(address, downloads);
    FieldJob job;
    job.NewFlow().Then<SbTcpipFieldFiles>(ServerSettings(address, {{"GeoresourceAsciiLog", false}}));
    const JobOutput output = job.Collect(2);
    EXPECT_EQ(output.Result, JobResult::Completed) << output.Console;
    EXPECT_EQ(FieldFiles(output), (std::vector<int>{1, 2}));
    EXPECT_THAT(output.Console, HasSubstr(" >TCP Socket is disconnected"));
}

TEST(TcpipFieldFiles, ASilentServerIsWaitedOnUntilTheStop)
{
    const QString address = FreeServerAddress();
    ScratchFolder downloads;
    ServeLine(downloads, {101});
    // The server neither sends a stop line nor closes, so after its one shot the job can only
    // wait.
    LineServer lines(address, ShotScript(1, false), LineServer::AtEnd::StaySilent);
    DownloadServer http(address, downloads);
    FieldJob job;
    job.NewFlow().Then<SbTcpipFieldFiles>(ServerSettings(address, {{"GeoresourceAsciiLog", false}}));
    const JobOutput output = job.Collect(JobStop::AfterRecord(1, 800ms), 2);
    // A stop while the job waits for further shots counts as the normal end of the input, hence
    // Completed. A stop before the start line, in the next test, gives Stopped instead.
    EXPECT_EQ(output.Result, JobResult::Completed) << output.Console;
    EXPECT_EQ(FieldFiles(output), std::vector<int>{1});
    ASSERT_TRUE(output.EndedAfterStop);
    // The stop, not the server's end, ended the wait.
    EXPECT_FALSE(lines.TimedOut());
}

// Until the start line comes the step waits in the job's initialisation, on a server that says nothing.
// The user's stop ends the wait: the job ends soon, cleanly, with no record.
TEST(TcpipFieldFiles, AStopBeforeTheStartLineEndsTheJobWithNoRecord)
{
    const QString address = FreeServerAddress();
    LineServer lines(address, {}, LineServer::AtEnd::StaySilent);
    FieldJob job;
    job.NewFlow().Then<SbTcpipFieldFiles>(ServerSettings(address, {{"GeoresourceAsciiLog", false}}));
    // Holds the moment at which the step was first seen connected. Counting 500 ms from there
    // places the stop inside the wait for the start line; a stop counted from the job's start
    // could fall before the connection.
    std::optional<std::chrono::steady_clock::time_point> connected;
    const JobOutput output =
        job.Collect(JobStop::WhileInitializing([&] {
                        if (!connected && lines.HasClient())
                            connected = std::chrono::steady_clock::now();
                        return connected && std::chrono::steady_clock::now() - *connected > 500ms;
                    }),
                    2);
    EXPECT_EQ(output.Result, JobResult::Stopped) << output.Console;
    EXPECT_TRUE(output.Records.empty());
    ASSERT_TRUE(output.EndedAfterStop);
    // The stop, not the server's end, ended the wait.
    EXPECT_FALSE(lines.TimedOut());
    EXPECT_THAT(output.Console, HasSubstr("Processing stopped"));
    // Leaving off the first letter catches the word with a capital and without.
    EXPECT_THAT(output.Console, testing::Not(HasSubstr("rror")));
}

TEST(TcpipFieldFiles, AFailedOrShortDownloadLeavesTheOtherShots)
{
    const QString address = FreeServerAddress();
    ScratchFolder downloads;
    // The files for 101 and 103 are sound at this point; the one for 103 is then overwritten with
    // a reply one byte shorter. The ending .silent makes the download server accept the request
    // for 102 without answering it.
    ServeLine(downloads, {101, 103});
    downloads.Write("lid=7&sid=102.silent", {});
    downloads.Write("lid=7&sid=103", ShotReply(103, 4, 10).chopped(1));
    // Four traces of 240 + 40 bytes make 1,120. The three bytes in front bring the reply to 1,123,
    // and since 3 is less than the 4 traces, a division by the trace count would still give the
    // right trace length.
    downloads.Write("lid=7&sid=104", "abc" + ShotReply(104, 4, 10));
    LineServer lines(address, ShotScript(4));
    DownloadServer http(address, downloads);
    FieldJob job;
    job.NewFlow().Then<SbTcpipFieldFiles>(ServerSettings(address, {{"GeoresourceAsciiLog", false}}));
    const JobOutput output = job.Collect();
    ASSERT_EQ(output.Result, JobResult::Completed) << output.Console;
    // Shot 102 is not answered within the time-out; 103 is one byte short; 104 has three stray bytes before
    // its traces, fewer than the traces.
    EXPECT_EQ(FieldFiles(output), (std::vector<int>{1, 3, 4}));
    // The job runs on past a failed shot, so that is no error.
    EXPECT_THAT(output.Console,
                HasSubstr("Warning: Download failed from: " + DownloadUrl(address, "lid=7&sid=102")));
    EXPECT_THAT(output.Console, Not(HasSubstr("Error: ")));
    for (const char* sizes : {"(1119 bytes received, 1120 bytes of whole traces expected)",
                              "(1123 bytes received, 1120 bytes of whole traces expected)"})
        EXPECT_THAT(output.Console, HasSubstr(" The received data is not the same size as the excpected, "
                                              "traces will be padded filled with zeros! " +
                                              std::string(sizes)));
    // Records 1 and 2 are shots 103 and 104. A reply of the wrong size still yields a record,
    // filled with zeros, whereas the shot that was not answered yields none.
    for (const int record : {1, 2}) {
        EXPECT_EQ(output.Samples(record, 2), std::vector<double>(10, 0.0));
        EXPECT_EQ(output.Records[record][2].Header.Channel, 0);
    }
}

// Between sound shots, one has a body without end and one states a length beyond the size of a shot: the
// first is cut off at that size, the second at once, and their downloads fail; the others arrive whole.
TEST(TcpipFieldFiles, AnEndlessDownloadIsCutOffAndTheOtherShotsArriveWhole)
{
    const QString address = FreeServerAddress();
    ScratchFolder downloads;
    ServeLine(downloads, {101, 103});
    // The ending of the file name picks how the server misbehaves: .endless keeps sending body
    // bytes, while .overlong states a huge Content-Length in its reply header.
    downloads.Write("lid=7&sid=102.endless", ShotReply(102, 4, 10));
    downloads.Write("lid=7&sid=104.overlong", ShotReply(104, 4, 10));
    LineServer lines(address, ShotScript(4));
    DownloadServer http(address, downloads);
    FieldJob job;
    job.NewFlow().Then<SbTcpipFieldFiles>(ServerSettings(address, {{"GeoresourceAsciiLog", false}}));
    const JobOutput output = job.Collect(2);
    ASSERT_EQ(output.Result, JobResult::Completed) << output.Console;
    // Both failed shots vanish from the output and the job carries on, as it does for a download
    // that times out.
    EXPECT_EQ(FieldFiles(output), (std::vector<int>{1, 3}));
    // 4 traces of 240 + 40 bytes and a file header's 3,600 bytes.
    EXPECT_THAT(output.Console,
                HasSubstr("Warning: Download failed from: " + DownloadUrl(address, "lid=7&sid=102") +
                          ": its body was cut off after"));
    EXPECT_THAT(output.Console, HasSubstr("more than the 4720 bytes that it may hold"));
    EXPECT_THAT(output.Console, Not(HasSubstr("Error: ")));
    // The stated length is compared with the bound before the body is read, so this download fails
    // without waiting for 4,720 bytes to arrive.
    EXPECT_THAT(output.Console,
                HasSubstr("sid=104: its Content-Length of 1000000000000 bytes is more than the "
                          "4720 bytes that it may hold"));
    // Record 1 is shot 103, which was requested between the two bad ones; its exact samples show
    // that no bytes of a neighbouring download got into it.
    std::vector<double> expected;
    for (int sample = 0; sample < 10; ++sample)
        expected.push_back(ReplySample(103, 3, sample));
    EXPECT_EQ(output.Samples(1, 2), expected);
}

TEST(TcpipFieldFiles, AnEndlessLineHeaderFailsTheJob)
{
    const QString address = FreeServerAddress();
    ScratchFolder downloads;
    // No trace counts are known yet at this point, so the line header has a fixed bound of
    // 1,048,576 bytes instead of one derived from a layout. Without the header no shot can be
    // decoded, so the failure ends the job, unlike that of a single shot.
    downloads.Write("lid=7.endless", LineHeaderReply(3, 1, 1000, 10));
    LineServer lines(address, ShotScript(1));
    DownloadServer http(address, downloads);
    FieldJob job;
    job.NewFlow().Then<SbTcpipFieldFiles>(ServerSettings(address, {{"GeoresourceAsciiLog", false}}));
    const JobOutput output = job.Collect(2);
    EXPECT_EQ(output.Result, JobResult::Failed);
    EXPECT_THAT(output.Console, HasSubstr("Download failed from: " + DownloadUrl(address, "lid=7") +
                                          ": its body was cut off after"));
    EXPECT_THAT(output.Console, HasSubstr("more than the 1048576 bytes that it may hold"));
}

TEST(TcpipFieldFiles, ASizeBeyondTheRecordBudgetFailsTheJob)
{
    const QString address = FreeServerAddress();
    ScratchFolder downloads;
    // The header declares the largest counts that fit in a signed 16-bit field. A good shot is
    // served beside it, so the declared size is the one thing left for the job to fail on.
    downloads.Write("lid=7", LineHeaderReply(32767, 32767, 1000, 32767));
    downloads.Write("lid=7&sid=101", ShotReply(101, 4, 10));
    // The second case replaces the header's counts with its own: 20,000 * 20,000 samples of 8
    // bytes are 3,200,000,000 bytes, again beyond 2 GiB. The message has to name the source of the
    // counts, line header or dataset parameters, as they are corrected in different places.
    const std::pair<Settings, const char*> cases[] = {
        {ServerSettings(address),
         "the 32767 data traces, 32767 auxiliary traces and 32767 samples of the line header"},
        {ServerSettings(address, {{"GeoresourceOverwiteParam", true},
                                  {"GeoresourceNumberOfTracess", 20000},
                                  {"GeoresourceNumberOfAuxChan", 0},
                                  {"GeoresourceNumberOfSamples", 20000}}),
         "the 20000 data traces, 0 auxiliary traces and 20000 samples of the dataset parameters"},
    };
    for (const auto& [settings, message] : cases) {
        SCOPED_TRACE(message);
        // Both servers are made anew for each case, so the second job also hears the script from
        // its start line on.
        LineServer lines(address, ShotScript(1));
        DownloadServer http(address, downloads);
        FieldJob job;
        job.NewFlow().Then<SbTcpipFieldFiles>(settings);
        const JobOutput output = job.Collect(2);
        EXPECT_EQ(output.Result, JobResult::Failed);
        EXPECT_TRUE(output.Records.empty());
        EXPECT_THAT(output.Console, HasSubstr(message));
        EXPECT_THAT(output.Console, HasSubstr("beyond the limit of 2048 MiB for one record"));
    }
}

TEST(TcpipFieldFiles, AMissingShotEndsTheJobUnlessItMayBeSkipped)
{
    const QString address = FreeServerAddress();
    ScratchFolder downloads;
    ServeLine(downloads, {101});
    LineServer lines(address, ShotScript(2));
    DownloadServer http(address, downloads);
    FieldJob job;
    // With this setting at 0 a missing shot is an error. The earlier job that leaves it unset
    // passes over the missing shot 103 and completes.
    job.NewFlow().Then<SbTcpipFieldFiles>(
        ServerSettings(address, {{"GeoresourceMoveOnifSkipped", 0}, {"GeoresourceAsciiLog", false}}));
    const JobOutput output = job.Collect();
    EXPECT_EQ(output.Result, JobResult::Failed);
    // Shot 101 comes before the missing one and must still go out, although the job as a whole
    // fails.
    EXPECT_EQ(FieldFiles(output), std::vector<int>{1});
    EXPECT_THAT(output.Console, HasSubstr("HttpNetwork error :: ContentNotFoundError"));
    EXPECT_THAT(output.Console, HasSubstr(DownloadUrl(address, "lid=7&sid=102")));
}

TEST(TcpipFieldFiles, ContinuousRecordingPassesOverTheShotsBetweenLines)
{
    const QString address = FreeServerAddress();
    ScratchFolder downloads;
    ServeLine(downloads, {101, 102, 103, 104});
    // All lines arrive in one piece, so only their order tells what belongs to a line. Shot 100 is
    // the discarded first one, 101 belongs to the first line, 102 falls between stop and start,
    // and 103 follows the second start. Shot 103 is not discarded, so the discarding happens once
    // a job and not once a line.
    LineServer lines(address, {{"MTSTARTED,7\n" + ShotLine(1, 100) + ShotLine(1, 101) + "MTSTOPPED\n" +
                                    ShotLine(2, 102) + "MTSTARTED,7\n" + ShotLine(3, 103),
                                0ms}});
    DownloadServer http(address, downloads);
    FieldJob job;
    job.NewFlow().Then<SbTcpipFieldFiles>(ServerSettings(
        address,
        {{"GeoresourceContinuous", 1}, {"GeoresourceIncrementalIndex", 5}, {"GeoresourceAsciiLog", false}}));
    const JobOutput output = job.Collect();
    ASSERT_EQ(output.Result, JobResult::Completed) << output.Console;
    EXPECT_EQ(FieldFiles(output), (std::vector<int>{1, 3}));
    EXPECT_THAT(output.Console, HasSubstr(" >End of line 5"));
    EXPECT_EQ(output.Records[0][0].HeaderValue(GatherIndex), 5);
    EXPECT_EQ(output.Records[1][0].HeaderValue(GatherIndex), 6);
    // The start line asks for nothing.
    EXPECT_EQ(http.Requests(), QStringList({"/datadownload?lid=7", "/datadownload?lid=7&sid=101",
                                            "/datadownload?lid=7&sid=103"}));
}

TEST(TcpipFieldFiles, RefusesWhatWouldNeverWork)
{
    // Two different addresses are needed, one with servers and one without, so that the last case
    // fails on the connection and the others do not.
    const QString address = FreeServerAddress();
    // Where no server listens.
    const QString silent = FreeServerAddress();
    ScratchFolder downloads;
    // The header itself is unusable because it gives 0 samples. Only the first case depends on
    // that; the two that overwrite the dataset parameters must be refused for the parameter they
    // name.
    downloads.Write("lid=7", LineHeaderReply(3, 0, 1000, 0));
    LineServer lines(address, ShotScript(1));
    DownloadServer http(address, downloads);
    const std::pair<Settings, std::string> cases[] = {
        {ServerSettings(address), "the line header gives 3 data traces"},
        {ServerSettings(address, {{"GeoresourceOverwiteParam", true}, {"GeoresourceNumberOfTracess", 0}}),
         "GeoresourceNumberOfTracess"},
        {ServerSettings(address, {{"GeoresourceOverwiteParam", true}, {"GeoresourceSampleInterval", 0}}),
         "GeoresourceSampleInterval"},
        {ServerSettings(address, {{"GeoresourceUpperLimit", 40}, {"GeoresourceWaterVelocity", 0}}),
         "GeoresourceWaterVelocity"},
        {ServerSettings(silent), silent.toStdString()},
    };
    for (const auto& [settings, message] : cases) {
        SCOPED_TRACE(message);
        FieldJob job;
        job.NewFlow().Then<SbTcpipFieldFiles>(settings);
        const JobOutput output = job.Collect();
        EXPECT_EQ(output.Result, JobResult::Failed);
        EXPECT_THAT(output.Console, HasSubstr(message));
    }
}

TEST(TcpipFieldFiles, RaisesTheRecordTotalAsRecordsGoOut)
{
    SbTcpipFieldFiles step;
    // The total is an estimate, since the number of shots is unknown while the server is live. The
    // three points fit one rule: once 10 or fewer records are left, the total grows by 20. At 9 of
    // 20 there are 11 left and it stays, at 10 of 20 it becomes 40, and at 30 of 40 it becomes 60.
    EXPECT_EQ(step.TotalAfterRecord(9, 20), 20);
    EXPECT_EQ(step.TotalAfterRecord(10, 20), 40);
    EXPECT_EQ(step.TotalAfterRecord(30, 40), 60);
}

// ---- Interrogator and spread geometry ---------------------------------------------------------------

TEST(TcpipFieldFiles, PlacesChannelsAlongTheSpreadRows)
{
    SbTcpipFieldFiles step;
    step.SetSpreadRowCount(1);
    // The seven columns are first and last channel, channel step, receiver line, first and last
    // receiver, and receiver index. A last receiver of 0 is worked out from the channels: 119
    // steps from 1001 reach 1120, and channel 37 lies 36 steps in, at 1037.
    step.SetSpreadRow(0, {1, 120, 1, 5, 1001, 0, 1});
    EXPECT_EQ(step.SpreadRowOf(37), 0);
    EXPECT_EQ(step.SpreadRowOf(121), -1);
    SpreadPosition place = step.LocateReceiver(0, 37);
    EXPECT_EQ(place.ReceiverLine, 5);
    EXPECT_EQ(place.ReceiverLocation, 1037);
    EXPECT_EQ(place.ToReceiver, 1120);
    // With a channel step of 2 the 120 channels span 119 / 2 = 59 whole steps, which lead from
    // 1001 to 1060. Channel 37 is 36 / 2 = 18 steps in, at receiver 1019.
    step.SetSpreadRow(0, {1, 120, 2, 5, 1001, 1060, 1});
    place = step.LocateReceiver(0, 37);
    EXPECT_EQ(place.ChannelSteps, 59);
    EXPECT_EQ(place.ReceiverLocation, 1019);

    // New rows are filled with a default row when the table grows. Shrinking cuts rows from the
    // end and keeps NumberOfRows in agreement, while a count of 0 is ignored and the table keeps
    // its 2 rows.
    step.SetSpreadRowCount(3);
    EXPECT_EQ(step.SpreadRow(2), (std::array<int, 7>{1, 1000, 1, 1, 1, 1000, 1}));
    step.SetSpreadRowCount(2);
    EXPECT_EQ(step.SpreadRowCount(), 2);
    EXPECT_EQ(step.NumberOfRows, 2);
    step.SetSpreadRowCount(0);
    EXPECT_EQ(step.SpreadRowCount(), 2);
}

TEST(TcpipFieldFiles, SpreadRowsThatAFlowLeavesOutAreTheShotWindowsNewRow)
{
    SbTcpipFieldFiles step;
    // One value for each of the seven columns of row 1; the loop pairs them with the parameter
    // names by position, so both lists must keep the same order.
    const int given[] = {1, 120, 2, 5, 1001, 1060, 3};
    StepParameterList flow{{"NumberOfRows", "3"}};
    for (int column = 0;
         const char* name : {"FromChannel1", "ToChannel1", "ChannelIncrement1", "ReceiverLine1",
                             "FromReceiver1", "ToReceiver1", "ReceiverIndex1"})
        flow.push_back({name, QString::number(given[column++])});
    ASSERT_TRUE(step.SetParameters(flow));
    EXPECT_EQ(step.SpreadRowCount(), 3);
    EXPECT_EQ(step.SpreadRow(0), (std::array<int, 7>{1, 120, 2, 5, 1001, 1060, 3}));
    // The flow announces three rows but describes one. The others must be filled with the default
    // row, or the columns would have different lengths and reading row 2 would go out of range.
    EXPECT_EQ(step.SpreadRow(2), (std::array<int, 7>{1, 1000, 1, 1, 1, 1000, 1}));
}

TEST(TcpipFieldFiles, KeepsTheGeometryFlagsAsThePortsFlagsInAFlow)
{
    RecordingConsole console;
    SbTcpipFieldFiles step;
    // Defaults have to be set first, so that a port found in use afterwards owes it to the flow's
    // parameters.
    ASSERT_TRUE(step.SetDefaults(&console, {}));
    EXPECT_FALSE(step.SourcePort.InUse);
    ASSERT_TRUE(step.SetParameters({{"ApplyVSPGeometry", true, ParameterType::Boolean},
                                    {"FromChannel2", 7, ParameterType::Integer},
                                    {"FromChannel1", 3, ParameterType::Integer}}));
    // There is no separate state for the geometry choice: the flag switches the ports on. VSP
    // geometry needs the source as well, so one flag sets two ports and leaves the surface
    // receiver port alone.
    EXPECT_TRUE(step.VspPort.InUse);
    EXPECT_TRUE(step.SourcePort.InUse);
    EXPECT_FALSE(step.ReceiverPort.InUse);
    EXPECT_TRUE(step.AcceptsAuxiliaryStep(309));
    EXPECT_TRUE(step.AcceptsAuxiliaryStep(2206));
    EXPECT_FALSE(step.AcceptsAuxiliaryStep(302));
    // Rows follow the flow's order, whatever their numbers.
    EXPECT_EQ(step.FromChannel, (std::vector<int>{7, 3}));

    // Writing the parameters goes the other way and must rebuild the flag from the ports,
    // otherwise the geometry choice would be lost when a flow is saved and read again.
    StepParameterList written;
    step.GetParameters(written);
    const auto flag = std::ranges::find(written, QString("ApplyVSPGeometry"), &StepParameter::Name);
    ASSERT_NE(flag, written.end());
    EXPECT_TRUE(flag->Value.toBool());
}

namespace {

/// The interrogator's settings in the installation, for one test.
struct InterrogatorSettings
{
    explicit InterrogatorSettings(const QString& address, quint16 port = 6000)
    {
        // The step reads its interrogator from the application's stored settings and not from its
        // own parameters. The values are written on construction and removed on destruction, so
        // the object has to stay alive until the job has run.
        QSettings settings;
        settings.beginGroup("Interrogator");
        settings.setValue("Host", address);
        settings.setValue("Port", port);
        settings.setValue("AccessText", "s3cret-Access");
    }
    ~InterrogatorSettings() { QSettings().remove("Interrogator"); }
};

/// A loopback port on which nothing listens, as far as the system can tell.
quint16 UnusedPort()
{
    // Port 0 lets the system choose a free port. The probe closes when it leaves this scope, after
    // the number has been read, and the port is then unused until some other program takes it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QByteArray DataBlock(int count)
{
    QByteArray block = QString("DATA %1\n").arg(count).toLatin1();
    // A block is a text line with the sample count, followed by 2 bytes for each sample. The
    // length 2 is given explicitly because the second byte is zero, at which a plain C string
    // would end.
    for (int sample = 0; sample < count; ++sample)
        block += QByteArray::fromRawData("\x01\x00", 2);
    return block;
}

/// Records of three traces, channels 1 to 3 of field file 4, to place at shot 1/1001.
TestData InterrogatorRecords(int records = 2)
{
    // Each sample is the channel number plus its time in milliseconds, so sample 5 of channel 1
    // holds 1 + 5 = 6 and a value shows where it came from.
    TestData data =
        MakeGathers({.Records = records, .Traces = 3, .Samples = 20, .SampleInterval = 1},
                    [](const TraceHeaderValues& header, double time) { return header.Channel + time; });
    data.Change([](SeismicTrace& trace) { trace.Header.FieldFile = 4; });
    return data;
}

// Gives the flow one source and two receiver points in fixed-column SPS text. Receiver 1001 lies
// 12.3 m north of the source and receiver 1002 lies 100 m east of it, which makes offsets and
// azimuths easy to work out by hand.
void LinkPoints(FieldJob& job)
{
    // The field widths add up to the 80 columns of an SPS record, so changing one width shifts all
    // the fields behind it. The 12 among the constants is the datum that the placed trace later
    // shows.
    const auto points = [](char kind, int line, int point, double easting, double northing) {
        return QString::asprintf("H00 SPS format version num.     SPS V2.1\n"
                                 "%c%16d%8d%1d%2s%4d%4.1f%4d%2d%4.1f%9.1f%10.1f%6.1f%3d%6d\n",
                                 kind, line, point, 1, "", 0, 2.5, 12, 0, 0.0, easting, northing, 30.0, 1,
                                 120000)
            .toLatin1();
    };
    QByteArray receivers = points('R', 5, 1001, 500000, 6500012.3);
    // The heading line is 41 bytes long with its line end. It is cut from the second block so that
    // the file has one heading followed by two receiver records.
    receivers += points('R', 5, 1002, 500100, 6500000).mid(41);
    job.Flow
        .Link<SbSourceSPS>(
            {{"FileName", job.Project.Write("Survey/line.s", points('S', 1, 1001, 500000, 6500000))}})
        .Link<SbReceiverSPS>({{"FileName", job.Project.Write("Survey/line.r", receivers)}});
}

Settings InterrogatorStep(const Settings& more = {})
{
    Settings settings{{"IsSilixaInput", true}, {"ApplySurfaceGeometry", true},
                      {"SourceLine", 1},       {"SourceLocation", 1001},
                      {"NumberOfRows", 1},     {"FromChannel1", 1},
                      {"ToChannel1", 2},       {"ChannelIncrement1", 1},
                      {"ReceiverLine1", 5},    {"FromReceiver1", 1001},
                      {"ToReceiver1", 0},      {"ReceiverIndex1", 1}};
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

} // namespace

TEST(TcpipFieldFiles, StartsTheInterrogatorOnceAndPlacesTheTraces)
{
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        const QString address = "127.0.0.1";
        // The geometry line gives the length in metres, the channel spacing in millimetres, the
        // record length in seconds and the samples per second. So there are 1000 / 1 + 1 = 1001
        // channels, 2 * 2000 = 4000 samples and an interval of 1000 / 2000 = 0.5 ms.
        InterrogatorServer interrogator(address, "GEOMETRY 1000 1000 2 2000\n",
                                        "STATE 9\nCODE 5\n" + DataBlock(4000) + DataBlock(10));
        const InterrogatorSettings installation(address, interrogator.Port());
        FieldJob job;
        job.Input(InterrogatorRecords()).Then<SbTcpipFieldFiles>(InterrogatorStep());
        LinkPoints(job);
        const JobOutput output = job.Collect(threads);
        ASSERT_EQ(output.Result, JobResult::Completed) << output.Console;
        ASSERT_EQ(output.Records.size(), 2U);
        // The description takes its sizes from the interrogator, not from the input of 3 traces
        // with 20 samples.
        const DatasetDescription& dataset = output.Description;
        EXPECT_EQ(dataset.TracesPerRecord, 1001);
        EXPECT_FLOAT_EQ(dataset.SampleInterval, 0.5F);
        EXPECT_EQ(dataset.SamplesPerTrace, 4000);
        EXPECT_FLOAT_EQ(dataset.SamplesPerTrace * dataset.SampleInterval, 2000);
        // Channel 3 lies beyond the spread row.
        ASSERT_EQ(output.Records[0].TraceCount(), 2);
        const SeismicTrace& trace = output.Records[0][0];
        EXPECT_EQ(trace.Header.ReceiverLine, 5);
        EXPECT_EQ(trace.Header.ReceiverLocation, 1001);
        EXPECT_EQ(trace.Header.SourceNorthing, 6500000);
        EXPECT_NEAR(trace.Header.ReceiverNorthing, 6500012.3, 1e-6);
        // Source and receiver share the same easting, so the offset is just the difference in
        // northing. The northing is written with one decimal, which is why 12.3 survives the text
        // file.
        EXPECT_NEAR(trace.Header.Offset, 12.3, 1e-6);
        // This receiver is due north of the source and gives 270, while the second one, due east,
        // gives 0. The angle thus runs clockwise from east and not from north.
        EXPECT_EQ(trace.Header.Azimuth, 270);
        EXPECT_EQ(trace.Header.Cmp, 2002);
        EXPECT_EQ(trace.Header.CmpLine, 3);
        EXPECT_EQ(trace.Header.ReceiverDatum, 12);
        EXPECT_EQ(trace.SampleCount(), 4000);
        // The input samples keep their index and are not resampled to the new interval: sample 5
        // still holds 6. From sample 20 on the trace is padded, so the last of the 4,000 is zero.
        EXPECT_EQ(trace.Samples()[5], 1 + 5);
        EXPECT_EQ(trace.Samples()[3999], 0);
        EXPECT_EQ(output.Records[0][1].Header.Azimuth, 0); // 100 m east
        // Channel 3 of each of the two records has no spread row. These traces are dropped and
        // reported by count.
        EXPECT_THAT(output.Console, HasSubstr("2 traces found no place in the spread table"));
        EXPECT_THAT(output.Console, Not(HasSubstr("s3cret")));
        // Four workers must share one interrogator. A second start would show up here as another
        // connection and below as repeated commands.
        EXPECT_EQ(interrogator.Connections(), 1);
        // The order is part of the protocol: access text, then mode, then start, with the stop
        // sent at the end of the job. The list is read once the connection has closed, or the
        // final STOP might not have arrived yet.
        EXPECT_EQ(interrogator.ReceivedOnceClosed(),
                  QStringList({"ACCESS s3cret-Access", "MODE ACOUSTIC", "START", "STOP"}));
    }
}

TEST(TcpipFieldFiles, RunsWithoutAnInterrogatorThatCannotBeMade)
{
    // The first line has a channel spacing of 0, the second is 1,200 bytes long without meaning,
    // and the empty one stands for no server at all.
    const QByteArray cases[] = {
        "GEOMETRY 1000 0 2 2000\n", QByteArray(1200, 'G') + "\n",
        "", // no interrogator listens
    };
    for (const QByteArray& geometry : cases) {
        SCOPED_TRACE(geometry.left(40).toStdString());
        const QString address = "127.0.0.1";
        std::optional<InterrogatorServer> interrogator;
        if (!geometry.isEmpty())
            interrogator.emplace(address, geometry, "");
        // The installation needs a port in either case; where no interrogator is made, the step
        // gets one that refuses the connection.
        const InterrogatorSettings installation(address, interrogator ? interrogator->Port() : UnusedPort());
        FieldJob job;
        job.Input(InterrogatorRecords(1))
            .Then<SbTcpipFieldFiles>(InterrogatorStep({{"GeoresourceTimeout", 3000}}));
        LinkPoints(job);
        const JobOutput output = job.Collect();
        ASSERT_EQ(output.Result, JobResult::Completed) << output.Console;
        EXPECT_THAT(output.Console, HasSubstr("the interrogator could not be started"));
        // The job goes on without the interrogator: the geometry of the linked points is still
        // applied, and the dataset keeps the 20 samples of its input instead of taking 4,000.
        EXPECT_EQ(output.Records[0].TraceCount(), 2);
        EXPECT_EQ(output.Description.SamplesPerTrace, 20);
    }
}

TEST(Interrogator, RefusesWhatTheProtocolDoesNotAllow)
{
    // The limits are tested from both sides where they have one: a block of 1,048,576 samples is
    // accepted and one more is refused. The oversized geometry is well formed and each value is
    // positive, so it must be refused for the product alone.
    const std::pair<QByteArray, bool> cases[] = {
        {"GEOMETRY 1000 1000 2 2000", true},
        {"CODE -3", true},
        {"STATE 6", true},
        {"DATA 1048576", true},
        {"DATA 1048577", false},
        {"DATA 0", false},
        {"GEOMETRY 1000 -1 2 2000", false},
        // A million channels of a million samples each
        {"GEOMETRY 100000 100 100 10000", false},
        {"GEOMETRY 1000 1000 2", false},
        {"CODE x", false},
        {QByteArray(1001, 'C'), false},
        {"HELLO", false},
    };
    for (const auto& [line, valid] : cases) {
        SCOPED_TRACE(line.left(40).toStdString());
        QString problem;
        EXPECT_EQ(iDAS::ParseLine(line, &problem).has_value(), valid) << problem.toStdString();
    }
    // 100,000 m at 100 mm spacing give 100,000 / 0.1 + 1 = 1,000,001 channels, and 100 s at 10,000
    // samples a second give 1,000,000 samples. The message states these derived counts and not the
    // four fields of the line.
    QString problem;
    iDAS::ParseLine("GEOMETRY 100000 100 100 10000", &problem);
    EXPECT_THAT(problem.toStdString(),
                HasSubstr("the 1000001 channels and 1000000 samples of the interrogator's "
                          "geometry make a record"));
    EXPECT_THAT(problem.toStdString(), HasSubstr("beyond the limit of 2048 MiB for one record"));
    const InterrogatorGeometry geometry = iDAS::ParseLine("GEOMETRY 1000 1000 2 2000")->Geometry;
    EXPECT_EQ(geometry.Channels(), 1001);
    // The resolution of 1000 is in millimetres and comes out as 1 m.
    EXPECT_EQ(SpatialResolutionToMetres(geometry.Resolution), 1);
}

TEST(TcpipFieldFiles, RefusesAnInterrogatorModeThatCannotPlaceTraces)
{
    // The first case turns off the sole geometry that the base settings choose. The second asks
    // for VSP geometry as well, for which the flow has no linked record, since LinkPoints supplies
    // surface points.
    const std::pair<Settings, const char*> cases[] = {
        {InterrogatorStep({{"ApplySurfaceGeometry", false}}), "ApplySurfaceGeometry or ApplyVSPGeometry"},
        {InterrogatorStep({{"ApplyVSPGeometry", true}}),
         "VSP Geometry requires a VPS Downhole Receiver record"},
    };
    for (const auto& [settings, message] : cases) {
        SCOPED_TRACE(message);
        // An unreachable interrogator alone lets a job complete, as the test before shows, so the
        // failures here come from the mode.
        const InterrogatorSettings installation("127.0.0.1", UnusedPort());
        FieldJob job;
        job.Input(InterrogatorRecords(1)).Then<SbTcpipFieldFiles>(settings);
        LinkPoints(job);
        const JobOutput output = job.Collect();
        EXPECT_EQ(output.Result, JobResult::Failed);
        EXPECT_THAT(output.Console, HasSubstr(message));
    }
    // The step heads this flow, so there are no incoming traces on which interrogator mode could
    // work.
    FieldJob heading;
    heading.NewFlow().Then<SbTcpipFieldFiles>(InterrogatorStep());
    const JobOutput output = heading.Collect();
    EXPECT_EQ(output.Result, JobResult::Failed);
    EXPECT_THAT(output.Console, HasSubstr("in interrogator mode it must follow a step"));
}

// ---- Dialogs ----------------------------------------------------------------------------------------

TEST(TcpipFieldFilesDialog, ShowsTheStepAndChangesOnOk)
{
    FieldJob job;
    SbTcpipFieldFiles step;
    step.SetDefaults(&job.Console, {});
    step.SetProject(job.Project.Get());
    QStringList added;
    // Counts the requests to add nodes that the step sends when the dialog is accepted; the labels
    // tell which points the chosen geometry needs.
    QObject::connect(&step, &SbProcessingStep::AddAuxiliaryFile,
                     [&](SbProcessingStep*, QString& label) { added << label; });
    // The first function opens the dialog and blocks until it closes; the second works it
    // meanwhile. The dialog therefore has to be closed from inside the second, here with Ok.
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [&](const Driver& dialog) {
                                  SavePicture(dialog.Window(), "tcpip-field-files");
                                  EXPECT_TRUE(dialog.IsChecked("InputGeoresource"));
                                  EXPECT_FALSE(dialog.IsChecked("ApplySurfaceGeometry"));
                                  EXPECT_FALSE(dialog.IsEnabled("ApplySurfaceGeometry"));
                                  EXPECT_FALSE(dialog.IsEnabled("SampleIntervalVal"));
                                  EXPECT_EQ(dialog.Text("SampleIntervalVal"), "0.1");
                                  EXPECT_FALSE(dialog.IsEnabled("ExtendedCorrelation"));
                                  dialog.Click("InputSilixa");
                                  EXPECT_TRUE(dialog.IsEnabled("ApplySurfaceGeometry"));
                                  dialog.Click("ApplySurfaceGeometry");
                                  dialog.Type("WaterVelocity", "1500.5");
                                  dialog.Click("OverwriteGeosource");
                                  EXPECT_TRUE(dialog.IsEnabled("Continuous"));
                                  // The index field depends on two switches in turn: overwriting
                                  // makes Continuous available, and only ticking that opens the
                                  // index.
                                  EXPECT_FALSE(dialog.IsEnabled("IncrementalIndexVal"));
                                  dialog.Click("Continuous");
                                  EXPECT_TRUE(dialog.IsEnabled("IncrementalIndexVal"));
                                  // Nothing changes before Ok.
                                  EXPECT_FALSE(step.IsSilixaInput);
                                  EXPECT_FALSE(step.ReceiverPort.InUse);
                                  dialog.Click("Ok");
                              }));
    EXPECT_TRUE(step.IsSilixaInput);
    EXPECT_FALSE(step.IsGeoresourceInput);
    EXPECT_TRUE(step.ReceiverPort.InUse);
    EXPECT_TRUE(step.SourcePort.InUse);
    EXPECT_FLOAT_EQ(step.GeoresourceWaterVelocity, 1500.5F);
    EXPECT_TRUE(step.GeoresourceContinuous);
    // The flow editor is asked for the receiver and the source nodes.
    EXPECT_THAT(added, testing::UnorderedElementsAre("SPS Receiver Locations", "SPS Source Locations"));

    // Opening the dialog again shows that the ports are translated back into the geometry boxes.
    // Cancel must then discard the changed input choice.
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [&](const Driver& dialog) {
                                  EXPECT_TRUE(dialog.IsChecked("ApplySurfaceGeometry"));
                                  EXPECT_FALSE(dialog.IsChecked("ApplyVSPGeometry"));
                                  dialog.Click("InputGeoresource");
                                  dialog.Click("Cancel");
                              }));
    EXPECT_TRUE(step.IsSilixaInput);
}

TEST(TcpipFieldFilesDialog, TheShotWindowStoresTheSpreadOnlyWhenSaved)
{
    // The window works on the step by reference, but in two ways: the number of rows reaches the
    // step as soon as it is edited, while the cells wait for SaveSpread.
    SbTcpipFieldFiles step;
    SbSilixaShotNumberDlg shots(step);
    auto& rows = *shots.findChild<QLineEdit*>("NumberOfRows");
    auto& table = *shots.findChild<QTableWidget*>("Table");
    rows.setText("3");
    // QLineEdit::setText does not emit the signals of a user's edit, so the slot is called
    // directly here and in the steps below.
    shots.on_NumberOfRows_edited();
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(step.SpreadRowCount(), 3);
    EXPECT_EQ(table.item(2, 1)->text(), "1000");
    rows.setText("2");
    shots.on_NumberOfRows_edited();
    EXPECT_EQ(step.SpreadRowCount(), 2);
    EXPECT_EQ(table.rowCount(), 2);
    SavePicture(shots, "silixa-shot-number");

    // Column 4 is the first receiver of a row. After Cancel the step must still hold the default 1
    // there, although the table showed 2001.
    table.item(1, 4)->setText("2001");
    shots.on_Cancel_clicked();
    EXPECT_EQ(step.SpreadRow(1)[4], 1);
    // The cell is typed in again, so the check of saving does not depend on what Cancel leaves in
    // the table.
    table.item(1, 4)->setText("2001");
    shots.on_SaveSpread_clicked();
    EXPECT_EQ(step.SpreadRow(1)[4], 2001);
    shots.findChild<QLineEdit*>("SourceLocation")->setText("1234");
    shots.on_SourceLocation_edited();
    EXPECT_EQ(step.SourceLocation, 1234);
}

// A sample format beyond the SEG-Y codes, or a reversed first-arrival window, is refused before the step
// connects; the same rows at sound values run against the server.
TEST(TcpipFieldFiles, ValuesThatMeanNothingAreRefusedBesideSoundOnes)
{
    const QString address = FreeServerAddress();
    const Settings overwrite{{"GeoresourceOverwiteParam", true}, {"GeoresourceNumberOfTracess", 3},
                             {"GeoresourceNumberOfAuxChan", 1},  {"GeoresourceNumberOfSamples", 10},
                             {"GeoresourceSampleInterval", 1},   {"GeoresourceAsciiLog", false}};
    // Takes the base list by value, so each case extends its own copy. The order is server values,
    // base, then extras, and a later entry overrides an earlier one of the same name.
    const auto with = [&](Settings settings, const Settings& more) {
        settings.insert(settings.end(), more.begin(), more.end());
        return ServerSettings(address, settings);
    };
    const Settings window{{"GeoresourceUpperLimit", 40}, {"GeoresourceLowerLimit", 41}};
    // Each case pairs a refused value with a sound one that differs in that setting alone, so the
    // refusal can be traced to the value and not to the rest of the setup.
    const struct
    {
        Settings Refused;
        const char* Says;
        Settings Sound;
    } cases[] = {
        {with(overwrite, {{"GeoresourceSampleFormat", 9}}),
         "GeoresourceSampleFormat must be from 1 to 5, not 9.",
         with(overwrite, {{"GeoresourceSampleFormat", 5}})},
        {with(window, {{"GeoresourceWindowSize", -20}, {"GeoresourceAsciiLog", false}}),
         "GeoresourceWindowSize must be at least 0, not -20.",
         with(window, {{"GeoresourceWindowSize", 0}, {"GeoresourceAsciiLog", false}})},
        {with({{"NumberOfRows", -1}}, {{"GeoresourceAsciiLog", false}}),
         "NumberOfRows must be from 0 to 16777216, not -1.",
         with({{"NumberOfRows", 0}}, {{"GeoresourceAsciiLog", false}})},
    };
    for (const auto& [refused, says, sound] : cases) {
        SCOPED_TRACE(says);
        // The servers for this case are made further down, so nothing listens while the refused
        // job runs. The expected message can then come only from the check of the values.
        FieldJob refusedJob;
        refusedJob.NewFlow().Then<SbTcpipFieldFiles>(refused);
        const JobOutput failed = refusedJob.Collect();
        EXPECT_EQ(failed.Result, JobResult::Failed);
        EXPECT_THAT(failed.Console, HasSubstr(says));
        EXPECT_THAT(failed.Console, Not(HasSubstr("TCP Socket is connected")));

        // These servers live until the end of the loop body, which leaves the address free again
        // for the refused job of the next case.
        ScratchFolder downloads;
        ServeLine(downloads, {101});
        LineServer lines(address, ShotScript(1));
        DownloadServer http(address, downloads);
        ASSERT_TRUE(lines.IsListening() && http.IsListening());
        FieldJob soundJob;
        soundJob.NewFlow().Then<SbTcpipFieldFiles>(sound);
        const JobOutput output = soundJob.Collect();
        ASSERT_EQ(output.Result, JobResult::Completed) << output.Console;
        EXPECT_EQ(FieldFiles(output), (std::vector<int>{1}));
    }
}

// The feed's own readings of a short time-out, a negative delay and a negative count of shots to skip run,
// and the job says how each was read.
TEST(TcpipFieldFiles, ClampedWaitsAndCountsAreWarnedOf)
{
    const QString address = FreeServerAddress();
    ScratchFolder downloads;
    ServeLine(downloads, {101, 102});
    LineServer lines(address, ShotScript(2));
    DownloadServer http(address, downloads);
    ASSERT_TRUE(lines.IsListening() && http.IsListening());
    // The three values follow the defaults of ServerSettings in the list and replace them. They
    // are corrected with a warning rather than refused, so the job must still complete.
    FieldJob job;
    job.NewFlow().Then<SbTcpipFieldFiles>(ServerSettings(address, {{"GeoresourceTimeout", 100},
                                                                   {"GeoresourceDelay", -5},
                                                                   {"GeoresourceShotsToSkip", -1},
                                                                   {"GeoresourceAsciiLog", false}}));
    const JobOutput output = job.Collect();
    ASSERT_EQ(output.Result, JobResult::Completed) << output.Console;
    // A skip count of -1 read as 0 still discards shot 100, so the records begin with shot 101,
    // just as with an explicit 0.
    EXPECT_EQ(FieldFiles(output), (std::vector<int>{1, 2}));
    EXPECT_THAT(output.Console, HasSubstr("GeoresourceTimeout 100 ms is taken as 3000 ms."));
    EXPECT_THAT(output.Console, HasSubstr("GeoresourceDelay -5 ms is taken as 0."));
    EXPECT_THAT(output.Console,
                HasSubstr("GeoresourceShotsToSkip -1 is taken as 0; the first shot line is discarded."));
    EXPECT_THAT(output.Console, Not(HasSubstr("Error: ")));
}

// A spread row whose channels run backwards holds no channel, and is refused before the interrogator is
// started; a row of one channel places that channel.
TEST(TcpipFieldFiles, ASpreadRowRunningBackwardsIsRefusedBesideASoundOne)
{
    const QString address = "127.0.0.1";
    InterrogatorServer interrogator(address, "GEOMETRY 1000 1000 2 2000\n",
                                    "STATE 9\nCODE 5\n" + DataBlock(4000) + DataBlock(10));
    const InterrogatorSettings installation(address, interrogator.Port());
    // Runs one job with a single record against the shared interrogator; the given values override
    // the spread row of the base settings.
    const auto run = [&](const Settings& row) {
        FieldJob job;
        job.Input(InterrogatorRecords(1)).Then<SbTcpipFieldFiles>(InterrogatorStep(row));
        LinkPoints(job);
        return job.Collect();
    };
    const JobOutput refused = run({{"FromChannel1", 3}, {"ToChannel1", 2}});
    EXPECT_EQ(refused.Result, JobResult::Failed);
    EXPECT_THAT(refused.Console, HasSubstr("FromChannel1 must be at most ToChannel1, at 2, not 3."));
    // This has to be checked before the next run, which does connect. Zero connections show that
    // the row was refused ahead of the interrogator's start.
    EXPECT_EQ(interrogator.Connections(), 0);

    const JobOutput sound = run({{"FromChannel1", 2}, {"ToChannel1", 2}});
    ASSERT_EQ(sound.Result, JobResult::Completed) << sound.Console;
    ASSERT_EQ(sound.Records.at(0).TraceCount(), 1);
    EXPECT_EQ(sound.Records[0][0].Header.Channel, 2);
    // Channel 2 is now the first channel of its row, 0 steps in, and so takes the first receiver,
    // 1001. In the base row, which starts at channel 1, it would be at 1002.
    EXPECT_EQ(sound.Records[0][0].Header.ReceiverLocation, 1001);
    EXPECT_THAT(sound.Console, Not(HasSubstr("is taken as 1")));

    // A channel step below 1 is a step of 1, as the spread table says, and the job hears of it.
    const JobOutput clamped = run({{"ChannelIncrement1", 0}});
    ASSERT_EQ(clamped.Result, JobResult::Completed) << clamped.Console;
    EXPECT_THAT(clamped.Console, HasSubstr("ChannelIncrement1 0 is taken as 1."));
    ASSERT_EQ(clamped.Records.at(0).TraceCount(), 2);
    // Channel 2 lies (2 - 1) / 1 = 1 step into the row and lands on 1001 + 1 = 1002. The step has
    // to be raised to 1 before this division, as a step of 0 would divide by zero.
    EXPECT_EQ(clamped.Records[0][1].Header.ReceiverLocation, 1002);
}
