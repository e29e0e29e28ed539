#include "steps/fieldinput/SbTcpipFieldFiles.h"

#include "project/KajProject.h"
#include "steps/fieldinput/ServerLineFeed.h"
#include "voklib/fieldformats/SegdData.h"
#include "voklib/interrogator/Interrogator.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimer>

#include <thread>

using namespace std::chrono_literals;

const StepInfo SbTcpipFieldFiles::Info{
    .Code = 1323,
    .Title = "TCPIP Input Field Data",
    .Help = "SeismicDataSteps.html#TCPIPDataInput",
    .Summary = "Turns the shots that an acquisition server announces into records while it records, or "
               "gives the traces of an interrogator's acquisition their geometry from SPS or VSP points.",
    .MultiThread = true,
    .Links = RequiredLinks::Output,
    .WritesFiles = true,
};

const QStringList SbTcpipFieldFiles::SpreadColumnTitles{
    "From Channel", "To Channel", "Channel Inc", "Rcv Line", "From Rcv", "To Rcv", "Rcv Index"};

namespace {

constexpr std::array<int, SbTcpipFieldFiles::SpreadColumnCount> DefaultSpreadRow{1, 1000, 1, 1, 1, 1000, 1};
/// Records that the first description promises; a live feed raises it as records go out.
constexpr int InitialRecordTotal = 20;
constexpr int ShortestTimeout = 3000; ///< ms

template <class Enum>
QString EnumName(int value, const char* unknown)
{
    const char* name = QMetaEnum::fromType<Enum>().valueToKey(value);
    return name ? QString(name) : QString(unknown);
}

/// Sleeps for `wait`, in looks that a stop ends.
void SleepUnlessEnding(std::chrono::milliseconds wait, const std::function<bool()>& ending)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!ending() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(
            ServerLineFeed::LookInterval, deadline - std::chrono::steady_clock::now()));
}

} // namespace

/// What the step and its copies share in a job with an acquisition server. Only the worker whose turn it
/// is takes lines and changes the counts.
struct ServerFeedJob
{
    std::unique_ptr<ServerLineFeed> Feed;
    int LineId = 0;
    ServerLineHeader Header;
    int Timeout = ShortestTimeout; ///< ms
    int LineCounter = 1;
    int Skipped = 0;
    bool SkippingDone = false;
    /// A stop line or the lost connection ends the input for every record after it.
    bool Ended = false;
    std::mutex LogMutex;
    std::unique_ptr<QFile> Log;
};

/// What the step and its copies share in a job beside an interrogator. The interrogator's thread calls
/// the notifications, which touch only the counters.
struct InterrogatorJob : iDASEventListener, iDASDataReceiver
{
    std::unique_ptr<iDAS> Client;
    bool Tried = false;
    // The acquisition's shape, from the interrogator.
    int Channels = 0;
    double SamplingFrequency = 0; ///< Hz
    int SamplesPerRecord = 0;
    std::atomic<int> DroppedTraces = 0;
    std::atomic<int> StreamState = 0, LastStreamCode = 0, DeliveredSamples = 0, StreamFlag = 0;
    /// Code of a block that did not fit into the record.
    static constexpr int Overrun = -111;

    void OnCode(int code) override { LastStreamCode = code; }
    void OnState(int state) override
    {
        StreamState = state;
        if (state == 6 || state == 9) {
            DeliveredSamples = 0;
            StreamFlag = state == 9 ? 1 : 0;
        }
    }
    void OnData(std::span<const qint16> samples) override
    {
        StreamFlag = 0;
        const int count = static_cast<int>(samples.size());
        if (DeliveredSamples + count <= SamplesPerRecord)
            DeliveredSamples += count;
        else
            LastStreamCode = Overrun;
    }
};

SbTcpipFieldFiles::SbTcpipFieldFiles() : SbProcessingStep(Info) {}

