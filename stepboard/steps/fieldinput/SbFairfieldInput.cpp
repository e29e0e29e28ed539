#include "steps/fieldinput/SbFairfieldInput.h"

const StepInfo SbFairfieldInput::Info{
    .Code = 1330,
    .Title = "Fairfiled Nodal Input",
    .Help = "SeismicDataSteps.html#FairfieldNodalInput",
    .Summary = "Correlates nodal vibroseis records with their pilot sweep, optionally to minimum phase.",
};

void SbFairfieldInput::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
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
