// Maps the fold of coverage of binned 3-D data: every live trace within the chosen offset and azimuth
// ranges counts in its CMP bin, and the job ends by writing a bin fold file of every occupied bin at the
// centre that the project's survey grid gives it. The records pass unchanged.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/SurveyGridAgreement.h"
#include "voklib/containers/KAJmat.h"

class SbCmpFold3DData : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool UseDataExtent = false;
    bool UseOffsetRange = false;
    float MinimumOffset = 0;
    float MaximumOffset = 0;
    bool UseAzimuthRange = false;
    /// Degrees clockwise from north; the range runs clockwise from the minimum and may cross north.
    float MinimumAzimuth = 0;
    float MaximumAzimuth = 0;

    SbCmpFold3DData() : SbProcessingStep(Info) {}

    /// Relative to the project's Survey folder.
    QString GetFileName() const override;
    /// Whole degrees, as the azimuth range counts them.
    bool TakesAzimuth(float azimuth) const;
    /// "Fold of coverage" and the selection.
    QString Title() const;

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    struct Shared;

    void Describe(ParameterTable& table) override;
    bool WriteFoldFile();

    KAJmat<double> m_gridTransform;
    /// From the number of a bin to that of its centre.
    double m_lineShift = 0;
    double m_locationShift = 0;
    Shared* m_shared = nullptr;
    SurveyGridAgreement m_gridAgreement;
};
