// Finds the position of an ocean-bottom receiver, and the velocity of the water above it, from the
// first-arrival times of the shots in its gather: straight rays through water of one velocity, solved by
// least squares. Every trace of the record then gets the receiver, the velocity, its offset and its
// midpoint.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "voklib/cards/FirstBreakTimes.h"

#include <optional>

class SbObsPositioning : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool CheckRange = false;
    float MinimumVelocity = 1450; ///< m/s
    float MaximumVelocity = 1550;
    bool CteSrcDepth = true; ///< Kept for the dialog: the sources are always taken at one depth.
    TraceHeaderKey FirstArrivalsHeaderValue = TraceHeaderKey::FieldFile; ///< Holds the time in ms.
    bool FirstArrivalsFromHeader = true;
    /// The card's port is in use exactly when its picks are.
    AuxiliaryPort ArrivalsPort = AuxiliaryPort::Card("First Arrivals", 204);

    /// One first arrival: the source of the shot and the time, s.
    struct Pick
    {
        double Easting = 0;
        double Northing = 0;
        double Depth = 0; ///< Of the source, below the surface; positive.
        double Time = 0;
    };
    struct Receiver
    {
        double Easting = 0;
        double Northing = 0;
        double Elevation = 0;
        double Velocity = 0;
    };
    /// Nothing for fewer than four picks or an answer without a real velocity; false in the second place
    /// when the decomposition does not converge.
    static std::pair<std::optional<Receiver>, bool> Locate(const std::vector<Pick>& picks);

    SbObsPositioning();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    std::vector<Pick> CollectPicks() const;

    LinkedCard<FirstBreakTimes> m_arrivals;
};
