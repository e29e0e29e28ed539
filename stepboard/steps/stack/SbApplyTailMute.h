// Zeroes every trace from a time to its end. The time comes from a constant velocity or from a card.
#pragma once

#include "steps/kit/SbApplyMute.h"
#include "voklib/cards/MuteCard.h"

class SbApplyTailMute : public SbApplyMute
{
public:
    static const StepInfo Info;

    SbApplyTailMute();

    bool SetDefaults(VokConsole* console, const FlowNode& node) override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    bool CheckSortKeys(TailMuteCard& card);
    /// The sample at or before the mute time on the trace's own axis, which may lie outside the trace.
    int MuteSample(const SeismicTrace& trace) const;

    LinkedCard<TailMuteCard> m_mutes;
};
