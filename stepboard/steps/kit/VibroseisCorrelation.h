// The base of the steps that cross-correlate every trace of an uncorrelated vibroseis record with a pilot
// sweep, in the frequency domain, and output the correlated traces, shorter by the sweep or of a chosen
// length. The pilot is a trace of the record itself, or the first trace of a record of a linked dataset.
// The result may be made minimum phase by an operator derived from the pilot's power spectrum.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedDataset.h"

#include <complex>

class VibroseisCorrelationStep : public SbProcessingStep
{
public:
    enum class Pilot {
        PerDataset = 0,    ///< Record 1 of the linked dataset, for every record.
        PerRecord = 1,     ///< The linked dataset's record of the same number.
        PerTrace = 2,      ///< Not available.
        FromRecord = 3,    ///< Trace SweepTrace of the record itself.
        HeaderDefined = 4, ///< Not available.
    };

    int PilotLength = 10000; ///< ms
    bool MinPhaseComp = false;
    bool ExtendedCorrelation = false;
    int OutputTraceLength = 10000; ///< ms
    float PercentWhitening = 0.01F;
    AuxiliaryPort PilotPort{AuxiliaryPort::Kind::Dataset, "Seismic Pilot File", SeismicFileCode, false};
    Pilot PilotType;
    int SweepTrace = 1; ///< From 1.
    int FirstKilledTrace = 0;
    int LastKilledTrace = 0;
    bool UseSweepLibrary = false;

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool DescribeGiven(DatasetDescription& data) const override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;

protected:
    VibroseisCorrelationStep(const StepInfo& info, Pilot pilot) : SbProcessingStep(info), PilotType(pilot) {}

    /// The parameters in their order; the output length goes under `outputLengthName`.
    void DescribeCorrelation(ParameterTable& table, const QString& outputLengthName);

private:
    using Spectrum = std::vector<std::complex<double>>;

    QString OutputLengthObjection(float interval, int inputSamples) const;
    /// Empty where the transform's length and the output record fit one record; else the refusal.
    QString BeyondTheRecord(float interval, int inputSamples, int traces) const;

    /// Null, with the job failed, without a pilot.
    const SeismicTrace* FetchPilot();
    /// Transforms the pilot and builds its operator, unless they are those of the pilot in hand.
    bool PreparePilot(int length);
    Spectrum MinimumPhaseOperator(std::span<const double> pilot, int length) const;
    void Correlate(std::span<const double> trace, const Spectrum& pilot, const Spectrum* phase, int length,
                   std::span<double> output);

    QString m_outputLengthName;
    int m_sweepSamples = 0;
    int m_pilotSamples = 0;
    int m_outputSamples = 0;
    LinkedDataset m_pilots;

    // The pilot in hand: of a linked record, by its number; 0 for none.
    int m_pilotNumber = 0;
    int m_pilotLength = 0;
    Spectrum m_pilotSpectrum, m_phase;
    std::vector<double> m_pilot, m_output;
    Spectrum m_product; ///< A trace's spectrum times the pilot's, for each trace in turn.
};
