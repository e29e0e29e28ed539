// Marks a processing output as meant for display only: every record passes unchanged, the step needs no
// output link, and a seismic file step does not take it as its source.
#pragma once

#include "engine/SbProcessingStep.h"

class SbDisplayProcessing : public SbProcessingStep
{
public:
    static const StepInfo Info;

    SbDisplayProcessing() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override { return true; }
    void EditParameters() override;

    /// It reads and writes no file: its file name only labels the output.
    QStringList DatasetFiles() const override { return {}; }
    bool CanConnect(const KajStep& other) const override;
    bool CheckConnections(QString& message) const override;

private:
    void Describe(ParameterTable& table) override;
};
