/*
 * Reads SEG-D records of several recorders, whose headers differ in where they begin and how they
 * carry navigation text. RecorderSegdData is driven by a SegdLayout: ReadRecordHeaders picks the
 * text out of a record's headers, and the Navigation methods then parse numbers from it by comma
 * field or by fixed column, so they depend on the headers having been read first.
 * OyoGeoresSegdData has no such text and takes extra values from each trace's header extension
 * instead.
 */
#include "voklib/fieldformats/RecorderSegdData.h"

#include "voklib/fieldformats/SercelData.h"

namespace {

constexpr int TextLength = 160;
constexpr int BlockSize = 32;

} // namespace

namespace SegdLayouts {
// HeaderStart 32 steps over the 32-byte id block that ReadRecordHeaders checks at byte 0.
const SegdLayout HtiS1{.Name = "Hydroscience NTRS S1",
                       .HeaderStart = 32,
                       .IdBlock = "SS36",
                       .Text = SegdLayout::Navigation::FixedColumns,
                       .ManufacturerCode = 43,
                       .WatchedSuffixes = {".s1"}};
const SegdLayout Geometrics{.Name = "Geometrics", .WatchedSuffixes = {".sgd", ".segd"}};
const SegdLayout FairfieldNodal{.Name = "Fairfield Nodal"};
const SegdLayout Hti{.Name = "Hydroscience NTRS SEGD",
                     .Text = SegdLayout::Navigation::CommaFields,
                     .ManufacturerCode = 43,
                     .WatchedSuffixes = {".sgd", ".segd", ".segD", ".*"}};
const SegdLayout InovaG31{.Name = "INOVA G3i",
                          .HeaderStart = 128,
                          .ExtraSample = true,
                          .ExplainsStrippedTraces = false,
                          .WatchedSuffixes = {".sgd", ".segd"}};
} // namespace SegdLayouts

RecorderSegdData::RecorderSegdData(const SegdLayout& layout, std::unique_ptr<VokDevice> device,
                                   bool stripAuxiliary)
    : SegdData(std::move(device), stripAuxiliary), m_layout(layout)
{
    m_manufacturerCode = layout.ManufacturerCode;
    m_navigation = layout.Text != SegdLayout::Navigation::None;
    m_explainsStrippedTraces = layout.ExplainsStrippedTraces;
    // Start may read the first file's headers at once, so the layout settings have to be in place
    // before it.
    Start();
}

bool RecorderSegdData::ReadRecordHeaders()
{
    m_fields.clear();
    if (m_layout.IdBlock) {
        if (!SeekTo(0) || !ReadExactly(BlockSize, m_idBlock, "the file id block"))
            return false;
        if (!m_idBlock.startsWith(m_layout.IdBlock))
            return Fail(DeviceStatus::WrongKind,
                        QString("incorrect file id (%1) from HTI header in file: %2")
                            .arg(Printable(QString::fromLatin1(m_idBlock.left(4))), Printable(FilePath())));
    }
    if (!ReadStandardHeaders(m_layout.HeaderStart, m_layout.ExtraSample))
        return false;

    QByteArray text;
    if (m_layout.Text == SegdLayout::Navigation::CommaFields) {
        // The text follows the general, skew, channel set and extended blocks. With 3 general
        // blocks, 1 skew block for 1 scan type, 4 channel sets and 2 extended blocks it begins at
        // 32 * 10 = 320. If the headers end sooner, mid gives a short or empty text.
        const qint64 external = qint64(BlockSize) * (m_generalBlocks + qint64(m_skewBlocks) * m_scanTypes +
                                                     ChannelSetCount() + m_extendedBlocks);
        text = m_recordHeaders.mid(external, TextLength);
    } else if (m_layout.Text == SegdLayout::Navigation::FixedColumns) {
        const qsizetype found = m_recordHeaders.left(m_recordHeaders.size() - 1).indexOf("$1");
        if (found > 0)
            text = m_recordHeaders.mid(found, TextLength);
    }
    if (const qsizetype end = text.indexOf('\0'); end >= 0)
        text.truncate(end);
    m_navigationText.replace(0, text.size(), QString::fromLatin1(text));
    if (m_layout.Text == SegdLayout::Navigation::CommaFields)
        m_fields = QString::fromLatin1(text).split(',');
    return true;
}