void SbTcpipFieldFiles::Describe(ParameterTable& table)
{
    table.AddPort(SourcePort);
    table.Add("ApplySurfaceGeometry", ReceiverPort,
              "interrogator mode: place receivers by the SPS receivers");
    table.Add("ApplyVSPGeometry", VspPort, "interrogator mode: place receivers by the VSP downhole points");
    table.Add("TCPIP_Address", TCPIP_Address,
              "host of the acquisition server: lines on TCP port 50051, downloads on HTTP port 8000");
    table.Add("GeoresourceOverwiteParam", GeoresourceOverwiteParam,
              "take the dataset parameters below rather than the server's line header");
    table.Add("GeoresourceSampleFormat", GeoresourceSampleFormat, "SEG-Y sample format code of the dataset")
        .Between(1, 5)
        .CheckedIf(!IsSilixaInput && GeoresourceOverwiteParam,
                   "with GeoresourceOverwiteParam on and IsSilixaInput off");
    table.Add("GeoresourceSampleInterval", GeoresourceSampleInterval, "sample interval, ms")
        .Above(0)
        .AtMost(ParameterTable::MostSampleInterval)
        .CheckedIf(!IsSilixaInput && GeoresourceOverwiteParam,
                   "with GeoresourceOverwiteParam on and IsSilixaInput off");
    table.Add("GeoresourceNumberOfSamples", GeoresourceNumberOfSamples, "samples per trace")
        .Count()
        .AtLeast(1)
        .CheckedIf(!IsSilixaInput && GeoresourceOverwiteParam,
                   "with GeoresourceOverwiteParam on and IsSilixaInput off");
    table.Add("GeoresourceNumberOfTracess", GeoresourceNumberOfTracess, "data traces per shot")
        .Count()
        .AtLeast(1)
        .CheckedIf(!IsSilixaInput && GeoresourceOverwiteParam,
                   "with GeoresourceOverwiteParam on and IsSilixaInput off");
    table.Add("GeoresourceDismissAuxChan", GeoresourceDismissAuxChan, "auxiliary traces are not passed on");
    table
        .Add("GeoresourceContinuous", GeoresourceContinuous,
             "a stop line ends the acquisition line, not the job")
        .As(ParameterType::Integer);
    table.Add("GeoresourceIncrementalIndex", GeoresourceIncrementalIndex,
              "first acquisition line number of continuous recording");
    table.Add("GeoresourceNumberOfAuxChan", GeoresourceNumberOfAuxChan, "auxiliary traces per shot")
        .Count()
        .AtLeast(0)
        .CheckedIf(!IsSilixaInput && GeoresourceOverwiteParam,
                   "with GeoresourceOverwiteParam on and IsSilixaInput off");
    table
        .Add("GeoresourceMoveOnifSkipped", GeoresourceMoveOnifSkipped,
             "a shot that the server does not have is skipped with a warning")
        .As(ParameterType::Integer);
    table.Add("GeoresourceTimeout", GeoresourceTimeout,
              "time-out of connection and downloads, ms; at least 3000");
    table.Add("GeoresourceShotsToSkip", GeoresourceShotsToSkip,
              "shot lines discarded at the start, besides the first");
    table.Add("GeoresourceDelay", GeoresourceDelay, "wait after the first discarded shot line, ms");
    table.Add("GeoresourceAsciiLog", GeoresourceAsciiLog, "write the ASCII log of the traces into Report");
    table.Add("GeoresourceUpperLimit", GeoresourceUpperLimit,
              "key that receives the first-arrival window's start");
    table.Add("GeoresourceLowerLimit", GeoresourceLowerLimit,
              "key that receives the first-arrival window's end");
    table
        .Add(
            "GeoresourceWaterVelocity", GeoresourceWaterVelocity,
            "average water-layer velocity, offset units per second; the window is the offset over a tenth of it")
        .Above(0)
        .CheckedIf(!IsSilixaInput && (GeoresourceUpperLimit != TraceHeaderKey::None ||
                                      GeoresourceLowerLimit != TraceHeaderKey::None),
                   "with IsSilixaInput off and a GeoresourceUpperLimit or GeoresourceLowerLimit key");
    table.Add("GeoresourceWindowSize", GeoresourceWindowSize, "first-arrival window; half of it is taken")
        .AtLeast(0)
        .CheckedIf(!IsSilixaInput && (GeoresourceUpperLimit != TraceHeaderKey::None ||
                                      GeoresourceLowerLimit != TraceHeaderKey::None),
                   "with IsSilixaInput off and a GeoresourceUpperLimit or GeoresourceLowerLimit key");
    table.Add("IsSilixaInput", IsSilixaInput, "interrogator mode");
    table.Add("IsGeoresourceInput", IsGeoresourceInput, "server mode, for the dialog; IsSilixaInput decides");
    table.Add("NumberOfRows", NumberOfRows, "rows of the spread table").Count().AtLeast(0);
    table.Add("FieldFileNumber", FieldFileNumber, "field file number of the next record");
    table.Add("SourceLine", SourceLine, "shot line number");
    table.Add("SourceLocation", SourceLocation, "shot location number");
    // A spread row that a flow leaves out is the shot window's new row.
    const auto spreadColumn = [&](const QString& pattern, std::vector<int>& column, int index,
                                  const QString& meaning) -> ParameterTable::Entry& {
        ParameterTable::Entry& entry =
            table.AddRows(pattern, column, meaning).LeftOut("NumberOfRows", DefaultSpreadRow[index]);
        if (index > 0)
            entry.Interleaved();
        return entry;
    };
    // A row whose channels run backwards holds no channel: every trace that it should place is dropped.
    spreadColumn("FromChannel%1", FromChannel, 0, "spread row: first channel")
        .AtMost("ToChannel%1")
        .CheckedIf(IsSilixaInput, "with IsSilixaInput on");
    spreadColumn("ToChannel%1", ToChannel, 1, "spread row: last channel");
    spreadColumn("ChannelIncrement%1", ChannelIncrement, 2, "spread row: channel step; below 1 counts as 1");
    spreadColumn("ReceiverLine%1", ReceiverLine, 3, "spread row: receiver line");
    spreadColumn("FromReceiver%1", FromReceiver, 4, "spread row: receiver location of the first channel");
    spreadColumn("ToReceiver%1", ToReceiver, 5,
                 "spread row: receiver location of the last channel; 0 derives it");
    spreadColumn("ReceiverIndex%1", ReceiverIndex, 6, "spread row: receiver index, kept");
    table.AfterReading([this] { SourcePort.InUse = ReceiverPort.InUse || VspPort.InUse; });
}

