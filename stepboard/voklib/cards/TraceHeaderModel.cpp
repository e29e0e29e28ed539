#include "voklib/cards/TraceHeaderModel.h"

namespace {

using Entry = TraceHeaderEntry;

constexpr CellFormat Whole;
constexpr CellFormat General = CellFormat::General();
constexpr CellFormat TwoDecimals = CellFormat::Fixed(2);
constexpr CellFormat FourDecimals = CellFormat::Fixed(4);
constexpr CellFormat EightDecimals = CellFormat::Fixed(8);

std::vector<TableColumn<Entry>> HeaderColumns()
{
    return {
        {&Entry::BytePosition, Whole},
        {&Entry::FileNumber, Whole},
        {&Entry::TraceNumber, Whole},
        {&Entry::SequenceNumber, Whole},
        {&Entry::TraceType, Whole},
        {&Entry::FieldFile, Whole},
        {&Entry::Channel, Whole},
        {&Entry::SampleInterval, General},
        {&Entry::SampleCount, Whole},
        {&Entry::StartTime, TwoDecimals},
        {&Entry::Cmp, General},
        {&Entry::CmpLine, General},
        {&Entry::CmpLocation, General},
        {&Entry::ReceiverLine, Whole},
        {&Entry::ReceiverLocation, General},
        {&Entry::SourceLine, Whole},
        {&Entry::SourceLocation, General},
        {&Entry::EarlyMuteTime, Whole},
        {&Entry::Gain, General},
        {&Entry::Fold, Whole},
        {&Entry::Offset, TwoDecimals},
        {&Entry::SourceStatic, FourDecimals},
        {&Entry::ReceiverStatic, FourDecimals},
        {&Entry::StaticTime, FourDecimals},
        {&Entry::UpholeTime, TwoDecimals},
        {&Entry::ShotDepth, TwoDecimals},
        {&Entry::CmpDatum, TwoDecimals},
        {&Entry::ReceiverDatum, TwoDecimals},
        {&Entry::SourceDatum, TwoDecimals},
        {&Entry::CmpNorthing, TwoDecimals},
        {&Entry::CmpEasting, TwoDecimals},
        {&Entry::CmpElevation, TwoDecimals},
        {&Entry::ReceiverNorthing, TwoDecimals},
        {&Entry::ReceiverEasting, TwoDecimals},
        {&Entry::ReceiverElevation, TwoDecimals},
        {&Entry::ReceiverDepth, TwoDecimals},
        {&Entry::SourceNorthing, TwoDecimals},
        {&Entry::SourceEasting, TwoDecimals},
        {&Entry::SourceElevation, TwoDecimals},
        {&Entry::Attribute, TwoDecimals},
        {&Entry::StackPanel, Whole},
        {&Entry::SliceNumber, Whole},
        {&Entry::Azimuth, TwoDecimals},
        {&Entry::Rotation, TwoDecimals},
        {&Entry::RayParameter, TwoDecimals},
        {&Entry::SourceComponent, Whole},
        {&Entry::ReceiverComponent, Whole},
        {&Entry::GatherIndex, Whole},
        {&Entry::OriginalSourceLine, Whole.ReadOnly()},
        {&Entry::OriginalSourceLocation, Whole.ReadOnly()},
        {&Entry::OriginalReceiverLine, Whole.ReadOnly()},
        {&Entry::OriginalReceiverLocation, Whole.ReadOnly()},
        {&Entry::VspMeasuredDepth, General},
        {&Entry::VspTrueDepth, General},
        {&Entry::VspOneWayTime, General},
        {&Entry::VspOneWayTimeGround, General},
        {&Entry::VspTwoWayTimeGround, General},
        {&Entry::VspOneWayTimeDatum, General},
        {&Entry::VspTwoWayTimeDatum, General},
        {&Entry::VspAverageVelocity, General},
        {&Entry::VspIntervalVelocity, General},
        {&Entry::VspRmsVelocity, General},
        {&Entry::VspComponent, Whole},
        {&Entry::ReceiverOrientation, TwoDecimals},
        {&Entry::WeatheringDepth, TwoDecimals},
        {&Entry::MonitorElevation, TwoDecimals},
        {&Entry::AvaComponent, Whole},
        {&Entry::UserDefined1, EightDecimals},
        {&Entry::UserDefined2, EightDecimals},
        {&Entry::UserDefined3, EightDecimals},
        {&Entry::UserDefined4, EightDecimals},
        {&Entry::UserDefined5, EightDecimals},
        {&Entry::UserDefined6, EightDecimals},
        {&Entry::UserDefined7, EightDecimals},
        {&Entry::UserDefined8, EightDecimals},
        {&Entry::UserDefined9, EightDecimals},
        {&Entry::UserDefined10, EightDecimals},
        {&Entry::UserDefined11, EightDecimals},
        {&Entry::UserDefined12, EightDecimals},
    };
}

} // namespace

TraceHeaderModel::TraceHeaderModel(QObject* parent) : RecordTableModel(HeaderColumns(), {}, parent)
{
    Titles = TraceHeaderNameList();
}
