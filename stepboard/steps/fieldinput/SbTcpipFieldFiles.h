// Turns a live acquisition into records while it runs. From an acquisition server: each shot that the
// server announces on its line connection is downloaded and becomes one record, until the server stops
// recording or the user stops the job. Beside an interrogator: the step starts the interrogator's stream
// for the job and gives the traces that pass through it their source and receiver geometry from SPS or VSP
// point cards, placing each channel along the receiver lines of its spread table.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "voklib/fieldformats/AcquisitionServer.h"
#include "voklib/geometry/SpsPointCard.h"
#include "voklib/geometry/VspPointCard.h"

#include <array>
#include <vector>

class QNetworkReply;
struct ServerFeedJob;
struct InterrogatorJob;

/// Where the channel being placed lies.
struct SpreadPosition
{
    int Channel = 0;
    int SourceLine = 0;
    int SourceLocation = 0;
    int ReceiverLine = 0;
    int ReceiverLocation = 0;
    int FromChannel = 0;
    int ToChannel = 0;
    int ChannelIncrement = 1;
    int ChannelSteps = 0;
    int FromReceiver = 0;
    int ToReceiver = 0;
    int ReceiverIncrement = 0;
};

class SbTcpipFieldFiles : public SbProcessingStep
{
    Q_OBJECT

public:
    static const StepInfo Info;

    static constexpr int SpreadColumnCount = 7;
    static const QStringList SpreadColumnTitles;

    AuxiliaryPort SourcePort = AuxiliaryPort::Card("SPS Source Locations", 309);
    /// In use: ApplySurfaceGeometry.
    AuxiliaryPort ReceiverPort = AuxiliaryPort::Card("SPS Receiver Locations", 302);
    /// In use: ApplyVSPGeometry.
    AuxiliaryPort VspPort = AuxiliaryPort::Card("VSP Downhole Locations", 2206);

    QString TCPIP_Address = "127.0.0.1";
    bool GeoresourceOverwiteParam = false;
    int GeoresourceSampleFormat = 5;
    float GeoresourceSampleInterval = 0.1F; ///< ms
    int GeoresourceNumberOfSamples = 500;
    int GeoresourceNumberOfTracess = 24;
    bool GeoresourceDismissAuxChan = true;
    bool GeoresourceContinuous = false;
    int GeoresourceIncrementalIndex = 1;
    int GeoresourceNumberOfAuxChan = 0;
    bool GeoresourceMoveOnifSkipped = true;
    int GeoresourceTimeout = 8000; ///< ms
    int GeoresourceShotsToSkip = 1;
    int GeoresourceDelay = 3000; ///< ms
    bool GeoresourceAsciiLog = true;
    TraceHeaderKey GeoresourceUpperLimit = TraceHeaderKey::None;
    TraceHeaderKey GeoresourceLowerLimit = TraceHeaderKey::None;
    float GeoresourceWaterVelocity = 1500;
    float GeoresourceWindowSize = 20;
    bool IsSilixaInput = false;
    bool IsGeoresourceInput = true; ///< For the dialog; the mode follows IsSilixaInput.

    // The shot of interrogator mode and its spread table, a row for each receiver line segment.
    int NumberOfRows = 0;
    int FieldFileNumber = 1;
    int SourceLine = 1;
    int SourceLocation = 1001;
    std::vector<int> FromChannel, ToChannel, ChannelIncrement, ReceiverLine, FromReceiver, ToReceiver,
        ReceiverIndex;

    SbTcpipFieldFiles();

    bool ApplySurfaceGeometry() const { return ReceiverPort.InUse; }
    bool ApplyVSPGeometry() const { return VspPort.InUse; }
    void SetSurfaceGeometry(bool on);
    void SetVspGeometry(bool on);

    bool NeedsInputRecord() const override { return false; }
    /// An acquisition server's shots cannot be had again: its job runs until it is stopped, and keeps every
    /// record it acquired however it ends. Its first record's shape is known once the job is initialised.
    bool IsRealTimeInput() const override { return !IsSilixaInput; }
    bool HasRealTimeData() const override { return true; }
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void FinalizeJob() override;
    void RegisterOutputHeaders() override;
    int TotalAfterRecord(int number, int total) const override;
    bool HasModelessDialog() const override { return true; }
    void PostModelessDialog() override;
    void GetParameters(StepParameterList& parameters) const override;
    void EditParameters() override;

    // The spread table.
    int SpreadRowCount() const { return static_cast<int>(FromChannel.size()); }
    void AppendDefaultSpreadRow();
    void RemoveLastSpreadRow();
    /// Nothing for 0; otherwise adds default rows or drops the last ones, and sets NumberOfRows.
    void SetSpreadRowCount(int count);
    /// The row's seven values in column order.
    std::array<int, SpreadColumnCount> SpreadRow(int row) const;
    void SetSpreadRow(int row, const std::array<int, SpreadColumnCount>& values);
    void ClearSpread();
    /// The first row whose channels hold `channel`, or -1.
    int SpreadRowOf(int channel) const;
    /// Where `channel` lies by the row.
    SpreadPosition LocateReceiver(int row, int channel) const;

    // The run values of the first-arrival window.
    float WindowVelocity() const { return GeoresourceWaterVelocity * 0.1F; }
    float WindowHalf() const { return GeoresourceWindowSize * 0.5F; }

private:
    void Describe(ParameterTable& table) override;
    std::vector<std::vector<int>*> SpreadColumns();

    bool InitializeServerFeed();
    void WarnOfServerClamps();
    bool ConnectToServer(ServerFeedJob& job);
    bool AwaitLineStart(ServerFeedJob& job);
    bool OpenAsciiLog(ServerFeedJob& job);
    bool ReadServerRecord();
    bool WriteLog(ServerFeedJob& job, const std::vector<AsciiLogEntry>& entries);
    void DescribeServerData(const ServerFeedJob& job);

    /// Failed: not answered within the time-out. CutOff: the body grew beyond what it may hold.
    enum class DownloadState { Received, Failed, NotFound, Error, Stopped, CutOff };
    /// Waits for the reply until the time-out or a stop. No more than `longest` bytes of the body are
    /// held: a longer body is cut off there, with the reason in `error`.
    DownloadState Fetch(const QUrl& url, qint64 longest, QByteArray& body, QString& error);
    /// Of a finished reply whose body has been received: keeps it in `body`, or empties it.
    DownloadState GeoSurveReplyFinished(QNetworkReply& reply, QByteArray& body, QString& error);
    void GeoSurveReplyError(int code);

    bool InitializeInterrogatorFeed(SeismicRecord* input);
    void StartInterrogator(InterrogatorJob& job);
    bool ApplyInterrogatorGeometry();

    ServerFeedJob* m_server = nullptr;
    InterrogatorJob* m_interrogator = nullptr;
    std::vector<AsciiLogEntry> m_log;

    LinkedCard<SpsPointCard> m_sources;
    LinkedCard<SpsPointCard> m_receivers;
    LinkedCard<VspPointCard> m_downhole;
    int m_currentFieldFile = 0;
    std::vector<double> m_samples;
};
