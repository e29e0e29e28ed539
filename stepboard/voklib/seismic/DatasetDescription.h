// All that a step can know of a dataset without reading it, as one copyable value. What a step puts here
// for the steps that follow is also stored in the index of the file that is written from it.
#pragma once

#include "voklib/seismic/BinGrid.h"
#include "voklib/seismic/DataSortKeys.h"
#include "voklib/seismic/HeaderRanges.h"
#include "voklib/seismic/RangeLimit.h"
#include "voklib/seismic/TraceHeaderKeyMap.h"

#include <QByteArray>
#include <QString>

#include <array>

/// What the traces mean. Indexes store the code, so it may be one that is not listed.
enum class DatasetKind : qint32 {
    Unknown = 0,
    Stack = 9,
    ParameterField = 12, ///< Etas or gammas on the CMP grid.
    Semblance = 14,
    FkSpectrum = 15, ///< A trace for each wavenumber, a sample for each frequency.
    ConstantVelocityStacks = 16,
    ConstantGammaStacks = 25,
    ConstantEtaStacks = 26,
    Seismic = 31, ///< Ordinary traces, as an import gives them.
    Slices = 32,
    EtaSemblance = 34,
    LiveFeed = 36,
    RunningStack = 37,
    TimeFrequency = 40,
    DispersionImage = 41,
    FrequencySlices = 42,
    ConstantVelocityMigration = 43,
    Vsp = 61,
    InterceptGradient = 91,
    VelocityField = 94,       ///< A trace of velocities for each CMP, a record for each CMP line.
    SourceTraveltimes = 95,   ///< One-way traveltimes from each source position.
    ReceiverTraveltimes = 96, ///< Likewise from each receiver position.
    MaskModel = 97,
};

enum class DataFormatKind { None = 0, Segy = 1, Segd = 2, Seg2 = 3, AutoSeis = 7 };

/// The SEG-Y sample format codes.
enum class SampleFormat : qint32 {
    Unknown = 0,
    IbmFloat = 1,
    Int32 = 2,
    Int16 = 3,
    FixedPointWithGain = 4,
    IeeeFloat = 5,
    Int8 = 8,
};

/// The orders that SeismicData::SortRecords knows. Any other code keeps the dataset's sort keys.
enum class SortOrder : qint32 {
    TraceNumber = 0,
    Source = 1,
    Receiver = 2,
    Cmp = 3,
    Section = 4, ///< A stacked line as one record.
    Offset = 5,
    FieldFile = 6,
    CurrentKeys = 7,
    Inline = 9,
    Crossline = 10,
    Attribute = 11,
    CmpByTrace = 12,
};

struct DatasetDescription
{
    /// The maximum absolute amplitude of a dataset that has no trace yet.
    static constexpr float NoAmplitude = -1e9F;

    DatasetKind Kind = DatasetKind::Unknown;
    int Dimension = 0; ///< Of the survey: 2 or 3, or 0 when nobody has said.
    bool GeometryAssigned = false;
    bool Stacked = false;
    bool ZeroOffsetGeometry = false;

    int TotalTraces = 0;
    int Records = 0;
    int TracesPerRecord = 0; ///< A hint, not a bound: a record says how many traces it has.
    int SamplesPerTrace = 0;
    float SampleInterval = 0; ///< Milliseconds, or the step along whatever axis the samples have.
    float StartValue = 0;     ///< The time or depth of the first sample; for slices, of the first slice.
    float MaximumAbsoluteAmplitude = 0;

    DataSortKeys SortKeys;
    SortOrder Order = SortOrder::TraceNumber; ///< The last one given to SortRecords.
    TraceHeaderKeyMap HeaderKeys;
    HeaderRanges Ranges;
    std::array<RangeLimit, SortLevelCount> RangeLimits; ///< Set by the step that reads the dataset.
    bool CreateSupergathers = false;

    float GroupInterval = 0; ///< The nominal distance between receivers.
    float CmpInterval = 0;   ///< The distance between CMPs.
    float CmpNumberIncrement = 0;
    BinGrid Grid; ///< Also holds the CMP line and location increments.

    // The extra axis of slices, spectra and scans.
    float SliceSpacing = 0;
    float FrequencyIncrement = 0;
    int AxisCount = 0; ///< Frequencies, panels, velocities, etas or gammas.
    float PanelAxisFirst = 0;
    float PanelAxisLast = 0; ///< In a traveltime table, the spacing of its positions.

    // The key that ran across the traces before they were sliced, and its extent.
    TraceHeaderKey TraceKey = TraceHeaderKey::None;
    int TraceKeyCount = 0;
    float TraceKeyFirst = 0;
    float TraceKeyLast = 0;

    // How the data are stored.
    DataFormatKind FormatKind = DataFormatKind::None;
    SampleFormat SampleFormatCode = SampleFormat::Unknown;
    float BytesPerSample = 0;
    int TraceLength = 0;             ///< In bytes: header and samples.
    bool PerFileSampleCount = false; ///< Each file of the dataset brings its own samples per trace.
    bool SortBlockPresent = false;   ///< The SEG-Y binary header records the sort keys.
    QByteArray BinaryHeaderImage;    ///< The SEG-Y binary header as last read or written.
    QString CurrentFilePath;         ///< Filled by readers that take one file a record.
    QString CurrentFileTextHeader;   ///< A SEG-Y output takes it, unless its format brings a text.
    /// The bytes of that text header as its file holds them, and their code: a SEG-Y output in the same
    /// code writes them as they stand while the text is still theirs.
    QByteArray CurrentFileTextBytes;
    bool CurrentFileTextIsEbcdic = false;

    float RecordLength() const { return static_cast<float>(SamplesPerTrace) * SampleInterval; }
    bool Is3D() const { return Dimension == 3; }

    /// 0 for keys that have no range.
    double MinHeaderValue(TraceHeaderKey key) const { return ServedRange(key).Minimum; }
    double MaxHeaderValue(TraceHeaderKey key) const { return ServedRange(key).Maximum; }

    // Frequency data keep each trace's frequency in its attribute.
    float FirstFrequency() const { return static_cast<float>(MinHeaderValue(TraceHeaderKey::Attribute)); }
    float LastFrequency() const { return static_cast<float>(MaxHeaderValue(TraceHeaderKey::Attribute)); }
    void SetFrequencyRange(float first, float last) { Ranges[TraceHeaderKey::Attribute] = {first, last}; }

    bool operator==(const DatasetDescription&) const = default;

private:
    HeaderRange ServedRange(TraceHeaderKey key) const;
};
