/*
 * Describes the nodal correlation step to the program and declares the header keys of its output,
 * while the correlation comes from the base class VibroseisCorrelationStep.
 */
#include "steps/fieldinput/SbFairfieldInput.h"

const StepInfo SbFairfieldInput::Info{
    .Code = 1330,
    .Title = "Fairfiled Nodal Input",
    .Help = "SeismicDataSteps.html#FairfieldNodalInput",
    .Summary = "Correlates nodal vibroseis records with their pilot sweep, optionally to minimum phase.",
    .Details = "<p>With PilotType 1 the pilot is the first trace of the linked dataset's record of the "
               "record's number, which must lie at the record's keys, or the record is refused. The "
               "record's other traces, and the places they lie at, take no part, and the pilot is "
               "correlated whole, as long as the dataset's traces are: PilotLength says by how much the "
               "correlated traces are shorter than the input's, unless ExtendedCorrelation gives their "
               "length in OutputTraceLength.</p>",
};

void SbFairfieldInput::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    // These are the same 24 keys, in the same order, as in SbRealTimeInput::DeclaredKeys. This
    // step does not derive from FieldInputStep and so has no DeclaredKeys to override; it declares
    // the keys itself, and a key added to one list does not reach the other.
    for (const TraceHeaderKey key : {SourceLine,       TraceType,         SourceLocation,
                                     SourceEasting,    SourceNorthing,    SourceElevation,
                                     ReceiverLine,     ReceiverLocation,  ReceiverEasting,
                                     ReceiverNorthing, ReceiverElevation, Cmp,
                                     CmpLine,          CmpLocation,       Offset,
                                     Azimuth,          ReceiverComponent, UserDefined6,
                                     UserDefined7,     UserDefined8,      UserDefined9,
                                     UserDefined10,    UserDefined11,     UserDefined12})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}
