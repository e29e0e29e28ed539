// The relation records ("X") of a vertical seismic profile: the surface point of each field record, and
// the downhole points of its channels.
#pragma once

#include "base/Undefined.h"
#include "voklib/geometry/RelationCard.h"

struct VspRelationRecord
{
    QString PointId;
    int RecordNumber = UndefinedInt;
    int SourceLine = UndefinedInt;
    int SourceLocation = UndefinedInt;
    int FromChannel = UndefinedInt;
    int ToChannel = UndefinedInt;
    int ChannelIncrement = UndefinedInt; ///< At least 1 in a record that was read.
    int ReceiverLine = UndefinedInt;
    int FromReceiver = UndefinedInt;
    int ToReceiver = UndefinedInt;
    int ReceiverIncrement = UndefinedInt; ///< From one recorded channel to the next.

    bool operator==(const VspRelationRecord&) const = default;
};

using VspObserverModel = RecordTableModel<VspRelationRecord>;

class VspObserverCard : public RelationCard<VspRelationRecord>
{
public:
    VspObserverCard(VokConsole* console, const QString& fileName,
                    SurveyColumnLayout layout = SurveyColumnLayout().SetVspRelationDefaults());

    /// Like FindRelationByRecord, but null if the channel lies between two recorded channels of that record.
    const VspRelationRecord* FindRecord(int recordNumber, int channel) const;

    VspObserverModel* GetVspObserverModel() { return RecordModel(); }
};
