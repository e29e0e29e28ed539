// Computes the elevation statics that move every trace from the surface to a flat datum, with one
// replacement velocity and, if asked, the shots' uphole times. The traces pass with the statics in their
// headers and their samples unchanged. At the end of the job the statics of the source and receiver
// stations go to the linked cards: from the surface to the flat datum, or, for a floating datum, the mean
// total static of each CMP bin goes to the CMP card and the stations' statics are taken relative to it.
//
// A 2-D survey places the traces by the line and location numbers of their headers, a 3-D one bins their
// coordinates on the survey's grid and a crooked-line one places them on the survey's line definition.
#pragma once

#include "engine/SbProcessingStep.h"
#include "project/ProjectCodes.h"
#include "steps/kit/LinkedCard.h"
#include "steps/statics/ElevationStatics.h"
#include "voklib/cards/StaticCard.h"
#include "voklib/seismic/BinGrid.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class LineDefinition;
class NearbyBins;

class SbDatumStatics : public SbProcessingStep
{
public:
    enum class Reference { Flat = 0, Floating = 1 };

    static const StepInfo Info;

    bool WritesFiles() const override
    {
        return HasCard(SourcePort) || HasCard(ReceiverPort) || HasCard(CmpPort);
    }

    Reference ItsReferenceDatum = Reference::Flat;
    int ItsFloatingDatum = 0; ///< 0 mean, 1 median, 2 offset weighted; kept for the dialog.
    float FinalDatumElevation = 0;
    float Multiplier = 1; ///< Of the offset weighting; kept for the dialog.
    float Exponent = 1;   ///< Of the offset weighting; kept for the dialog.
    bool ApplySpatialSmoothing = false;
    float RadiusOfSmoothing = 250; ///< In the unit of the bin sizes.
    float PwaveReplacementVelocity = 2000;
    float SwaveReplacementVelocity = 500; ///< Kept for the dialog.
    bool DoUpholes = false;
    AuxiliaryPort SourcePort = SwitchedOn(AuxiliaryPort::Card("Source Statics", 310));
    AuxiliaryPort ReceiverPort = SwitchedOn(AuxiliaryPort::Card("Receiver Statics", 303));
    AuxiliaryPort CmpPort = AuxiliaryPort::Card("CMP Statics", 201);

    SbDatumStatics() : SbProcessingStep(Info) {}

    /// Ends with the files of the linked cards, which are not read back.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    /// A bin: the line and location of the grid, counted from its first ones and rounded down. In a 2-D
    /// survey, the CMP line and location of the header.
    using Cell = std::pair<int, int>;
    /// By the line and location of the header.
    using StationKey = std::pair<int, int>;

    struct Station
    {
        StationStatic Row;
        std::optional<Cell> Place; ///< None in a 2-D survey.
    };
    using Stations = std::map<StationKey, Station>;

    void Describe(ParameterTable& table) override;
    bool SetUpPlaces();
    bool ProcessLine();
    bool ProcessArea();
    bool ProcessCrookedLine();
    std::optional<Cell> AreaCell(double easting, double northing) const;
    Cell LineCell(double line, double location) const;
    static void Note(Stations& stations, const StationStatic& row, std::optional<Cell> place);
    void NoteBin(const Cell& cell, const StationStatic& row);
    StationStatic CmpRow(const TraceHeaderValues& header, double total) const;

    // At the end of the job.
    bool SettleFloatingDatum();
    void PrepareCards();
    bool SmoothBins();
    std::int64_t SmoothingReach() const;
    void MakeFloating(Stations& stations, const NearbyBins& nearby) const;
    double FloatingDatumAt(const Station& station, const NearbyBins& nearby) const;

    DatumModel m_model;
    SurveyType m_dimension = SurveyType::Undefined;
    BinGrid m_grid;         ///< Of a 3-D survey.
    bool m_hasGrid = false; ///< A 3-D survey's bins are defined; a flat datum does without them.
    std::shared_ptr<const LineDefinition> m_line; ///< Of a crooked-line survey.
    int m_firstLine = 0, m_firstLocation = 0;
    double m_smoothingSpacing = 0; ///< Of the bins along a line; 0 where it is not needed.
    OutputCard<StaticCard> m_sourceCard, m_receiverCard, m_cmpCard;
    bool m_cardsReady = false; ///< The cards hold the statics, and can be written.

    Stations m_sources, m_receivers;
    std::map<Cell, StationStatic> m_bins;
    double m_largestOffset = 0; ///< Absolute; the reach of the floating datum's interpolation.
    int m_dropped = 0;          ///< Dead or unplaced traces of a crooked line.
    /// The bins hold their means, smoothed where asked. Settled at the end of the data, where a stop can
    /// still give it up, or else at the end of the job.
    enum class BinState { Summed, Averaged, Settled } m_binState = BinState::Summed;
};
