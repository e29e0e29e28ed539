#include "voklib/fieldformats/SercelData.h"

#include "base/VokConsole.h"

#include <QDate>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

namespace {

constexpr int BlockSize = 32;
constexpr int GeneralBytes = 96;
constexpr int ExtendedBlocks = 32;

QString DateText(int year, int day) { return QDate(year, 1, 1).addDays(day - 1).toString("MM/dd/yyyy"); }

float ScanInterval(int code)
{
    switch (code) {
    case 4: return 0.25F;
    case 8: return 0.5F;
    case 10: return 1;
    case 20: return 2;
    case 40: return 4;
    default: return 0;
    }
}

} // namespace

SercelTraceExtension SercelTraceExtension::From(const FieldBytes& h)
{
    SercelTraceExtension e;
    e.SensorType = h.I8(40);
    e.ReceiverEasting = h.F64(52);
    e.ReceiverNorthing = h.F64(60);
    e.ReceiverElevation = h.F32(68);
    e.ResistanceLowLimit = h.F32(84);
    e.ResistanceHighLimit = h.F32(88);
    e.ResistanceValue = h.F32(92);
    e.TiltLimit = h.F32(96);
    e.TiltValue = h.F32(100);
    e.ResistanceError = h.U8(104);
    e.TiltError = h.U8(105);
    e.CapacitanceLowLimit = h.F32(116);
    e.CapacitanceHighLimit = h.F32(120);
    e.CapacitanceValue = h.F32(124);
    e.CutoffLowLimit = h.F32(128);
    e.CutoffHighLimit = h.F32(132);
    e.CutoffValue = h.F32(136);
    e.CapacitanceError = h.U8(140);
    e.CutoffError = h.U8(141);
    e.LeakageLimit = h.F32(148);
    e.LeakageValue = h.F32(152);
    e.LeakageError = h.U8(172);
    e.UnitType = h.I8(180);
    e.UnitSerialNumber = h.I24(181);
    e.ChannelNumber = h.I8(184);
    e.FduAssemblyType = h.I8(188);
    e.FduSerialNumber = h.I24(189);
    e.FduLocation = h.I8(192);
    e.FduUnitType = h.I8(196);
    e.ChannelType = h.I8(197);
    e.SensorSensitivity = h.U32(200) == 0xFFFFFFFFU ? 1.0F : h.F32(200);
    e.ControlUnitType = h.I8(212);
    e.ControlUnitSerialNumber = h.I24(213);
    e.ChannelGainScale = h.I8(216);
    e.ChannelFilter = h.I8(217);
    e.ChannelDataError = h.I8(218);
    e.ChannelEditedStatus = h.I8(219);
    e.ConversionFactor = h.F32(220);
    e.NoisyStacks = h.I8(224);
    e.LowStacks = h.I8(225);
    e.ChannelTypeId = h.I8(226);
    e.ChannelProcess = h.I8(227);
    e.TraceMaxValue = h.F32(228);
    e.TraceMaxTime = h.I32(232);
    e.Interpolations = h.I32(236);
    e.TraceOffsetValue = h.I32(240);
    return e;
}

SercelData::SercelData(std::unique_ptr<VokDevice> device, bool stripAuxiliary)
    : SegdData(std::move(device), stripAuxiliary)
{
    m_manufacturerCode = 13;
    m_scanTypes = 1;
    m_revision = 1;
    m_generalBlocks = 3;
    m_extendedBlocks = ExtendedBlocks;
    m_noTracesText = "no traces to input for Field File %1.";
    m_explainsStrippedTraces = false;
    Start();
}

bool SercelData::ReadRecordHeaders()
{
    m_navigationText = QString(1024, ' ');
    m_headerStart = 0;
    QByteArray general;
    if (!SeekTo(0) || !ReadExactly(GeneralBytes, general, "the general header"))
        return false;
    const FieldBytes gh(general);
    m_major = gh.Nibble(42, 1);
    m_minor = gh.Nibble(42, 0);
    m_revision = static_cast<float>(m_major) + static_cast<float>(m_minor) / 10;
    m_auxiliaryTraces = m_seismicTraces = 0;
    m_extensions.clear();
    const bool read = m_major == 3 ? ReadRevision3Headers(gh) : ReadRevision2Headers(gh);
    return read && CheckRecordValues();
}

