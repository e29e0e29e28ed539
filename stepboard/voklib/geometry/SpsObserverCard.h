// The relation records ("X") of an SPS file: which source was shot into which channels of each field
// record, and which receivers those channels were.
#pragma once

#include "base/Undefined.h"
#include "voklib/geometry/RelationCard.h"

struct SpsRelationRecord
{
    /// The four columns of a channel have no room for UndefinedInt.
    static constexpr int UndefinedChannel = -999;

    QString PointId;
    int Tape = UndefinedInt;
    int RecordNumber = UndefinedInt;
    int RecordIncrement = 1;
    QString InstrumentCode;
    int SourceLine = UndefinedInt;
    int SourceLocation = UndefinedInt;
    int SourceIndex = 1;
    int FromChannel = UndefinedChannel;
    int ToChannel = UndefinedChannel;
    int ChannelIncrement = 1; ///< At least 1 in a record that was read.
    int ReceiverLine = UndefinedInt;
    int FromReceiver = UndefinedInt;
    int ToReceiver = UndefinedInt;
    int ReceiverIndex = 1;

    bool operator==(const SpsRelationRecord&) const = default;
};

using SpsObserverModel = RecordTableModel<SpsRelationRecord>;

class SpsObserverCard : public RelationCard<SpsRelationRecord>
{
public:
    SpsObserverCard(VokConsole* console, const QString& fileName,
                    SurveyColumnLayout layout = SurveyColumnLayout().SetSpsRelationDefaults());

    /// Like FindRelationByRecord, among the records of a source line. The location is not compared.
    const SpsRelationRecord* FindRelation(int sourceLine, int channel, int /*sourceLocation*/) const
    {
        return RecordAt(m_bySourceLine.Find(sourceLine, channel));
    }

    SpsObserverModel* GetSpsObserverModel() { return RecordModel(); }

private:
    void Arrange(std::vector<SpsRelationRecord>& records) override;

    ChannelIndex m_bySourceLine;
};
