// Zeroes the part of every trace that lies inside the outlines of a surgical mute card.
#pragma once

#include "steps/kit/SbApplyMute.h"
#include "voklib/cards/MuteCard.h"

class SbApplySurgMute : public SbApplyMute
{
public:
    static const StepInfo Info;

    SbApplySurgMute();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;

private:
    LinkedCard<SurgicalMuteCard> m_mutes;
};
