// The hand-over between a processing step and one display step attached to it. The link copies the
// display's settings once, then keeps a display product up to date with every record that the step
// passes: a growing display record for the trace displays, a map data object for the maps and plots.
//
// The worker folds records in with Update, in the step's record order. A host, in its own thread,
// learns of the link through the three signals of DisplaySignals and takes copies of the product with
// CopyRecord and CopyMap; both sides hold the link's own lock only for the moment of a fold or a copy,
// so neither ever waits for the other. A host that connects nothing, never answers or lets the link
// go holds nothing up.
#pragma once

#include <QRectF>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class MapData;
class SbDisplayStep;
class SeismicData;
class SeismicRecord;
class SpsPointCard;
class VokConsole;
class WindowDefinition;

class DisplayLink
{
public:
    enum SeismicKinds { SeismicDisplay = 36, StackDisplay = 37, NearTraceDisplay = 38 };

    /// Copies the settings of `display` and sets the link up at once; see IsValid. `source` is the
    /// dataset that the processing step passes on; null when it has none.
    DisplayLink(VokConsole* console, const SbDisplayStep& display, const SeismicData* source);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    /// The set-up completed; only a valid link is handed to a host.
    bool IsValid() const { return m_valid; }
    bool IsSeismicLink() const { return m_seismicLink; }
    bool IsMapLink() const { return m_mapLink; }

    /// The fold, for the worker: `record` is the step's output record. True when the product changed
    /// and the host should be told.
    bool Update(const SeismicRecord& record);
    /// After the last record, when no worker folds: brings a product that is rebuilt only when a host
    /// asks for it up to date. True when it changed.
    bool Finish();

    // The host's side.

    /// Set by a host when it has taken the link on; nothing here waits for it.
    std::atomic<const void*> Receiver = nullptr;
    /// Of a trace display: the display record as it stands (the stack display's as of the last record
    /// folded after the previous copy; a copy asks the next fold to rebuild it); of the amplitude spectrum
    /// plot, the spectra of the latest record. Null for other maps.
    std::unique_ptr<SeismicRecord> CopyRecord() const;
    /// Of a map or plot: the map data as it stands. Null for a trace display.
    std::unique_ptr<MapData> CopyMap() const;
    /// The seismic display's window cards, when it plots them; read only at set-up.
    const WindowDefinition* SignalWindows() const;
    const WindowDefinition* NoiseWindows() const;
    /// Records folded in since set-up.
    int RecordCount() const;

    // The settings copied at set-up, for the host's window.

    int DisplayType = 0;
    int SeismicKind = 0;
    int MapKind = 0;
    int ScaleType = 0, ReferenceSystem = 0;
    int Dimension = 2;
    int AcceptanceType = 0, StationKind = 0;
    int DisplayKeys[5] = {};
    int AttributeStatistic = 0;
    int HorizontalKey = 0, VerticalKey = 0, ThirdKey = 0, AttributeKey = 0;
    int PowerKey = 0, RmsKey = 0, AbsKey = 0;
    int LineKey = 0, LocationKey = 0, EastingKey = 0, NorthingKey = 0, ElevationKey = 0;
    int TraceType = 0, TracePolarity = 0, TraceOrientation = 0, AmplitudeType = 0, DisplayIncrement = 1;
    int CaptureIncrement = 1, CaptureQuality = 0, CaptureFormat = 0, CaptureValue = 10;
    int VerticalPixels = 0, HorizontalPixels = 0;
    int NearOffsetChannel = 1;
    int TracesWindow = 1;
    int MapDataOption = 0;
    float HorizontalScale = 0, VerticalScale = 0, WindowLength = 0, DisplayGain = 0, TraceExcursion = 0;
    float AcceptanceValue = 0;
    bool IsExpanding = false;
    bool HorizontalKeyMissing = false, VerticalKeyMissing = false, AttributeKeyMissing = false;
    bool CaptureImages = false, MarkDeadTraces = false, OnlyDisplayKilledRecords = false;
    bool AlsoDisplayKilledRecords = false, SendImageViaFtp = false, CaptureColorBar = false;
    bool UseSps = false, UseBackgroundImage = false;
    bool PlotAverage = false, PlotMode = false, PlotMedian = false;
    bool PlotSNWindows = false;
    bool SaveToBaf = false, SaveToImage = false, SaveToNImage = false;
    bool SetHorizontalLocations = false, SetVerticalLocations = false;
    int SaveNImage = 1, VerticalLocations = 0, HorizontalLocations = 0;
    QRectF ImagePixels, ImageArea;
    QString MapFileName, ImageFileName, ColorScaleName, ColorScaleDirectory, SurveyDirectory;
    QString DisplayTitle, Title, AttributeLabel, UniqueId;
    QString StepName; ///< of the display step, which the job's warnings name
    QString HorizontalLabel, VerticalLabel, AttributeKeyLabel, LineLabel, LocationLabel, EastingLabel,
        NorthingLabel;
    QStringList SpsFiles;
    float HorizontalMinimum = 0, HorizontalMaximum = 0, VerticalMinimum = 0, VerticalMaximum = 0;
    float GroupInterval = 0;