void SbTcpipFieldFiles::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    AddCardFileParameters(*this, {{309, "SourceSPS"}, {302, "ReceiverSPS"}, {2206, "DownholeReceiverSPS"}},
                          parameters);
}

void SbTcpipFieldFiles::SetSurfaceGeometry(bool on)
{
    ReceiverPort.InUse = on;
    SourcePort.InUse = ReceiverPort.InUse || VspPort.InUse;
}

void SbTcpipFieldFiles::SetVspGeometry(bool on)
{
    VspPort.InUse = on;
    SourcePort.InUse = ReceiverPort.InUse || VspPort.InUse;
}

// ---- Spread table ------------------------------------------------------------------------------------

std::vector<std::vector<int>*> SbTcpipFieldFiles::SpreadColumns()
{
    return {&FromChannel,  &ToChannel,  &ChannelIncrement, &ReceiverLine,
            &FromReceiver, &ToReceiver, &ReceiverIndex};
}

void SbTcpipFieldFiles::AppendDefaultSpreadRow()
{
    const std::vector<std::vector<int>*> columns = SpreadColumns();
    for (int column = 0; column < SpreadColumnCount; ++column)
        columns[column]->push_back(DefaultSpreadRow[column]);
}

void SbTcpipFieldFiles::RemoveLastSpreadRow()
{
    for (std::vector<int>* column : SpreadColumns())
        if (!column->empty())
            column->pop_back();
}

void SbTcpipFieldFiles::SetSpreadRowCount(int count)
{
    if (count == 0)
        return;
    count = std::max(count, 0);
    // Columns that a flow left uneven are evened out first.
    for (std::vector<int>* column : SpreadColumns())
        column->resize(std::min<std::size_t>(column->size(), FromChannel.size()));
    while (SpreadRowCount() > count)
        RemoveLastSpreadRow();
    while (SpreadRowCount() < count)
        AppendDefaultSpreadRow();
    NumberOfRows = count;
}

std::array<int, SbTcpipFieldFiles::SpreadColumnCount> SbTcpipFieldFiles::SpreadRow(int row) const
{
    const std::vector<int>* columns[] = {&FromChannel,  &ToChannel,  &ChannelIncrement, &ReceiverLine,
                                         &FromReceiver, &ToReceiver, &ReceiverIndex};
    std::array<int, SpreadColumnCount> values{};
    for (int column = 0; column < SpreadColumnCount; ++column)
        values[column] = row < std::ssize(*columns[column]) ? (*columns[column])[row] : 0;
    return values;
}

void SbTcpipFieldFiles::SetSpreadRow(int row, const std::array<int, SpreadColumnCount>& values)
{
    const std::vector<std::vector<int>*> columns = SpreadColumns();
    for (int column = 0; column < SpreadColumnCount; ++column) {
        if (std::ssize(*columns[column]) <= row)
            columns[column]->resize(row + 1);
        (*columns[column])[row] = values[column];
    }
}

void SbTcpipFieldFiles::ClearSpread()
{
    for (std::vector<int>* column : SpreadColumns())
        column->clear();
}

int SbTcpipFieldFiles::SpreadRowOf(int channel) const
{
    const std::size_t rows = std::min(FromChannel.size(), ToChannel.size());
    for (std::size_t row = 0; row < rows; ++row)
        if (FromChannel[row] <= channel && channel <= ToChannel[row])
            return static_cast<int>(row);
    return -1;
}

SpreadPosition SbTcpipFieldFiles::LocateReceiver(int row, int channel) const
{
    const std::array<int, SpreadColumnCount> values = SpreadRow(row);
    SpreadPosition place;
    place.Channel = channel;
    place.SourceLine = SourceLine;
    place.SourceLocation = SourceLocation;
    place.FromChannel = values[0];
    place.ToChannel = values[1];
    place.ChannelIncrement = std::max(values[2], 1);
    place.ChannelSteps = (place.ToChannel - place.FromChannel) / place.ChannelIncrement;
    place.ReceiverLine = values[3];
    place.FromReceiver = values[4];
    place.ToReceiver = values[5] != 0 ? values[5] : place.ChannelSteps + place.FromReceiver;
    if (place.ChannelSteps > 0)
        place.ReceiverIncrement = (place.ToReceiver - place.FromReceiver) / place.ChannelSteps;
    place.ReceiverLocation =
        ((channel - place.FromChannel) / place.ChannelIncrement) * place.ReceiverIncrement +
        place.FromReceiver;
    return place;
}

// ---- The job -----------------------------------------------------------------------------------------

bool SbTcpipFieldFiles::InitializeJob(SeismicRecord* input, SeismicRecord*)
{
    m_server = nullptr;
    m_interrogator = nullptr;
    return IsSilixaInput ? InitializeInterrogatorFeed(input)
                         : (input ? Refuse("it must begin its segment") : InitializeServerFeed());
}

