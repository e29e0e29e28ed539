// Cross-correlates every trace of an uncorrelated vibroseis record with a pilot sweep, in the frequency
// domain, and outputs the correlated traces, shorter by the sweep or of a chosen length. The pilot is a
// trace of the record itself, or the first trace of a record of a linked dataset. The result may be made
// minimum phase by an operator derived from the pilot's power spectrum.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedDataset.h"

#include <complex>

class SbVibroseisCorr : public SbProcessingStep
{
public:
    enum class Pilot {
        PerDataset = 0,    ///< Record 1 of the linked dataset, for every record.
        PerRecord = 1,     ///< The linked dataset's record of the same number.
        PerTrace = 2,      ///< Not available.
        FromRecord = 3,    ///< Trace SweepTrace of the record itself.
        HeaderDefined = 4, ///< Not available.
    };

    static const StepInfo Info;

    int PilotLength = 10000; ///< ms
    bool MinPhaseComp = false;
    bool ExtendedCorrelation = false;
    int OuputTraceLength = 10000; ///< ms
    float PercentWhitening = 0.01F;
    AuxiliaryPort PilotPort{AuxiliaryPort::Kind::Dataset, "Seismic Pilot File", SeismicFileCode, false};
    Pilot PilotType = Pilot::FromRecord;
    int SweepTrace = 1; ///< From 1.
    int FirstKilledTrace = 0;
    int LastKilledTrace = 0;
    bool UseSweepLibrary = false;

    SbVibroseisCorr() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    using Spectrum = std::vector<std::complex<double>>;

    void Describe(ParameterTable& table) override;
    /// Null, with the job failed, without a pilot.
    const SeismicTrace* FetchPilot();
    Spectrum MinimumPhaseOperator(std::span<const double> pilot, int length) const;
    void Correlate(std::span<const double> trace, const Spectrum& pilot, const Spectrum* phase, int length,
                   std::span<double> output) const;

    int m_sweepSamples = 0;
    int m_pilotSamples = 0;
    int m_outputSamples = 0;
    LinkedDataset m_pilots;
};
