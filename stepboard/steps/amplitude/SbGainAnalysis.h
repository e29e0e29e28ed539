// The base of the steps that measure amplitudes throughout a job and write gain cards at its end. Nothing
// needs to follow them in the flow. They run on one worker, so what they gather has no lock.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "voklib/cards/CorrectionRecord.h"

class SbGainAnalysis : public SbProcessingStep
{
public:
    // The design window. Of these, a step uses at most the times and the moveout.
    bool UseWindowDefinition = false;
    bool UseFixedWindow = true;
    float WindowStart = 1000;
    float WindowStop = 2000;
    bool ApplyLMO = false;
    float MoveoutVelocity = 2400;
    bool LimitOffset = false;
    float MinimumOffset = 0;
    float MaximumOffset = 3000;

    bool CheckConnections(QString& message) const override;

protected:
    using SbProcessingStep::SbProcessingStep;

    void DescribeWindow(ParameterTable& table, bool isUsed);

    template <class Card>
    bool OpenCard(OutputCard<Card>& card, const AuxiliaryPort& port)
    {
        return card.Open(*this, port, "Output directory for %1 does not exist.  Correct and resubmit.");
    }

    /// For EndOfData: a card that is linked then holds just these corrections, and one that could not be
    /// written fails the job, before any output is put in place. Touches no file.
    template <class Card>
    bool PrepareCard(OutputCard<Card>& card, std::span<const CorrectionRecord> corrections)
    {
        if (!card)
            return true;
        card->ClearRows();
        card->AddCorrections(corrections);
        return card.CanSave(*this);
    }
    /// For FinalizeJob, under WritesProducts: replaces the file of a card that is linked, without a backup.
    /// A failure fails the job.
    template <class Card>
    bool WriteCard(OutputCard<Card>& card)
    {
        return !card || card->Write() || FailJob();
    }
};