bool SbTcpipFieldFiles::ProcessRecord()
{
    return IsSilixaInput ? ApplyInterrogatorGeometry() : ReadServerRecord();
}

int SbTcpipFieldFiles::TotalAfterRecord(int number, int total) const
{
    return !IsSilixaInput && number == total - InitialRecordTotal / 2 ? total + InitialRecordTotal : total;
}

void SbTcpipFieldFiles::PostModelessDialog()
{
    if (!IsCopy())
        emit PostStepModelessDialog(this);
}

void SbTcpipFieldFiles::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    if (!IsSilixaInput) {
        for (const TraceHeaderKey key : {FieldFile, Channel, SourceLine, SourceLocation, GatherIndex,
                                         GeoresourceUpperLimit, GeoresourceLowerLimit})
            if (key != None)
                keys.DeclareAddedKey(key);
        return;
    }
    for (const TraceHeaderKey key :
         {SourceLine,   SourceLocation,   SourceEasting,   SourceNorthing,   SourceElevation,   ShotDepth,
          ReceiverLine, ReceiverLocation, ReceiverEasting, ReceiverNorthing, ReceiverElevation, Cmp,
          CmpLine,      CmpLocation,      CmpEasting,      CmpNorthing,      CmpElevation,      Offset,
          Azimuth,      UpholeTime})
        keys.DeclareAddedKey(key);
    if (ApplyVSPGeometry()) {
        keys.DeclareAddedKey(VspMeasuredDepth);
        keys.DeclareAddedKey(ReceiverDepth);
    }
}

void SbTcpipFieldFiles::FinalizeJob()
{
    if (m_interrogator && !IsCopy()) {
        if (m_interrogator->Client) {
            m_interrogator->Client->Stop();
            m_interrogator->Client.reset();
        }
        if (const int dropped = m_interrogator->DroppedTraces.exchange(0); dropped > 0)
            Console()->Warning(
                QString("%1: %2 traces found no place in the spread table or the point cards and "
                        "were dropped")
                    .arg(GetName())
                    .arg(dropped),
                true);
    }
    if (m_server && !IsCopy()) {
        m_server->Feed.reset();
        if (m_server->Log) {
            const bool closed = m_server->Log->flush() && m_server->Log->error() == QFileDevice::NoError;
            m_server->Log->close();
            if (!closed)
                Fail(QString("The ASCII log %1 could not be written: %2")
                         .arg(Printable(m_server->Log->fileName()), m_server->Log->errorString()));
            m_server->Log.reset();
        }
    }
    m_server = nullptr;
    m_interrogator = nullptr;
    m_samples = {};
    SbProcessingStep::FinalizeJob();
}

// ---- Acquisition server ------------------------------------------------------------------------------

// The feed raises a short time-out to the least that a download needs; a wait or a count below 0 is none.
void SbTcpipFieldFiles::WarnOfServerClamps()
{
    if (GeoresourceTimeout < ShortestTimeout)
        WarnOnce(QString("%1: GeoresourceTimeout %2 ms is taken as %3 ms.")
                     .arg(GetName())
                     .arg(GeoresourceTimeout)
                     .arg(ShortestTimeout));
    if (GeoresourceDelay < 0)
        WarnOnce(QString("%1: GeoresourceDelay %2 ms is taken as 0.").arg(GetName()).arg(GeoresourceDelay));
    if (GeoresourceShotsToSkip < 0)
        WarnOnce(QString("%1: GeoresourceShotsToSkip %2 is taken as 0; the first shot line is discarded.")
                     .arg(GetName())
                     .arg(GeoresourceShotsToSkip));
}

bool SbTcpipFieldFiles::InitializeServerFeed()
{
    SetOutputRule(OutputRule::Shaped);
    ServerFeedJob& job = Shared<ServerFeedJob>();
    m_server = &job;
    if (IsCopy()) {
        DescribeServerData(job);
        return true;
    }
    if (!IsKnownKey(GeoresourceUpperLimit) || !IsKnownKey(GeoresourceLowerLimit))
        return Refuse("GeoresourceUpperLimit and GeoresourceLowerLimit must be header key codes");
    if (TCPIP_Address.trimmed().isEmpty())
        return Refuse("TCPIP_Address names no server");

    WarnOfServerClamps();
    job.Timeout = std::max(GeoresourceTimeout, ShortestTimeout);
    job.LineCounter = GeoresourceIncrementalIndex;
    job.Skipped = 0;
    job.SkippingDone = false;
    if (GeoresourceOverwiteParam)
        job.Header = {.DataTraces = GeoresourceNumberOfTracess,
                      .AuxiliaryTraces = GeoresourceNumberOfAuxChan,
                      .SampleInterval = GeoresourceSampleInterval,
                      .SamplesPerTrace = GeoresourceNumberOfSamples,
                      .SampleFormat = GeoresourceSampleFormat};
    if (const QString beyond = ShotBeyondBudget(job.Header, "the dataset parameters");
        GeoresourceOverwiteParam && !beyond.isEmpty())
        return Refuse(beyond);

    if (!ConnectToServer(job) || !AwaitLineStart(job))
        return false;
    if (!GeoresourceOverwiteParam) {
        const QUrl url = LineHeaderUrl(TCPIP_Address.trimmed(), job.LineId);
        QByteArray body;
        QString error;
        switch (Fetch(url, LongestLineHeaderReply, body, error)) {
        case DownloadState::Received: break;
        case DownloadState::Stopped: return false;
        case DownloadState::CutOff:
            return Fail(QString("Download failed from: %1: %2").arg(url.toString(), error));
        case DownloadState::Failed:
            return Fail(
                QString("Data request timed out on thread #%1\n%2").arg(ThreadIndex()).arg(url.toString()));
        default: return Fail(QString("Network error :: %1\n%2").arg(error, url.toString()));
        }
        QString problem;
        const std::optional<ServerLineHeader> header = ReadServerLineHeader(body, &problem);
        if (!header)
            return Refuse(problem);
        job.Header = *header;
    }
    DescribeServerData(job);
    return true;
}

