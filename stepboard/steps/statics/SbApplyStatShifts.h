// Moves every trace in time by one total static: the sum of the statics of up to five linked cards (by
// source, receiver, CMP, trace and field file), of up to three header statics and of a bulk shift, all
// in milliseconds. A positive total delays the trace. The statics applied are added to the trace's
// static headers.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Phase.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/TraceShifter.h"
#include "voklib/cards/StaticCard.h"

class SbApplyStatShifts : public SbProcessingStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort SourcePort = AuxiliaryPort::Card("Source Statics", 310);
    AuxiliaryPort ReceiverPort = AuxiliaryPort::Card("Receiver Statics", 303);
    AuxiliaryPort CmpPort = AuxiliaryPort::Card("CMP Statics", 201);
    AuxiliaryPort TracePort = AuxiliaryPort::Card("Trace Statics", 318);
    AuxiliaryPort FieldFilePort = AuxiliaryPort::Card("Field File Statics", 221);
    bool UseSourceHeaderStatic = false;   ///< Adds "Source static time".
    bool UseReceiverHeaderStatic = false; ///< Adds "Receiver static time".
    numerics::ShiftMode CoarseOrFineGrained = numerics::ShiftMode::Fractional;
    bool ApplyHeaderStatic = false; ///< Adds the header that StaticHeader names.
    TraceHeaderKey StaticHeader = TraceHeaderKey::UserDefined1;
    bool ApplyNegativeStatic = false;
    float BulkShift = 0; ///< Ms.

    SbApplyStatShifts() : SbProcessingStep(Info) {}

    /// Ends with the files of the linked cards, which are not read back.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

    /// The statics of one trace, ms, with the sign in which they are applied.
    struct TraceStatics
    {
        float Source = 0;   ///< Of the card.
        float Receiver = 0; ///< Of the card.
        float Total = 0;
    };
    TraceStatics StaticsOf(const TraceHeaderValues& header) const;

private:
    void Describe(ParameterTable& table) override;
    /// Names the card and the station, or the trace, of a static that the shifter cannot apply.
    void WarnOfIllegalStatic(const TraceHeaderValues& header, float total);

    LinkedCard<SourceStaticCard> m_sources;
    LinkedCard<ReceiverStaticCard> m_receivers;
    LinkedCard<CmpStaticCard> m_cmps;
    LinkedCard<UniqueTraceIdStaticCard> m_traces;
    LinkedCard<FieldFileStaticCard> m_fieldFiles;
    TraceShifter m_shifter;
};
