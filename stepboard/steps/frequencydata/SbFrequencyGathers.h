// A SEG-Y dataset of frequency gathers: each record holds one location's traces at successive
// frequencies. It reads and writes as the Seismic File step does, on one worker; its dialog shows the
// dataset as gathers of frequencies.
#pragma once

#include "steps/seismicfile/SbSeismicFile.h"

class SbFrequencyGathers : public SbSeismicFile
{
public:
    static const StepInfo Info;

    SbFrequencyGathers() : SbSeismicFile(Info) {}

    void EditParameters() override;
};