bool SbTcpipFieldFiles::ConnectToServer(ServerFeedJob& job)
{
    job.Feed = std::make_unique<ServerLineFeed>(Console());
    QString problem;
    if (!job.Feed->Connect(
            TCPIP_Address.trimmed(), ServerLinePort, std::chrono::milliseconds(2 * job.Timeout),
            [this] { return IsJobEnding(); }, &problem)) {
        job.Feed.reset();
        return IsJobEnding() ? false : Fail(problem);
    }
    return true;
}

bool SbTcpipFieldFiles::AwaitLineStart(ServerFeedJob& job)
{
    const auto ending = [this] { return IsJobEnding(); };
    if (job.Feed->WaitForLine(std::chrono::hours(24 * 365), ending))
        Console()->Message(" >TCP Socket is listening...");
    // A line that does not start the job counts as 50 ms of waiting.
    for (int elapsed = 0;; elapsed += 50) {
        const ServerLineFeed::Taken taken = job.Feed->Next(ending);
        if (taken.Outcome == ServerLineFeed::Result::Stopped) {
            job.Feed.reset();
            return false;
        }
        if (taken.Outcome == ServerLineFeed::Result::Ended) {
            job.Feed.reset();
            return Fail(" >TCP Socket is disconnected before an acquisition line started");
        }
        const ServerLine& line = taken.Line;
        if (Console()->ShowsDebug())
            Console()->Debug(" >" + Printable(QString::fromLatin1(line.Text)));
        const bool starts = line.Type == ServerLine::Kind::Start ||
                            (GeoresourceOverwiteParam && line.Type == ServerLine::Kind::Shot);
        if (starts) {
            // A shot line that starts the job has the line id as its third field.
            job.LineId = line.LineId;
            return !GeoresourceAsciiLog || OpenAsciiLog(job);
        }
        if (elapsed + 50 > 10 * job.Timeout) {
            Console()->Message(" >TCP Socket Time Out!");
            job.Feed.reset();
            return FailJob();
        }
    }
}

bool SbTcpipFieldFiles::OpenAsciiLog(ServerFeedJob& job)
{
    const QString folder = Project() ? Project()->GetReportDirectory() : QString();
    const QDateTime now = QDateTime::currentDateTime();
    QRandomGenerator random(static_cast<quint32>(now.time().msec()));
    job.Log =
        std::make_unique<QFile>(QString("%1/Line_%2_UniqueID%3.Log")
                                    .arg(folder, now.toString("hhmmss"),
                                         QString::number(random.bounded(std::numeric_limits<int>::max()))));
    const QByteArray head = "KAJ ASCII Log File - Created on :" + now.toString(Qt::TextDate).toUtf8() +
                            "\nFFID CHAN YEAR JDAY HOUR MIN SEC\n"
                            "_________________________________________________________\n\n";
    if (folder.isEmpty() || !job.Log->open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate) ||
        job.Log->write(head) != head.size() || !job.Log->flush()) {
        job.Log.reset();
        return Fail("The ASCII Log file could not be opened!");
    }
    return true;
}

void SbTcpipFieldFiles::DescribeServerData(const ServerFeedJob& job)
{
    using enum TraceHeaderKey;
    auto data = std::make_shared<SeismicData>(DatasetDescription(), Console());
    data->HeaderKeys = TraceHeaderKeyMap();
    data->SortKeys = {FieldFile, Channel, None, None, RecordFlag::OnPrimary};
    data->Kind = DatasetKind::LiveFeed;
    data->TracesPerRecord =
        job.Header.DataTraces + (GeoresourceDismissAuxChan ? 0 : job.Header.AuxiliaryTraces);
    data->SampleFormatCode = static_cast<SampleFormat>(job.Header.SampleFormat);
    data->SampleInterval = job.Header.SampleInterval;
    data->Records = InitialRecordTotal;
    data->TotalTraces = InitialRecordTotal * data->TracesPerRecord;
    data->SetSamplesPerTrace(job.Header.SamplesPerTrace);
    SetOutputDataset(std::move(data));
}