bool SercelData::ReadCommonValues(const FieldBytes& gh)
{
    m_fileNumber = gh.U16(0) == 0xFFFF ? gh.U24(32) : gh.Bcd(0, 4);
    m_formatCode = gh.Bcd(2, 4);
    const int year = gh.Bcd(10, 2);
    const int day = gh.Bcd(11, 1, 3);
    m_recordDate = DateText(year < 50 ? 2000 + year : 1900 + year, day);
    m_recordTime = QString("%1:%2:%3").arg(gh.Bcd(13, 2)).arg(gh.Bcd(14, 2)).arg(gh.Bcd(15, 2));
    m_manufacturerCode = gh.BcdAsStored(16, 0, 2);
    m_bytesPerScan = gh.BcdAsStored(19, 0, 6);
    m_recordType = gh.Nibble(25, 0);
    m_sourceLine = static_cast<float>(gh.I24(67) + gh.U16(70) / 10'000.0);
    m_sourcePoint = static_cast<float>(gh.I24(72) + gh.U16(75) / 10'000.0);
    m_sourcePointIndex = gh.U8(77);
    m_sourceSet = gh.U8(83);
    m_trailerBlocks =
        m_major == 3 ? static_cast<int>(std::min<std::uint32_t>(gh.U32(44), INT_MAX)) : gh.U16(44);
    if (gh.HasBadDigits())
        return RefuseDigits(QString("the general header of field file %1").arg(m_fileNumber), gh, 0, false);
    if (m_formatCode != 8058)
        Console()->Warning(QString("Unexpected SEGD format code (%1) for Sercel data.").arg(m_formatCode),
                           true);
    // The samples are read as 4-byte floats whatever the code says; a code of another size would put them
    // out of step.
    const SegdSamples samples = SegdSamplesOf(m_formatCode);
    if (samples != SegdSamples::None && SegdBytesPerSample(samples) != 4)
        return Refuse(
            QString("SEGD format code %1 does not have the 4-byte samples of Sercel data").arg(m_formatCode));
    m_samples = SegdSamples::Ieee32;
    m_bytesPerSample = 4;
    return true;
}

bool SercelData::ReadRevision2Headers(const FieldBytes& gh)
{
    if (!ReadCommonValues(gh))
        return false;
    SampleInterval = ScanInterval(gh.BcdAsStored(22, 0, 2));
    m_recordLength = static_cast<float>(gh.U24(46));
    m_recordLengthField = "extended record length";
    m_recordLengthAt = 46;
    m_channelSetsAt = 28;
    const int channelSets = gh.Bcd(28, 2);
    m_channelSetsPerScanType = channelSets;
    m_externalBlocks = gh.U8(31) == 0xFF ? gh.U16(39) : gh.Bcd(31, 2);
    if (gh.HasBadDigits())
        return RefuseDigits(QString("the general header of field file %1").arg(m_fileNumber), gh, 0, false);
    m_generalBlocks = 3;
    m_extendedBlocks = ExtendedBlocks;
    m_skewBlocks = 0;
    m_scanTypes = 1;
    m_recordHeaderSize = qint64(BlockSize) * (3 + channelSets + ExtendedBlocks + m_externalBlocks);
    QByteArray rest;
    if (!ReadExactly(m_recordHeaderSize - GeneralBytes, rest, "the record headers"))
        return false;
    m_recordHeaders = QByteArray(gh.Span().data(), GeneralBytes) + rest;
    const FieldBytes header(m_recordHeaders);

    m_channelSets.clear();
    for (int set = 0; set < channelSets; ++set) {
        const FieldBytes descriptor = header.From(GeneralBytes + qint64(BlockSize) * set, BlockSize);
        m_channelSets.push_back(DecodeChannelSetRev2(descriptor));
        if (descriptor.HasBadDigits())
            return RefuseDigits(QString("channel set %1 of field file %2").arg(set + 1).arg(m_fileNumber),
                                descriptor, GeneralBytes + qint64(BlockSize) * set, true);
    }
    const qint64 extendedStart = qint64(BlockSize) * (3 + channelSets);
    m_extended = m_recordHeaders.mid(extendedStart, BlockSize * ExtendedBlocks);
    const FieldBytes extended(m_extended);
    m_sourceEasting = extended.F64(ExtendedSourceEasting);
    m_sourceNorthing = extended.F64(ExtendedSourceNorthing);
    m_sourceElevation = extended.F32(ExtendedSourceElevation);
    m_hasSourcePosition = true;
    m_external = m_recordHeaders.mid(extendedStart + BlockSize * ExtendedBlocks);

    // The traces' own count, where they state one, places their samples.
    const int samples = extended.I32(SampleCount);
    std::vector<int> counts(m_channelSets.size(), samples);
    TakeStatedSampleCounts(counts);
    for (std::size_t index = 0; index < counts.size(); ++index) {
        if (counts[index] != samples && m_channelSets[index].Channels > 0) {
            WarnOnce(
                QString("The extended header of %1 gives %2 samples a trace, the traces of its channel set "
                        "%3 hold %4; the traces' count is read.")
                    .arg(Printable(m_device->FileName()), QString::number(samples),
                         QString::number(index + 1), QString::number(counts[index])));
            break;
        }
    }
    if (!PlaceSampleCounts(counts))
        return false;
    // The traces are read per channel set, so the record is what the channel sets hold.
    const int extendedAux = extended.I32(AuxiliaryTraceCount);
    const int extendedSeismic = extended.I32(SeismicTraceCount);
    if (extendedAux != m_auxiliaryTraces || extendedSeismic != m_seismicTraces)
        WarnOnce(QString("The extended header of %1 counts %2 auxiliary and %3 seismic traces, its channel "
                         "sets %4 and %5; the channel sets are read.")
                     .arg(Printable(m_device->FileName()), QString::number(extendedAux),
                          QString::number(extendedSeismic), QString::number(m_auxiliaryTraces),
                          QString::number(m_seismicTraces)));
    return true;
}

bool SercelData::ReadRevision3Headers(const FieldBytes& gh)
{
    if (!ReadCommonValues(gh))
        return false;
    Console()->Message(QString("Input Field File %1 Sercel rev 3 format.").arg(m_fileNumber), Qt::black);
    m_generalBlocks = gh.Nibble(11, 0) != 0 ? gh.U16(54) + 1 : 3;
    if (gh.U8(22) == 0xFF)
        SampleInterval = static_cast<float>(gh.U24(56) / 1000.0);
    m_recordLength = static_cast<float>(gh.U32(48) / 1000.0);
    m_recordLengthField = "record length";
    m_recordLengthAt = 48;
    m_channelSetsAt = gh.U8(28) == 0xFF ? 35 : 28;
    const int channelSets = gh.U8(28) == 0xFF ? gh.U16(35) : gh.Bcd(28, 2);
    m_channelSetsPerScanType = channelSets;
    m_scanTypes = 1;
    m_skewBlocks = 0;
    m_externalBlocks = gh.U8(31) == 0xFF ? gh.U24(59) : gh.Bcd(31, 2);
    m_extendedBlocks = gh.U8(30) == 0xFF ? gh.U24(37) : gh.Bcd(30, 2);
    if (gh.HasBadDigits())
        return RefuseDigits(QString("the general header of field file %1").arg(m_fileNumber), gh, 0, false);
    m_recordHeaderSize = gh.U32(88);
    const qint64 descriptors = qint64(BlockSize) * m_generalBlocks;
    const qint64 external = descriptors + 96 * qint64(channelSets) + qint64(BlockSize) * m_extendedBlocks;
    const qint64 least = external + qint64(BlockSize) * m_externalBlocks;
    if (m_recordHeaderSize < least)
        return Refuse(QString("the header length %1 of field file %2 is shorter than its %3 bytes of blocks")
                          .arg(m_recordHeaderSize)
                          .arg(m_fileNumber)
                          .arg(least));
    if (!SeekTo(0) || !ReadExactly(m_recordHeaderSize, m_recordHeaders, "the record headers"))
        return false;
    const FieldBytes header(m_recordHeaders);
    m_channelSets.clear();
    for (int set = 0; set < channelSets; ++set)
        m_channelSets.push_back(DecodeChannelSetRev3(header.From(descriptors + 96 * qint64(set), 96)));
    m_extended.clear();
    m_external = m_recordHeaders.mid(external, BlockSize * m_externalBlocks);
    // Revision 3 files give no source position here.
    m_sourceEasting = m_sourceNorthing = m_sourceElevation = 0;
    m_hasSourcePosition = false;
    WarnOnce("The revision 3 files give no source position: source coordinates, offsets, azimuths and "
             "midpoints are left at 0.");

    // The seismic channel sets give the samples; an auxiliary one only while the dataset has none.
    int samples = 0;
    for (const SegdChannelSet& set : m_channelSets) {
        if (set.IsSeismic()) {
            samples = set.SampleCount;
            break;
        }
        if (samples == 0 && SamplesPerTrace == 0)
            samples = set.SampleCount;
    }
    if (samples > 0 && !SamplesFitFile(samples))
        return RefuseSamples(samples);
    if (samples > 0)
        CheckFileSamples(samples, {});
    return FinishRecordHeaders(0);
}

SegdChannelSet SercelData::DecodeChannelSetRev2(const FieldBytes& d) const
{
    SegdChannelSet set;
    set.Descriptor = QByteArray(d.Span().data(), static_cast<qsizetype>(d.Size()));
    set.ScanType = 1;
    set.Number = d.Bcd(1, 2);
    set.StartTime = d.BcdAsStored(2, 0, 4);
    set.EndTime = d.BcdAsStored(4, 0, 4);
    set.Extensions = d.Nibble(28, 1);
    set.Descale = 0;
    set.Channels = d.Bcd(8, 4);
    set.Type = d.Nibble(10, 0);
    set.GainControl = 3;
    set.AliasFrequency = d.BcdAsStored(12, 0, 4);
    set.AliasSlope = d.BcdAsStored(14, 0, 4);
    set.LowCutFrequency = d.BcdAsStored(16, 0, 4);
    set.LowCutSlope = d.BcdAsStored(18, 0, 4);
    set.ExtendedHeaderFlag = d.Nibble(28, 0) != 0;
    set.VerticalStack = d.U8(29);
    set.StreamerCable = d.U8(30);
    return set;
}

SegdChannelSet SercelData::DecodeChannelSetRev3(const FieldBytes& d) const
{
    SegdChannelSet set;
    set.Descriptor = QByteArray(d.Span().data(), static_cast<qsizetype>(d.Size()));
    set.ScanType = d.Nibble(0, 1);
    set.Number = d.U16(1);
    set.Type = d.U8(3) == 16 ? 1 : d.U8(3);
    set.StartTime = d.BcdAsStored(4, 0, 4);
    set.EndTime = d.BcdAsStored(8, 0, 4);
    set.SampleCount = d.I32(12);
    set.Descale = d.F32(16);
    set.Channels = d.U24(20);
    set.SampleInterval = static_cast<float>(d.U24(23) / 1000);
    set.Extensions = d.U8(27);
    set.GainControl = 3;
    // Shown only: these bytes hold binary values in this layout.
    set.AliasFrequency = d.BcdAsStored(12, 0, 4);
    set.AliasSlope = d.BcdAsStored(14, 0, 4);
    set.LowCutFrequency = d.BcdAsStored(16, 0, 4);
    set.LowCutSlope = d.BcdAsStored(18, 0, 4);
    set.VerticalStack = d.U8(29);
    set.StreamerCable = d.U8(30);
    return set;
}

bool SercelData::CheckRecordValues()
{
    if (SampleInterval == 0)
        return Refuse(
            QString("invalid sample interval %1 ms of Field File %2 (the base scan interval at byte %3%4)")
                .arg(SampleInterval)
                .arg(m_fileNumber)
                .arg(ByteInFile(22))
                .arg(m_major == 3 ? QString(" or byte %1").arg(ByteInFile(56)) : QString()));
    if (m_recordLength < 0)
        return Refuse(QString("invalid record length %1 ms of Field File %2 (its %3 at byte %4)")
                          .arg(m_recordLength)
                          .arg(m_fileNumber)
                          .arg(m_recordLengthField)
                          .arg(ByteInFile(m_recordLengthAt)));
    if (SamplesPerTrace < 0)
        return Refuse(
            QString("invalid number of samples %1 of Field File %2").arg(SamplesPerTrace).arg(m_fileNumber));
    return true;
}

void SercelData::DecodeTraceHeader(const FieldBytes& header)
{
    SegdData::DecodeTraceHeader(header);
    m_extensions.push_back(SercelTraceExtension::From(header));
}

bool SercelData::ReadTrace(SeismicTrace& trace)
{
    if (!SegdData::ReadTrace(trace))
        return false;
    const SercelTraceExtension& extension = m_extensions.back();
    SetSercelTraceValues(trace, extension, *this, m_hasSourcePosition);
    trace.Header.ReceiverComponent = extension.SensorType;
    TraceHeaderValues& header = trace.Header;
    header.SetValue(TraceHeaderKey::UserDefined5, CurrentChannelSet().Number);
    header.SetValue(TraceHeaderKey::UserDefined7, extension.SensorSensitivity);
    header.SetValue(TraceHeaderKey::UserDefined10, extension.ResistanceValue);
    header.SetValue(TraceHeaderKey::UserDefined11, extension.TiltValue);
    header.SetValue(TraceHeaderKey::UserDefined12, extension.LeakageValue);
    if (extension.ConversionFactor != 0 && m_revision < 3)
        Scale(trace, extension.ConversionFactor);
    GeometryAssigned = m_hasSourcePosition;
    return true;
}

void SetSercelTraceValues(SeismicTrace& trace, const SercelTraceExtension& extension, const SegdData& data,
                          bool hasSourcePosition)
{
    TraceHeaderValues& header = trace.Header;
    header.Gain = 1;
    header.Fold = 1;
    header.SourceLine = static_cast<int>(data.SourceLine());
    header.SourceLocation = data.SourcePoint();
    header.SetValue(TraceHeaderKey::UserDefined1, data.SourcePointIndex());
    header.SourceEasting = hasSourcePosition ? data.SourceEasting() : 0;
    header.SourceNorthing = hasSourcePosition ? data.SourceNorthing() : 0;
    header.SourceElevation = hasSourcePosition ? static_cast<float>(data.SourceElevation()) : 0;
    const SegdTraceHeader& decoded = data.TraceHeaders().back();
    header.ReceiverLine = decoded.ReceiverLine;
    header.ReceiverLocation = decoded.ReceiverPoint;
    header.SetValue(TraceHeaderKey::UserDefined2, static_cast<std::int8_t>(decoded.ReceiverPointIndex));
    header.SetValue(TraceHeaderKey::UserDefined4, extension.SensorType);
    header.SetValue(TraceHeaderKey::UserDefined9, extension.ConversionFactor);
    header.ReceiverEasting = extension.ReceiverEasting;
    header.ReceiverNorthing = extension.ReceiverNorthing;
    header.ReceiverElevation = extension.ReceiverElevation;
    if (hasSourcePosition)
        SetMidpointGeometry(header, data.SourceLine());
}
