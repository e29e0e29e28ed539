// The cards of surface-consistent amplitude factors: one for each receiver, or one for each source.
#pragma once

#include "voklib/cards/CorrectionRecord.h"
#include "voklib/cards/StationListCard.h"

class GainCorrection : public StationListCard
{
public:
    /// With the type codes of their card steps.
    enum class Stations { Receivers = 301, Sources = 308 };

    struct StationGain
    {
        float Factor = 0;
        bool Listed = false; ///< A station that is not on the card has the factor 0.
    };

    GainCorrection(VokConsole* console, QString fileName, Stations stations,
                   CardColumnLayout layout = CardColumnLayout().SetGainCorrectionDefaults());

    StationGain GainAtStation(int line, int location) const;

    /// Replaces the row of the same station. Each call passes over the whole card: add many at once.
    void AddCorrections(std::span<const CorrectionRecord> corrections);
    void AddCorrection(const CorrectionRecord& correction) { AddCorrections({&correction, 1}); }

private:
    static CardKind KindOf(Stations stations);
};

/// Adds what these cards and the offset card have in common: their texts, for a `word` such as "receiver",
/// and an editor that names no functions.
CardKind AsGainCorrection(CardKind kind, const QString& header, const QString& word);