SbTcpipFieldFiles::DownloadState SbTcpipFieldFiles::Fetch(const QUrl& url, qint64 longest, QByteArray& body,
                                                          QString& error)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    // Qt reads no further than its buffer holds; the body is taken out of it as it comes, and never more
    // than one byte beyond what it may hold, so a body that never ends cannot fill the memory.
    reply->setReadBufferSize(std::min<qint64>(longest + 1, qint64{1} << 20));
    QByteArray received;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (IsJobEnding())
            loop.quit();
    });
    const auto stated = [reply] { return reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(); };
    const auto tooLong = [&] { return received.size() > longest || stated() > longest; };
    const auto take = [&] {
        received += reply->read(longest + 1 - received.size());
        if (tooLong())
            loop.quit();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, take);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::errorOccurred, &loop,
                     [this](QNetworkReply::NetworkError code) { GeoSurveReplyError(code); });
    QTimer::singleShot(m_server->Timeout, &loop, &QEventLoop::quit);
    look.start(static_cast<int>(ServerLineFeed::LookInterval.count()));
    loop.exec();
    if (!tooLong())
        take();
    if (tooLong()) {
        error = stated() > longest
                    ? QString("its Content-Length of %1 bytes is more than the %2 bytes that it may hold")
                          .arg(stated())
                          .arg(longest)
                    : QString("its body was cut off after %1 bytes, more than the %2 bytes that it may hold")
                          .arg(received.size())
                          .arg(longest);
        QObject::disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
        return IsJobEnding() ? DownloadState::Stopped : DownloadState::CutOff;
    }
    if (!reply->isFinished()) {
        reply->abort();
        return IsJobEnding() ? DownloadState::Stopped : DownloadState::Failed;
    }
    body = std::move(received);
    return GeoSurveReplyFinished(*reply, body, error);
}

SbTcpipFieldFiles::DownloadState SbTcpipFieldFiles::GeoSurveReplyFinished(QNetworkReply& reply,
                                                                          QByteArray& body, QString& error)
{
    if (IsJobEnding()) {
        body.clear();
        return DownloadState::Stopped;
    }
    if (reply.error() != QNetworkReply::NoError) {
        body.clear();
        error = EnumName<QNetworkReply::NetworkError>(reply.error(), "UnknownNetworkError");
        return reply.error() == QNetworkReply::ContentNotFoundError ? DownloadState::NotFound
                                                                    : DownloadState::Error;
    }
    return DownloadState::Received;
}

void SbTcpipFieldFiles::GeoSurveReplyError(int code)
{
    Console()->Message(QString("HttpNetwork error %1:: %2")
                           .arg(code)
                           .arg(EnumName<QNetworkReply::NetworkError>(code, "UnknownNetworkError")));
}

bool SbTcpipFieldFiles::ReadServerRecord()
{
    // Lines are taken, and shots downloaded, in the records' order, at any number of workers.
    // After a stop no further shot is begun: the stop is the end of the input.
    if (!WaitForTurn() || IsJobEnding())
        return false;
    ServerFeedJob& job = *m_server;
    const auto ending = [this] { return IsJobEnding(); };
    const auto endInput = [&] {
        job.Ended = true;
        EndInput();
        return false;
    };
    if (job.Ended)
        return endInput();
    bool endOfLine = false;
    for (;;) {
        const ServerLineFeed::Taken taken = job.Feed ? job.Feed->Next(ending) : ServerLineFeed::Taken{};
        if (taken.Outcome == ServerLineFeed::Result::Stopped)
            return false;
        if (taken.Outcome == ServerLineFeed::Result::Ended)
            return endInput();
        const ServerLine& line = taken.Line;
        switch (line.Type) {
        case ServerLine::Kind::Stop:
            if (GeoresourceContinuous) {
                Console()->Message(QString(" >End of line %1").arg(job.LineCounter));
                ++job.LineCounter;
                endOfLine = true;
                continue;
            }
            Console()->Message(" >TCP Socket Stop signal received");
            return endInput();
        case ServerLine::Kind::Start: endOfLine = false; continue;
        case ServerLine::Kind::Other: continue;
        case ServerLine::Kind::Shot: break;
        }
        if (!job.SkippingDone) {
            if (++job.Skipped == 1)
                SleepUnlessEnding(std::chrono::milliseconds(std::max(GeoresourceDelay, 0)), ending);
            job.SkippingDone = job.Skipped > GeoresourceShotsToSkip;
            continue;
        }
        if (endOfLine)
            continue;

        const QUrl url = ShotUrl(TCPIP_Address.trimmed(), line.LineId, line.Shot);
        QByteArray reply;
        QString error;
        switch (Fetch(url, LongestShotReply(job.Header), reply, error)) {
        case DownloadState::Stopped: return false;
        case DownloadState::CutOff:
            Console()->Warning(QString("Download failed from: %1: %2").arg(url.toString(), error), true);
            continue;
        case DownloadState::Failed:
            Console()->Warning("Download failed from: " + url.toString(), true);
            continue;
        case DownloadState::NotFound:
            if (GeoresourceMoveOnifSkipped) {
                Console()->Warning(QString("Shot #%1 was not found and therefore skipped!").arg(line.Shot),
                                   true);
                continue;
            }
            [[fallthrough]];
        case DownloadState::Error:
            Console()->Message("HttpNetwork error :: " + error);
            return Fail(url.toString());
        case DownloadState::Received: break;
        }

        ShotLayout layout{.DataTraces = job.Header.DataTraces,
                          .AuxiliaryTraces = job.Header.AuxiliaryTraces,
                          .SamplesPerTrace = job.Header.SamplesPerTrace,
                          .TracesPerRecord = Output().Dataset->TracesPerRecord,
                          .FieldFile = line.FieldFile,
                          .Shot = line.Shot,
                          .LineId = line.LineId,
                          .UpperLimitKey = GeoresourceUpperLimit,
                          .LowerLimitKey = GeoresourceLowerLimit,
                          .WindowVelocity = WindowVelocity(),
                          .Window = WindowHalf()};
        if (GeoresourceContinuous)
            layout.LineCounter = job.LineCounter;
        const ShotFit fit = DecodeShotReply(reply, layout, Output(), m_log);
        if (fit != ShotFit::Whole)
            Console()->Warning(ShotFitWarning(fit, reply.size(), WholeShotReply(layout)), true);
        Output().RecordNumber = CurrentRecordNumber();
        return WriteLog(job, m_log);
    }
}

