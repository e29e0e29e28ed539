/*
 * Sets a link up from a display step and routes each record to the fold that suits the display.
 * The constructor copies the settings, looks the display's type code up in a table and runs one
 * set-up from the trace or the map family; only if that completes does the link become valid.
 * Update then ignores records on an invalid link and otherwise picks the fold by SeismicKind or
 * MapKind. The display step is read during construction only, while the source dataset stays in
 * use through its pointer. The record counter is read and changed under the link's lock.
 */
#include "steps/display/DisplayLink.h"

#include "project/KajProject.h"
#include "steps/display/DisplayLinkProduct.h"
#include "steps/display/SbDisplayStep.h"
#include "voklib/geometry/SpsPointCard.h"
#include "voklib/maps/MapData.h"
#include "voklib/seismic/SeismicData.h"
#include "voklib/seismic/SeismicRecord.h"
#include "voklib/seismic/TraceHeaderKey.h"

#include <cmath>

namespace {

enum class Family { None, Trace, Map };

// One row of the table that Configure searches by Code; a new display needs a row here and a case
// in Configure and, for a map, in Update.
struct DisplayType
{
    int Code;
    Family Kind;
    // Read according to Kind: one of DisplayLink::SeismicKinds for a trace display, or the number
    // that becomes MapKind, 7 to 15, for a map.
    int SeismicOrMapKind;
    int StationKeys[3]; ///< line, location and elevation of the mapped stations; 0 for none
};

// The displays that a link can show; every other type code gets no link.
constexpr DisplayType DisplayTypes[] = {
    {411, Family::Map, 10, {}},
    {412, Family::Trace, DisplayLink::SeismicDisplay, {}},
    {414, Family::Map, 9, {4, 5, 25}},
    {415, Family::Map, 8, {8, 9, 31}},
    {416, Family::Map, 7, {6, 7, 28}},
    {417, Family::Map, 15, {8, 9, 31}},
    {418, Family::Trace, DisplayLink::NearTraceDisplay, {}},
    {419, Family::Trace, DisplayLink::StackDisplay, {}},
    {423, Family::Map, 11, {}},
    {424, Family::Map, 12, {}},
    {425, Family::Map, 13, {}},
    {426, Family::Map, 14, {}},
};

// Tells whether the display has a parameter of this name, so that the job is not warned about a
// setting that its flow does not hold.
bool Stores(const SbDisplayStep& display, const char* name) { return display.Parameters().Knows(name); }

// "Every n-th" below 1 is every record; the job hears of it where the display's flow holds the count.
int AtLeastOne(const SbDisplayStep& display, VokConsole* console, const char* name, int value)
{
    // The warning depends on the console and on the parameter, but the correction does not: a
    // DisplayIncrement of 0 becomes 1 even where nobody is told.
    if (value < 1 && console && Stores(display, name))
        console->Warning(QString("%1: %2 %3 is taken as 1.").arg(display.GetName(), name).arg(value));
    return std::max(value, 1);
}

// A code beyond the display's list: the display shows nothing for it, and the job hears of it.
void WarnOfCode(const SbDisplayStep& display, VokConsole* console, const char* name, int value, int most,
                const char* effect)
{
    // Only warns; the caller keeps the value. An ItsAcceptanceType of 7, with 5 as the most, stays
    // 7 in the link.
    if (console && (value < 0 || value > most) && Stores(display, name))
        console->Warning(QString("%1: %2 %3 is none of 0 to %4: %5.")
                             .arg(display.GetName(), name)
                             .arg(value)
                             .arg(most)
                             .arg(effect));
}

// Codes outside the header read as key 0.
int ValidKey(int key) { return key >= 0 && key < TraceHeaderKeyCount ? key : 0; }

QString KeyLabel(int key) { return TraceHeaderKeyLabel(static_cast<TraceHeaderKey>(ValidKey(key))); }

} // namespace

