// Removes the residual moveout that the analysis measured. For each gather it reads the function trace of
// the same record number from the linked dataset, and resamples every live trace at the times that the
// function's law gives for its offset.
#pragma once

#include "steps/kit/LinkedDataset.h"
#include "steps/velocity/ResidualMoveoutLaw.h"

#include <vector>

class SbResidualMoveoutApplication : public SbProcessingStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort FunctionsPort =
        AuxiliaryPort{AuxiliaryPort::Kind::Dataset, "Residual Moveout Functions Seismic File",
                      SeismicFileCode, true, AuxiliaryPort::Matching::RecordsByNumber};

    SbResidualMoveoutApplication() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;
    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;

private:
    void Describe(ParameterTable& table) override;
    bool ReadFunction();
    void ShiftTrace(std::span<const double> input, float shiftPerCoefficient, std::span<double> output) const;

    LinkedDataset m_functions;
    std::vector<float> m_function; ///< ms/km², at each sample
    ResidualMoveoutLaw m_law;
};
