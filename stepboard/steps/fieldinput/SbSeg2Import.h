// Begins a flow with the SEG-2 files of a folder, one file a record in the order of their names. The
// channel count, sample count and sample interval can be set in place of those of the files.
#pragma once

#include "steps/fieldinput/FieldInputStep.h"

#include <QStringList>

class SbSeg2Import : public FieldInputStep
{
public:
    static const StepInfo Info;

    int DataFormat = 0; ///< 0, standard SEG-2, is the only one.
    bool IgnoreTraceSize = false;
    bool ORNumChan = false;
    bool ORNumSamples = false;
    bool ORSampleIntvl = false;
    int UserNumChan = 0;
    int UserNumSamples = 0;
    float UserSampIntvl = 0;

    SbSeg2Import() : FieldInputStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void EditParameters() override;

    /// The files of the first of ".dat", ".sg2" and ".seg2" that finds any, in name order.
    static QStringList FilesOf(const QString& folder);
    static constexpr const char* SuffixText = ".dat / .sg2 / .seg2";

private:
    void Describe(ParameterTable& table) override;
    std::span<const TraceHeaderKey> DeclaredKeys() const override;
};