// The product is made before Configure runs, as the map branch looks into it to decide whether the
// link is valid.
DisplayLink::DisplayLink(VokConsole* console, const SbDisplayStep& display, const SeismicData* source)
    : DisplayStep(&display), SourceData(source), m_console(console), m_product(std::make_unique<Product>())
{
    Configure();
    DisplayStep = nullptr; // the settings are copied; the display may go before the link
}

// Defined here rather than in the header, where Product and SpsPointCard are only declared: the
// unique pointers need the complete types to delete what they own.
DisplayLink::~DisplayLink() { Receiver = nullptr; }

void DisplayLink::CopySettings()
{
    const SbDisplayStep& display = *DisplayStep;
    DisplayType = display.GetInfo().Code;
    UniqueId = QString::number(display.GetNode().UniqueID);
    ScaleType = display.ItsScaleType;
    ReferenceSystem = display.ItsReferenceSystem;
    // Without a source dataset the survey counts as 2-D.
    Dimension = SourceData && SourceData->Is3D() ? 3 : 2;
    AcceptanceType = display.ItsAcceptanceType;
    AcceptanceValue = display.ItsAcceptanceValue;
    AttributeStatistic = display.ItsAttributeType;
    WarnOfCode(display, m_console, "ItsAcceptanceType", AcceptanceType, 5, "no receiver is accepted");
    WarnOfCode(display, m_console, "ItsAttributeType", AttributeStatistic, 3, "no point is given a value");
    HorizontalKey = ValidKey(display.HorizontalAxisKey);
    VerticalKey = ValidKey(display.VerticalAxisKey);
    AttributeKey = ValidKey(display.AttributeHeader);
    PowerKey = ValidKey(display.SNAvgPowHeader);
    RmsKey = ValidKey(display.SNAvgRMSHeader);
    AbsKey = ValidKey(display.SNAvgAbsHeader);
    LineKey = ValidKey(display.LineKey);
    LocationKey = ValidKey(display.LocationKey);
    EastingKey = ValidKey(display.EastingKey);
    NorthingKey = ValidKey(display.NorthingKey);
    ElevationKey = ValidKey(display.ElevationKey);
    TraceType = display.TraceType;
    TracePolarity = display.TracePolarity;
    TraceOrientation = display.TraceOrientation;
    AmplitudeType = display.AmplitudeType;
    DisplayIncrement = AtLeastOne(display, m_console, "DisplayIncrement", display.DisplayIncrement);
    CaptureImages = display.CaptureImages;
    CaptureIncrement = AtLeastOne(display, m_console, "CaptureIncrement", display.CaptureIncrement);
    CaptureQuality = display.CaptureQuality;
    CaptureFormat = display.CaptureFormat;
    CaptureValue = display.CaptureValue;
    CaptureColorBar = display.CaptureColorBar;
    SendImageViaFtp = display.SendImageViaFtp;
    MarkDeadTraces = display.MarkDeadTraces;
    OnlyDisplayKilledRecords = display.OnlyDisplayKilledRecords;
    AlsoDisplayKilledRecords = display.AlsoDisplayKilledRecords;
    PlotSNWindows = display.PlotSNWindows;
    VerticalPixels = display.VerticalPixels;
    HorizontalPixels = display.HorizontalPixels;
    NearOffsetChannel = display.NearOffsetChannel;
    // Unlike the counts passed through AtLeastOne, a channel below 1 is kept as it is, so that it
    // matches no channel instead of turning into channel 1.
    if (NearOffsetChannel < 1 && m_console && Stores(display, "NearOffsetChannel"))
        m_console->Warning(QString("%1: NearOffsetChannel %2 names no channel: no trace is shown.")
                               .arg(display.GetName())
                               .arg(NearOffsetChannel));
    TracesWindow = AtLeastOne(display, m_console, "NumberOfTracesWindow", display.NumberOfTracesWindow);
    MapDataOption = display.MapDataOption;
    HorizontalScale = display.HorizontalScale;
    VerticalScale = display.VerticalScale;
    WindowLength = display.WindowLength;
    DisplayGain = display.DisplayGain;
    TraceExcursion = display.TraceExcursion;
    IsExpanding = display.ItsScaleType == 2 || display.ItsScaleType == 3;
    UseSps = display.UseSPS;
    UseBackgroundImage = display.UseBackgroundImage;
    ImagePixels = display.ImagePixelRect;
    ImageArea = display.ImageGeographicRect;
    MapFileName = display.GetMapFileName();
    ImageFileName = display.ImageFileName;
    ColorScaleName = display.ColorScaleName;
    // Without a project the two directories stay empty and the color scale and image names stay as
    // the display gave them. An empty name is not made absolute, so it can still be told from a
    // chosen file.
    if (const KajProject* project = display.Project()) {
        ColorScaleDirectory = project->GetColorScaleFormatDirectory();
        SurveyDirectory = project->GetDirectory(ProjectFolder::Survey);
        if (!ColorScaleName.isEmpty())
            ColorScaleName = project->MakeAbsolute(ProjectFolder::ColorScale, ColorScaleName);
        // As the dialogs choose it: a name in the project's Images folder.
        if (!ImageFileName.isEmpty())
            ImageFileName = project->MakeAbsolute(ProjectFolder::Images, ImageFileName);
    }
    Title = display.Title;
    AttributeLabel = display.AttributeLabel;
    StepName = display.GetName();
    SpsFiles = QStringList(display.SpsFileNames.begin(), display.SpsFileNames.end());
    HorizontalMinimum = display.HorizontalMinimum;
    HorizontalMaximum = display.HorizontalMaximum;
    VerticalMinimum = display.VerticalMinimum;
    VerticalMaximum = display.VerticalMaximum;
    SaveToBaf = display.SetSaveToBaf;
    SaveToImage = display.SetSaveToImage;
    SaveToNImage = display.SetSaveToNImage;
    SetHorizontalLocations = display.SetNumberOfHorizontalLocations;
    SetVerticalLocations = display.SetNumberOfVerticalLocations;
    SaveNImage = AtLeastOne(display, m_console, "SaveNImage", display.SaveNImage);
    VerticalLocations = display.NumberOfVerticalLocations;
    HorizontalLocations = display.NumberOfHorizontalLocations;
    GroupInterval = SourceData ? SourceData->GroupInterval : 0;
    // The labels are built from the link's own keys, so they must come after the keys have been
    // copied; a key outside the header has become 0 by then and takes the label of key 0.
    HorizontalLabel = KeyLabel(HorizontalKey);
    VerticalLabel = KeyLabel(VerticalKey);
    AttributeKeyLabel = KeyLabel(AttributeKey);
    LineLabel = KeyLabel(LineKey);
    LocationLabel = KeyLabel(LocationKey);
    EastingLabel = KeyLabel(EastingKey);
    NorthingLabel = KeyLabel(NorthingKey);
}

