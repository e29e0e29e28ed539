/*
 * Presents decoded trace headers through one table of columns, shared by a Qt table model and a
 * text export. A column holds a heading, a way of showing its value and a function that fetches it
 * from a trace's header and extension, so a change to the column table alters both outputs. The
 * model covers a window of traces fixed at construction and shows units and Yes/No words. The
 * export covers all decoded traces and writes bare numbers, choosing the format by the type held
 * in the QVariant.
 */
#include "tools/segd/SegdTraceTable.h"

#include <QTextStream>

#include <algorithm>
#include <array>

namespace {

using Header = SegdTraceHeader;
using Extension = SercelTraceExtension;
using Kind = SegdTraceColumn::Kind;

// Keeps the field's own type inside the QVariant; SegdTraceHeaderText later picks its number
// format from that type.
template <class T>
QVariant Of(T value)
{
    return QVariant::fromValue(value);
}

// The lambdas made by these macros capture nothing, which lets them convert to the plain function
// pointer Get. The member name is pasted into the lambda, so a misspelt field fails to compile.
#define HEADER(text, field)                                                                                  \
    SegdTraceColumn                                                                                          \
    {                                                                                                        \
        text, Kind::Value, nullptr, [](const Header& h, const Extension&) { return Of(h.field); }            \
    }
#define EXTENSION(text, field)                                                                               \
    SegdTraceColumn                                                                                          \
    {                                                                                                        \
        text, Kind::Value, nullptr, [](const Header&, const Extension& e) { return Of(e.field); }            \
    }
// The unit text must contain %1, which data() replaces with the number: "%1%" and 10.5 give 10.5%.
#define UNIT(text, unit, field)                                                                              \
    SegdTraceColumn                                                                                          \
    {                                                                                                        \
        text, Kind::Unit, unit, [](const Header&, const Extension& e) { return Of(e.field); }                \
    }
// Any non-zero field becomes true, so the table says Yes and the export writes 1 whatever the
// stored code was.
#define FLAG(text, field)                                                                                    \
    SegdTraceColumn                                                                                          \
    {                                                                                                        \
        text, Kind::Flag, nullptr, [](const Header&, const Extension& e) { return Of(e.field != 0); }        \
    }

// clang-format off
const std::array<SegdTraceColumn, 55> Columns{
    HEADER("Field File", FileNumber),
    HEADER("Channel Set", ChannelSet),
    HEADER("Trace Number", TraceNumber),
    HEADER("1st Timing Word", FirstTimingWord),
    HEADER("Trace Edit", TraceEdit),
    HEADER("Time Break Window", TimeBreakWindow),
    HEADER("Receiver Line", ReceiverLine),
    HEADER("Receiver Point", ReceiverPoint),
    HEADER("Rcvr Point Index", ReceiverPointIndex),
    EXTENSION("Sensor Type", SensorType),
    EXTENSION("Rcvr Point Easting", ReceiverEasting),
    EXTENSION("Rcvr Point Northing", ReceiverNorthing),
    EXTENSION("Rcvr Point Elev", ReceiverElevation),
    EXTENSION("Resistance Low Limit", ResistanceLowLimit),
    EXTENSION("Resistance High Limit", ResistanceHighLimit),
    UNIT("Resistance Value", "%1 ohms", ResistanceValue),
    EXTENSION("Tilt Limit", TiltLimit),
    UNIT("Tilt Value", "%1%", TiltValue),
    FLAG("Resistance Error", ResistanceError),
    FLAG("Tilt Error", TiltError),
    EXTENSION("Capacitance Low Limit", CapacitanceLowLimit),
    EXTENSION("Capacitance High Limit", CapacitanceHighLimit),
    EXTENSION("Capacitance Value", CapacitanceValue),
    EXTENSION("Cutoff Low Limit", CutoffLowLimit),
    EXTENSION("Cutoff High Limit", CutoffHighLimit),
    UNIT("Cutoff Value", "%1 Hz", CutoffValue),
    FLAG("Capacitance Error", CapacitanceError),
    FLAG("Cutoff Error", CutoffError),
    EXTENSION("Leakage Limit", LeakageLimit),
    UNIT("Leakage Value", "%1 ohms", LeakageValue),
    FLAG("Leakage Error", LeakageError),
    EXTENSION("Unit Type", UnitType),
    EXTENSION("Unit Serial Number", UnitSerialNumber),
    EXTENSION("Channel Number", ChannelNumber),
    EXTENSION("FDU Assembly Type", FduAssemblyType),
    EXTENSION("FDU Serial Number", FduSerialNumber),
    EXTENSION("FDU Location", FduLocation),
    EXTENSION("FDU Unit Type", FduUnitType),
    EXTENSION("Channel Type", ChannelType),
    EXTENSION("Sensor Sensitivity", SensorSensitivity),
    EXTENSION("Control Unit Type", ControlUnitType),
    EXTENSION("Control Unit Serial Number", ControlUnitSerialNumber),
    EXTENSION("Channel Gain Scale", ChannelGainScale),
    EXTENSION("Channel Filter", ChannelFilter),
    EXTENSION("Channel Data Error", ChannelDataError),
    EXTENSION("Channel Edited Status", ChannelEditedStatus),
    EXTENSION("Conversion Factor", ConversionFactor),
    EXTENSION("Noisy Stacks", NoisyStacks),
    EXTENSION("Low Stacks", LowStacks),
    EXTENSION("Channel Type ID", ChannelTypeId),
    EXTENSION("Channel Process", ChannelProcess),
    EXTENSION("Trace Max Value", TraceMaxValue),
    EXTENSION("Trace Max Time", TraceMaxTime),
    EXTENSION("Interpolations", Interpolations),
    EXTENSION("Trace Offset Value", TraceOffsetValue),
};
// clang-format on

#undef HEADER
#undef EXTENSION
#undef UNIT
#undef FLAG

// Headers and extensions are separate lists, and the shorter one sets the count, so an index below
// the result is valid in both. With 100 headers and 98 extensions it is 98.
int DecodedTraces(const SercelData& reader)
{
    return static_cast<int>(std::min(reader.TraceHeaders().size(), reader.TraceExtensions().size()));
}

} // namespace