bool SbTcpipFieldFiles::WriteLog(ServerFeedJob& job, const std::vector<AsciiLogEntry>& entries)
{
    const std::scoped_lock lock(job.LogMutex);
    if (!job.Log)
        return true;
    QByteArray text;
    for (const AsciiLogEntry& entry : entries)
        text += QString("%1 %2 %3 %4 %5 %6 %7\n")
                    .arg(entry.FieldFile)
                    .arg(entry.Channel)
                    .arg(entry.Year)
                    .arg(entry.Day)
                    .arg(entry.Hour)
                    .arg(entry.Minute)
                    .arg(entry.Second)
                    .toLatin1();
    if (job.Log->write(text) != text.size() || !job.Log->flush())
        return Fail(QString("The ASCII log %1 could not be written: %2")
                        .arg(Printable(job.Log->fileName()), job.Log->errorString()));
    return true;
}

// ---- Interrogator ------------------------------------------------------------------------------------

void SbTcpipFieldFiles::StartInterrogator(InterrogatorJob& job)
{
    job.Tried = true;
    QString problem;
    job.Client = CreateiDAS(
        InterrogatorAccess::FromSettings(),
        std::chrono::milliseconds(std::max(GeoresourceTimeout, ShortestTimeout)),
        [this] { return IsJobEnding(); }, &problem);
    if (job.Client && !job.Client->AcousticMode()) {
        problem = job.Client->Problem();
        job.Client.reset();
    }
    if (job.Client) {
        const double metres = SpatialResolutionToMetres(job.Client->GetSpatialResolution());
        job.Channels = static_cast<int>(job.Client->GetMeasureLength() / metres) + 1;
        job.SamplingFrequency = job.Client->GetSamplingFrequency();
        job.SamplesPerRecord = static_cast<int>(job.SamplingFrequency * job.Client->GetStreamTime());
        job.Client->AddEventListener(&job);
        job.Client->StartStream(&job);
        return;
    }
    Console()->Warning(QString("%1: the interrogator could not be started (%2); the records pass without its "
                               "stream")
                           .arg(GetName(), problem),
                       true);
}

bool SbTcpipFieldFiles::InitializeInterrogatorFeed(SeismicRecord* input)
{
    if (!input)
        return Refuse("in interrogator mode it must follow a step that gives it records");
    if (!ApplySurfaceGeometry() && !ApplyVSPGeometry())
        return Refuse("in interrogator mode ApplySurfaceGeometry or ApplyVSPGeometry must be set");
    SetOutputRule(OutputRule::Shaped);
    for (std::size_t row = 0; row < ChannelIncrement.size(); ++row) {
        if (ChannelIncrement[row] < 1)
            WarnOnce(QString("%1: ChannelIncrement%2 %3 is taken as 1.")
                         .arg(GetName())
                         .arg(row + 1)
                         .arg(ChannelIncrement[row]));
    }

    InterrogatorJob& job = Shared<InterrogatorJob>();
    m_interrogator = &job;
    if (!IsCopy() && !job.Tried)
        StartInterrogator(job);

    const AuxiliaryPort sources = SwitchedOn(SourcePort);
    if (!m_sources.Load(*this, sources) || !m_receivers.Load(*this, ReceiverPort) ||
        !m_downhole.Load(*this, VspPort))
        return false;
    const std::pair<bool, const char*> required[] = {
        {!m_sources, "Geometry definition requires an SPS Source record. Please select the appropriate SPS "
                     "Source record."},
        {ApplySurfaceGeometry() && !m_receivers,
         "Geometry definition  requires an SPS Receiver record. Please "
         "select the appropriate SPS Receiver record."},
        {ApplyVSPGeometry() && !m_downhole,
         "VSP Geometry requires a VPS Downhole Receiver record. Please select "
         "the appropriate VPS Downhole record."},
    };
    for (const auto& [missing, text] : required) {
        if (missing) {
            Console()->Error(text);
            return FailJob();
        }
    }

    SeismicData& output = DescribeOutput();
    if (job.Client) {
        output.TracesPerRecord = job.Channels;
        output.SampleInterval = static_cast<float>(1000 / job.SamplingFrequency);
        output.SetSamplesPerTrace(job.SamplesPerRecord);
    }
    const auto describe = [&output](const KajCardData& points, TraceHeaderKey easting,
                                    TraceHeaderKey northing) {
        const ValueRange eastings = points.FieldRange(RangeField::Easting);
        const ValueRange northings = points.FieldRange(RangeField::Northing);
        output.Ranges[easting] = {eastings.Minimum, eastings.Maximum};
        output.Ranges[northing] = {northings.Minimum, northings.Maximum};
    };
    describe(*m_sources, TraceHeaderKey::SourceEasting, TraceHeaderKey::SourceNorthing);
    if (m_receivers)
        describe(*m_receivers, TraceHeaderKey::ReceiverEasting, TraceHeaderKey::ReceiverNorthing);
    return true;
}

