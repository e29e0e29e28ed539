// Corrects every trace from the surface to a flat datum: source and receiver elevation statics from the
// header elevations, one replacement velocity and, if asked, the uphole time. The trace is shifted by their
// sum, the statics go into its headers, and at the end of the job the first static of each source and
// receiver station goes to the linked static cards.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "steps/statics/ElevationStatics.h"
#include "voklib/cards/StaticCard.h"

#include <map>
#include <utility>

class SbFlatDatumStatics : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool WritesFiles() const override { return HasCard(SourcePort) || HasCard(ReceiverPort); }

    float CompressionalVelocity = 2000; ///< The replacement velocity.
    float ShearVelocity = 500;          ///< Kept for the dialog; not used.
    float FlatDatumElevation = 0;
    bool UseUpholes = false;
    AuxiliaryPort SourcePort = AuxiliaryPort::Card("Source Statics", 310);
    AuxiliaryPort ReceiverPort = AuxiliaryPort::Card("Receiver Statics", 303);

    SbFlatDatumStatics() : SbProcessingStep(Info) {}

    /// Ends with the files of the linked cards, which are not read back.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    /// By the exact line and location of the header.
    using Stations = std::map<std::pair<double, double>, StationStatic>;

    void Describe(ParameterTable& table) override;
    bool OpenCard(OutputCard<StaticCard>& card, const AuxiliaryPort& port);
    static void Note(Stations& stations, const StationStatic& station);
    bool Prepare(OutputCard<StaticCard>& card, const Stations& stations);
    /// Delays the trace by `shift` samples, fractional.
    static void ShiftContinued(SeismicTrace& trace, double shift);

    DatumModel m_model;
    OutputCard<StaticCard> m_sourceCard, m_receiverCard;
    bool m_cardsReady = false; ///< The cards hold the statics, and can be written.
    Stations m_sources, m_receivers;
};