// The array's size is written out, so a new column needs the 55 raised too; raising it alone would
// leave a last column with a null Get.
std::span<const SegdTraceColumn> SegdTraceColumns() { return Columns; }

// The reader is borrowed and must outlive the model. The row count is taken once here, so the
// reader's trace lists must not shrink while the model is in use.
SegdTraceTableModel::SegdTraceTableModel(const SercelData* reader, int first, int count, QObject* parent)
    : QAbstractTableModel(parent), m_reader(reader), m_first(std::max(first, 1))
{
    const int decoded = reader ? DecodedTraces(*reader) : 0;
    // With 100 decoded traces, first 91 and count 20, this gives 10 rows; first 101 gives none.
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    m_rows = std::clamp(decoded - m_first + 1, 0, std::max(count, 0));
}

// A valid parent is a cell, and cells have no children in a flat table.
int SegdTraceTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int SegdTraceTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(Columns.size());
}

QVariant SegdTraceTableModel::data(const QModelIndex& index, int role) const
{
    // The row test also covers a null reader: such a model has no rows, so m_reader is not reached
    // below.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= m_rows)
        return {};
    // m_first counts from 1 and the lists from 0: with m_first 91, row 0 is element 90.
    const auto trace = static_cast<std::size_t>(m_first - 1 + index.row());
    const SegdTraceColumn& column = Columns[index.column()];
    const QVariant value = column.Get(m_reader->TraceHeaders()[trace], m_reader->TraceExtensions()[trace]);
    switch (column.Shown) {
    // Six significant digits, so 1234.5678 ohms shows as 1234.57 ohms.
    case Kind::Unit: return QString(column.Unit).arg(value.toDouble(), 0, 'g', 6);
    case Kind::Flag: return value.toBool() ? "Yes" : "No";
    case Kind::Value: break;
    }
    return value;
}

// Row headings come from the base class, which numbers them from 1 within this model, not from
// m_first.
QVariant SegdTraceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole) && section >= 0 &&
        section < std::ssize(Columns))
        return Columns[section].Heading;
    return QAbstractTableModel::headerData(section, orientation, role);
}

QByteArray SegdTraceHeaderText(const SercelData& reader)
{
    QByteArray text;
    QTextStream out(&text);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(6);
    QStringList headings;
    for (const SegdTraceColumn& column : Columns)
        headings << column.Heading;
    // The heading line ends with a space before its line break, unlike the trace lines; a program
    // that compares or parses the export will meet it.
    out << headings.join(", ") << " \n";
    for (int trace = 0; trace < DecodedTraces(reader); ++trace) {
        for (std::size_t index = 0; index < Columns.size(); ++index) {
            const QVariant value =
                Columns[index].Get(reader.TraceHeaders()[trace], reader.TraceExtensions()[trace]);
            if (index > 0)
                out << ", ";
            // Fixed notation with six decimals applies to the floating types, so 2.5 is written
            // 2.500000. A type that is not bool, int or float goes through double and gets
            // decimals as well.
            switch (value.userType()) {
            case QMetaType::Bool: out << (value.toBool() ? 1 : 0); break;
            case QMetaType::Int: out << value.toInt(); break;
            case QMetaType::Float: out << value.toFloat(); break;
            default: out << value.toDouble(); break;
            }
        }
        out << "\n";
    }
    // The stream buffers its output, so text is complete only after this flush.
    out.flush();
    return text;
}
