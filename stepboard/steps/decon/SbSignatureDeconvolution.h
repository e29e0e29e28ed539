// Convolves each trace with the spiking inverse filter of a source signature, which comes from a linked
// dataset or from a sweep trace in the record itself.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/decon/Autocorrelation.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/kit/PredictionErrorFilter.h"
#include "steps/kit/SpectralFilter.h"

// The public fields are the step's parameters with their defaults, and the dialog binds its
// controls to them by reference, so a renamed or retyped field needs a matching change there. The
// private members keep working buffers and the current operator between calls.
class SbSignatureDeconvolution : public SbProcessingStep
{
public:
    // The numbers are written out, so a source can be added or moved without shifting the values
    // of the others.
    enum class Source { LinkedPerDataset = 0, LinkedPerRecord = 1, LinkedPerTrace = 2, SweepTrace = 3 };

    static const StepInfo Info;

    float PrewhiteningPercent = 0.2F;
    float SignatureStartTime = 0;
    float SignatureLength = 500;
    float FilterLength = 120;
    float TimeShift = 0;
    // Goes with the linked sources alone: the dialog clears its InUse flag when the choice is
    // SweepTrace and sets it for the other three.
    AuxiliaryPort SignaturePort = AuxiliaryPort::Dataset("Seismic Signature File", SeismicFileCode,
                                                         AuxiliaryPort::Matching::RecordsByNumber);
    Source SignatureType = Source::SweepTrace;
    int SignatureTrace = 1;
    int FirstKilledTrace = 0;
    int LastKilledTrace = 0;

    SbSignatureDeconvolution() : SbProcessingStep(Info) {}

    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool OpenSignatures();
    void DeclareKilledTraces();

    bool DesignFromLinked(int record, int trace);
    bool DesignFrom(const SeismicRecord& signatures, int trace);
    void DesignOperator(const SeismicTrace& signature);

    LinkedDataset m_signatures;
    int m_shiftSamples = 0;
    numerics::WorkArray<float> m_signature;
    Autocorrelation m_correlation;
    PredictionErrorFilter m_inverse;
    SpectralFilter m_filter;

    // Starts false, because a newly built step has no designed response in m_response yet.
    bool m_hasOperator = false;
    SpectralFilter::Spectrum m_response;
};