void DisplayLink::Configure()
{
    CopySettings();
    // Here DisplayType is two things: alone it is the link's int member, just set by CopySettings,
    // and before the :: it is the table's struct, as only types and namespaces are looked up
    // there. A code without a row returns with m_valid still false.
    const auto type = std::ranges::find(DisplayTypes, DisplayType, &DisplayType::Code);
    if (type == std::end(DisplayTypes))
        return;

    if (type->Kind == Family::Trace) {
        SeismicKind = type->SeismicOrMapKind;
        DisplayTitle = Title;
        switch (SeismicKind) {
        case SeismicDisplay: m_seismicLink = ConfigureSeismic(); break;
        case NearTraceDisplay: m_seismicLink = ConfigureNearTrace(); break;
        case StackDisplay: m_seismicLink = ConfigureStack(); break;
        default: break;
        }
        // Starts one below zero, so that the first record folded in has number 0 and RecordCount,
        // which adds 1, gives 0 until then.
        if (m_seismicLink)
            m_recordCounter = -1;
        m_valid = m_seismicLink;
        return;
    }
    MapKind = type->SeismicOrMapKind;
    DisplayTitle = Title + " - " + AttributeLabel;
    // Station maps put line, location and elevation in entries 0 to 2: code 415 gives 8, 9 and 31,
    // and entries 3 and 4 stay 0. The other maps leave 0 and 1 at 0 and put their axes in 3 and 4,
    // with the attribute in 2 for kind 11 alone.
    if (type->StationKeys[0] != 0) {
        std::copy(std::begin(type->StationKeys), std::end(type->StationKeys), DisplayKeys);
    } else {
        DisplayKeys[2] = MapKind == 11 ? AttributeKey : 0;
        DisplayKeys[3] = HorizontalKey;
        DisplayKeys[4] = VerticalKey;
    }
    // Comes before the switch, so that the flags for missing ranges are in place when a set-up
    // runs.
    CheckKeyRanges();
    bool completed = false;
    switch (MapKind) {
    case 7:
    case 8:
    case 9: completed = ConfigureStationMap(); break;
    case 10: completed = ConfigureTraceAttribute(); break;
    case 11: completed = ConfigureDataQC(); break;
    case 12: completed = ConfigureQCStatistics(); break;
    case 13: completed = ConfigureQCStatLinePlot(); break;
    case 14: completed = ConfigureAmplitudeSpectrum(); break;
    case 15: completed = ConfigureReceiverSpread(); break;
    default: break;
    }
    // Completing is not enough: a set-up that reports success but leaves no map object still gives
    // an invalid link.
    m_mapLink = completed && m_product->MapObject;
    m_valid = m_mapLink;
}