bool SbTcpipFieldFiles::ApplyInterrogatorGeometry()
{
    using enum TraceHeaderKey;
    const SeismicRecord& input = Input();
    SeismicRecord& output = Output();
    const int samples = output.Dataset->SamplesPerTrace;
    output.Resize(input.TraceCount());
    int kept = 0;
    int dropped = 0;
    for (const SeismicTrace& trace : input) {
        m_currentFieldFile = trace.HeaderValueInt(FieldFile);
        if (!IsCopy())
            FieldFileNumber = m_currentFieldFile + 1;
        const int row = SpreadRowOf(trace.HeaderValueInt(Channel));
        const SpreadPosition place =
            row >= 0 ? LocateReceiver(row, trace.HeaderValueInt(Channel)) : SpreadPosition();
        const SpsPointRecord* source =
            row >= 0 ? m_sources->FindPoint(place.SourceLine, place.SourceLocation) : nullptr;
        const SpsPointRecord* receiver =
            source && m_receivers ? m_receivers->FindPoint(place.ReceiverLine, place.ReceiverLocation)
                                  : nullptr;
        const VspPointRecord* downhole =
            source && !receiver && ApplyVSPGeometry()
                ? m_downhole->FindPoint(place.ReceiverLine, place.ReceiverLocation)
                : nullptr;
        if (!source || (!receiver && !downhole)) {
            ++dropped;
            continue;
        }

        SeismicTrace& placed = output[kept++];
        placed.CopyHeader(trace);
        TraceHeaderValues& header = placed.Header;
        header.SourceLine = place.SourceLine;
        header.SourceLocation = place.SourceLocation;
        header.SourceEasting = source->PointEasting;
        header.SourceNorthing = source->PointNorthing;
        header.SourceElevation = source->SurfaceElevation;
        header.ShotDepth = source->PointDepth;
        header.SourceDatum = source->SeismicDatum;
        header.UpholeTime = static_cast<float>(source->UpholeTime);
        header.ReceiverLine = place.ReceiverLine;
        header.ReceiverLocation = place.ReceiverLocation;
        float receiverDepth = 0;
        if (receiver) {
            header.ReceiverEasting = receiver->PointEasting;
            header.ReceiverNorthing = receiver->PointNorthing;
            header.ReceiverElevation = receiver->SurfaceElevation;
            header.ReceiverDatum = receiver->SeismicDatum;
            receiverDepth = receiver->PointDepth;
        } else {
            // A downhole point has no datum: the trace keeps its own.
            header.ReceiverEasting = downhole->PointEasting;
            header.ReceiverNorthing = downhole->PointNorthing;
            header.ReceiverElevation = downhole->SurfaceElevation;
            receiverDepth = static_cast<float>(downhole->PointDepth);
        }
        SetMidpointGeometry(header, place.SourceLine);
        // The CMP is numbered by the sum of the locations, on the line halfway between.
        placed.SetHeaderValueInt(CmpLine, (place.ReceiverLine + place.SourceLine) / 2);
        placed.SetHeaderValueInt(Cmp, place.SourceLocation + place.ReceiverLocation);
        placed.SetHeaderValueInt(CmpLocation, place.SourceLocation + place.ReceiverLocation);
        if (ApplyVSPGeometry()) {
            header.ReceiverDepth = receiverDepth;
            placed.SetHeaderValueFloat(VspMeasuredDepth, receiverDepth);
            placed.SetHeaderValueInt(VspComponent, 0);
        }
        placed.SetHeaderValueInt(TraceType, 1);
        placed.SetHeaderValueFloat(UserDefined6, 1.0F);
        placed.SetSampleCount(samples);
        placed.ZeroSamples();
        placed.SetSamplesDouble(trace.Samples());
    }
    output.Resize(kept);
    m_interrogator->DroppedTraces += dropped;
    if (kept == 0 && input.TraceCount() > 0) {
        Console()->Message("\n*********************************************************************",
                           Qt::red);
        Console()->Message(
            QString("\tField File  %1 -  All traces in record have been flagged as dead due to "
                    "geometry")
                .arg(m_currentFieldFile),
            Qt::red);
        Console()->Message("*********************************************************************\n",
                           Qt::red);
    }
    return true;
}
