// Field records of the "Sercel 408 / 428 / 508" recorders: SEG-D below revision 3 in their layout (three
// general header blocks, a 32-block extended header), and SEG-D revision 3.
#pragma once

#include "voklib/fieldformats/SegdData.h"

/// What the trace header extensions of one trace hold.
struct SercelTraceExtension
{
    int SensorType = 0;
    double ReceiverEasting = 0;
    double ReceiverNorthing = 0;
    float ReceiverElevation = 0;
    float ResistanceLowLimit = 0, ResistanceHighLimit = 0, ResistanceValue = 0, TiltLimit = 0, TiltValue = 0;
    int ResistanceError = 0, TiltError = 0;
    float CapacitanceLowLimit = 0, CapacitanceHighLimit = 0, CapacitanceValue = 0;
    float CutoffLowLimit = 0, CutoffHighLimit = 0, CutoffValue = 0;
    int CapacitanceError = 0, CutoffError = 0;
    float LeakageLimit = 0, LeakageValue = 0;
    int LeakageError = 0;
    int UnitType = 0, UnitSerialNumber = 0, ChannelNumber = 0;
    int FduAssemblyType = 0, FduSerialNumber = 0, FduLocation = 0, FduUnitType = 0, ChannelType = 0;
    float SensorSensitivity = 0;
    int ControlUnitType = 0, ControlUnitSerialNumber = 0;
    int ChannelGainScale = 0, ChannelFilter = 0, ChannelDataError = 0, ChannelEditedStatus = 0;
    float ConversionFactor = 0;
    int NoisyStacks = 0, LowStacks = 0, ChannelTypeId = 0, ChannelProcess = 0;
    float TraceMaxValue = 0;
    int TraceMaxTime = 0, Interpolations = 0, TraceOffsetValue = 0;

    /// From the header bytes as read; fields beyond them are 0.
    static SercelTraceExtension From(const FieldBytes& header);
};

class SercelData : public SegdData
{
public:
    /// The extended header of a file below revision 3 starts with these words.
    enum ExtendedWord {
        AcquisitionLength = 0,
        SampleRate = 4,
        TotalTraceCount = 8,
        AuxiliaryTraceCount = 12,
        SeismicTraceCount = 16,
        SampleCount = 32,
        ExtendedSourceEasting = 572,
        ExtendedSourceNorthing = 580,
        ExtendedSourceElevation = 588,
    };

    SercelData(std::unique_ptr<VokDevice> device, bool stripAuxiliary);

    int RevisionMajor() const { return m_major; }
    int RevisionMinor() const { return m_minor; }
    /// Below revision 3: the 32 blocks after the channel sets, as read.
    const QByteArray& ExtendedHeader() const { return m_extended; }
    const QByteArray& ExternalHeader() const { return m_external; }
    const std::vector<SercelTraceExtension>& TraceExtensions() const { return m_extensions; }
    /// Whether the file gives the source position that offsets and midpoints need.
    bool HasSourcePosition() const { return m_hasSourcePosition; }

    bool ReadTrace(SeismicTrace& trace) override;

protected:
    bool ReadRecordHeaders() override;
    void DecodeTraceHeader(const FieldBytes& header) override;

private:
    bool ReadRevision2Headers(const FieldBytes& general);
    bool ReadRevision3Headers(const FieldBytes& general);
    SegdChannelSet DecodeChannelSetRev2(const FieldBytes& descriptor) const;
    SegdChannelSet DecodeChannelSetRev3(const FieldBytes& descriptor) const;
    /// The values that the three general header blocks give alike in both layouts.
    bool ReadCommonValues(const FieldBytes& general);
    bool CheckRecordValues();

    int m_major = 1;
    int m_minor = 0;
    QByteArray m_extended;
    QByteArray m_external;
    std::vector<SercelTraceExtension> m_extensions;
    bool m_hasSourcePosition = false;
};

/// Fills the trace keys that the Sercel and GeoRes readers share, after the common trace read.
void SetSercelTraceValues(SeismicTrace& trace, const SercelTraceExtension& extension, const SegdData& data,
                          bool hasSourcePosition);
