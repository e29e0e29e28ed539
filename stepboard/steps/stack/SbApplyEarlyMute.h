// Zeroes the top of every trace, down to a sample that comes from a constant velocity, a mute card, a trace
// header, or first-break or VSP first-arrival picks. Where several are chosen they count in that order. The
// sample's index, not its time, goes into the early mute header.
#pragma once

#include "steps/kit/SbApplyMute.h"
#include "voklib/cards/FirstBreakTimes.h"
#include "voklib/cards/MuteCard.h"
#include "voklib/cards/VspFirstArrivalTimes.h"

class SbApplyEarlyMute : public SbApplyMute
{
public:
    static const StepInfo Info;

    AuxiliaryPort FirstBreakPort = AuxiliaryPort::Card("First Breaks", 204);
    AuxiliaryPort VspFirstBreakPort = AuxiliaryPort::Card("VSP First Breaks", 2203);
    bool UseHeader = false;
    TraceHeaderKey MuteHeader = TraceHeaderKey::UserDefined1;
    int SampleShiftZeroOffset = 10;
    int SampleShiftMaxOffset = 50;
    bool FieldFileOrder = true;
    bool SourceOrder = false;
    bool ReceiverOrder = false;
    bool CmpOrder = false;
    int SortOrderForRecordInterpolation = 1;

    SbApplyEarlyMute();

    /// Without the base's file names.
    void GetParameters(StepParameterList& parameters) const override { Parameters().Write(parameters); }
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool LoadCards();
    void WarnOfSortKeys(EarlyMuteCard& card);
    std::vector<SeismicPick> PicksOfRecord() const;
    /// The last muted sample, -1 where the mute ends before the trace, the sample count past its end.
    int MuteSample(const SeismicTrace& trace, std::span<const SeismicPick> picks) const;
    int SampleShift(const SeismicTrace& trace) const;

    LinkedCard<EarlyMuteCard> m_mutes;
    LinkedCard<FirstBreakTimes> m_firstBreaks;
    LinkedCard<VspFirstArrivalTimes> m_vspFirstBreaks;
};
