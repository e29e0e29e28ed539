// Filters a record in the frequency-wavenumber domain: rejects or passes the area inside the polygon of
// a linked FK mute card, or removes the positive or the negative wavenumbers. An AGC may be applied
// before the transform and removed after it.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "steps/multichannel/FkPanel.h"
#include "voklib/cards/MuteCard.h"

class SbFKFilter : public SbProcessingStep
{
public:
    enum class Zone { Reject = 0, Pass = 1 };
    enum class Taper { Hanning = 0, Blackman = 1, Hamming = 2, None = 3 };

    static const StepInfo Info;

    AuxiliaryPort FkMutePort = AuxiliaryPort::Card("FK Mute Function", 218);
    bool UsePositiveK = false;
    bool UseNegativeK = false;
    float TraceSpacing = 25;
    int TaperLength = 10;
    int SpecifyTraceSpacing = 0;
    Zone FilterType = Zone::Reject;
    Taper TaperType = Taper::Hanning;
    bool DoAGC = true;
    float AgcLength = 500;

    SbFKFilter();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void ApplyFKMuteMask(FkPanel& panel) const;
    void RejectPositiveWavenumbers(FkPanel& panel) const;
    void RejectNegativeWavenumbers(FkPanel& panel) const;

    LinkedCard<FKMuteCard> m_card;
    float m_traceSpacing = 1;
    FkTimeAxis m_axis;
    FkPanel m_panel; ///< This worker's, kept from record to record.
};