// A field that the text lacks gives an empty string, which the callers' conversions turn into 0.
QString RecorderSegdData::TextField(int field) const { return m_fields.value(field); }

QString RecorderSegdData::TextColumns(int first, int last) const
{
    // Both ends are included and columns count from 0, so 29 to 34 is six characters.
    return m_navigationText.mid(first, last - first + 1);
}

double RecorderSegdData::NavigationEasting()
{
    if (m_layout.Text == SegdLayout::Navigation::CommaFields)
        return TextField(6).trimmed().toDouble();
    // Two column ranges are added; a blank one converts to 0 and leaves the other as it is.
    return TextColumns(115, 125).trimmed().toDouble() + TextColumns(137, 143).trimmed().toDouble();
}

double RecorderSegdData::NavigationNorthing()
{
    if (m_layout.Text == SegdLayout::Navigation::CommaFields)
        return TextField(4).trimmed().toDouble();
    return TextColumns(126, 136).trimmed().toDouble() + TextColumns(144, 150).trimmed().toDouble();
}

float RecorderSegdData::NavigationValue()
{
    return m_layout.Text == SegdLayout::Navigation::CommaFields ? TextField(8).trimmed().toFloat() : 0;
}

float RecorderSegdData::NavigationAzimuth()
{
    return m_layout.Text == SegdLayout::Navigation::FixedColumns ? TextColumns(151, 155).trimmed().toFloat()
                                                                 : 0;
}

float RecorderSegdData::NavigationShotPoint()
{
    if (m_layout.Text == SegdLayout::Navigation::CommaFields)
        return TextField(1).trimmed().toFloat();
    return TextColumns(29, 34).trimmed().toFloat();
}

OyoGeoresSegdData::OyoGeoresSegdData(std::unique_ptr<VokDevice> device, bool stripAuxiliary)
    : SegdData(std::move(device), stripAuxiliary)
{
    Start();
}

bool OyoGeoresSegdData::ReadRecordHeaders()
{
    if (!ReadStandardHeaders(0, false))
        return false;
    WarnOnce("The GeoRes files give no source position: source coordinates, offsets, azimuths and midpoints "
             "are left at 0.");
    return true;
}

bool OyoGeoresSegdData::ReadTrace(SeismicTrace& trace)
{
    // The base call comes first, because the extension below is taken from the header of the trace
    // just read.
    if (!SegdData::ReadTrace(trace))
        return false;
    const SercelTraceExtension extension = SercelTraceExtension::From(CurrentTraceHeader());
    SetSercelTraceValues(trace, extension, *this, false);
    // The numbers do not run in step: types 3 and 7 give 14, types 4 and 8 give 13. A type not
    // listed is stored as it is, so 9 stays 9.
    switch (extension.SensorType) {
    case 1: trace.Header.ReceiverComponent = 11; break;
    case 2:
    case 6: trace.Header.ReceiverComponent = 12; break;
    case 3:
    case 7: trace.Header.ReceiverComponent = 14; break;
    case 4:
    case 8: trace.Header.ReceiverComponent = 13; break;
    default: trace.Header.ReceiverComponent = extension.SensorType; break;
    }
    // A factor of 0 is passed over and the samples stay as they were read.
    if (extension.ConversionFactor != 0)
        Scale(trace, extension.ConversionFactor);
    // Set last, so that no earlier step of the read leaves it true: these files give no source
    // position.
    GeometryAssigned = false;
    return true;
}