    struct Product;

private:
    void Configure();
    void CopySettings();
    void CheckKeyRanges();
    bool HasKeyRange(int key) const;

    // Set-ups, one for each kind of display; each says whether it completed.
    bool ConfigureSeismic();
    bool ConfigureNearTrace();
    bool ConfigureStack();
    bool ConfigureTraceAttribute();
    bool ConfigureDataQC();
    bool ConfigureQCStatistics();
    bool ConfigureQCStatLinePlot();
    bool ConfigureAmplitudeSpectrum();
    bool ConfigureStationMap();
    bool ConfigureReceiverSpread();
    // What the map set-ups share.
    void TakeRanges();
    void TakePlotSettings();
    bool RequireRange(bool horizontal, bool vertical);
    bool MapFolderExists() const;
    bool BuildStationsFromSps();
    // The map headers.
    void FillMapHeader(MapData& map) const;
    void FillTraceAttributeMap();
    void FillDataQCMap();
    void FillQCStatisticsMap();
    void FillQCStatLinePlotMap();
    void FillAmplitudeSpectrumMap();
    void FillStationMap();
    void FillSpreadMap();
    void BuildSpreadReceivers();

    // The folds.
    bool UpdateSeismic(const SeismicRecord& record);
    void AppendNearTrace(const SeismicRecord& record);
    void UpdateStack(const SeismicRecord& record);
    void RebuildStack();
    void UpdateStations(const SeismicRecord& record);
    void ComputeStationAttributes();
    void UpdateTraceAttributes(const SeismicRecord& record);
    void UpdateQCStatistics(const SeismicRecord& record);
    void UpdateQCStatLinePlot(const SeismicRecord& record);
    void UpdateAmplitudeSpectra(const SeismicRecord& record);
    void UpdateReceiverSpread(const SeismicRecord& record);
    bool IsAccepted(float value) const;

    /// The display whose settings the link copies; read only during set-up.
    const SbDisplayStep* DisplayStep;
    /// The dataset that the step passes on: key labels, key ranges, sort keys and survey dimension.
    const SeismicData* SourceData;
    /// The point files that the station maps and the receiver spread were built from.
    std::vector<std::unique_ptr<SpsPointCard>> SpsCards;
    VokConsole* m_console;
    bool m_valid = false, m_seismicLink = false, m_mapLink = false;
    int m_recordCounter = -1;
    // The stack display reads the stack's dataset in the folding thread only, and only once a host has
    // taken a copy since the last rebuild.
    SeismicData* m_stackSource = nullptr;
    bool m_stackStale = false, m_warnedUnreadStack = false;
    std::atomic<bool> m_warnedChannelBeyond = false;
    mutable std::atomic<bool> m_stackWanted = false;
    mutable std::mutex m_lock; ///< over the product
    std::unique_ptr<Product> m_product;
};