bool DisplayLink::HasKeyRange(int key) const
{
    if (!SourceData || !SourceData->HeaderKeys.Contains(static_cast<TraceHeaderKey>(key)))
        return false;
    const float minimum = SourceData->MinHeaderValue(static_cast<TraceHeaderKey>(key));
    const float maximum = SourceData->MaxHeaderValue(static_cast<TraceHeaderKey>(key));
    // A bound of exactly 1e9 or -1e9 stands for no range, and one such bound is enough; a range of
    // 0 to 5000 passes. A missing dataset or key has already returned false above.
    return std::abs(minimum) != 1e9F && std::abs(maximum) != 1e9F;
}

void DisplayLink::CheckKeyRanges()
{
    HorizontalKeyMissing = !HasKeyRange(HorizontalKey);
    VerticalKeyMissing = !HasKeyRange(VerticalKey);
    AttributeKeyMissing = !HasKeyRange(AttributeKey);
}

bool DisplayLink::Update(const SeismicRecord& record)
{
    // A record without traces is neither counted nor reported, so the host hears nothing of it.
    if (!m_valid || record.TraceCount() == 0)
        return false;
    // Handled before the lock is taken and the counter raised, so both are left to UpdateStack;
    // the host is told after each such record.
    if (SeismicKind == StackDisplay) {
        UpdateStack(record);
        return true;
    }
    const std::lock_guard lock(m_lock);
    ++m_recordCounter;
    if (m_mapLink) {
        switch (MapKind) {
        case 7:
        case 8:
        case 9:
            // Both calls run under one hold of the lock, so a reader that takes it cannot come
            // between the stations' update and the attributes computed after it.
            UpdateStations(record);
            ComputeStationAttributes();
            break;
        case 10:
        case 11: UpdateTraceAttributes(record); break;
        case 12: UpdateQCStatistics(record); break;
        case 13: UpdateQCStatLinePlot(record); break;
        case 14: UpdateAmplitudeSpectra(record); break;
        case 15: UpdateReceiverSpread(record); break;
        default: break;
        }
        return true;
    }
    switch (SeismicKind) {
    // The only fold whose own answer decides whether the host is told; the record has been counted
    // even when it answers false.
    case SeismicDisplay: return UpdateSeismic(record);
    case NearTraceDisplay: AppendNearTrace(record); return true;
    default: return true;
    }
}

int DisplayLink::RecordCount() const
{
    const std::lock_guard lock(m_lock);
    return m_recordCounter + 1;
}
