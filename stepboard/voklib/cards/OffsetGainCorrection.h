// The card of amplitude factors against offset: one table, whose rows have the factor in Static.
#pragma once

#include "voklib/cards/CorrectionRecord.h"
#include "voklib/cards/KajCardData.h"

class OffsetGainCorrection : public KajCardData
{
public:
    OffsetGainCorrection(VokConsole* console, QString fileName,
                         CardColumnLayout layout = CardColumnLayout().SetOffsetGainDefaults());

    /// Linear between the rows and level beyond them; 1 for a card without rows.
    float GainAtOffset(float offset) const;

    /// Replaces the row at the same offset. Each call passes over the whole card: add many at once.
    void AddCorrections(std::span<const CorrectionRecord> corrections);
    void AddCorrection(const CorrectionRecord& correction) { AddCorrections({&correction, 1}); }
};
