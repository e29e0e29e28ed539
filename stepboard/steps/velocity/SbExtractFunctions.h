// Turns a field of velocities, etas or gammas, with a trace for each CMP, back into a card of functions:
// each trace becomes its knee points, or samples at a regular interval. The records pass unchanged, and
// the card is written when the job ends.
#pragma once

#include "steps/velocity/FieldCards.h"

class SbExtractFunctions : public SbProcessingStep
{
public:
    static const StepInfo Info;

    FieldCardPorts Cards;
    bool RMSVel_input = true;
    bool IntervalVel_input = false;
    bool AverageVel_input = false;
    bool RMSVel_output = true;
    bool IntervalVel_output = false;
    bool AverageVel_output = false;
    int FirstLine = 1;
    int LastLine = 1;
    int LineIncrement = 1;
    float FirstLocation = 1000;
    float LastLocation = 2000;
    float LocationIncrement = 100;
    bool UseKneePoints = true;
    bool UseRegularSampling = false; ///< The dialog's button; UseKneePoints decides.
    int AverageKneePoints = 20;
    int RegularInterval = 100; ///< Milliseconds.
    /// Flows do not hold it; a step starts with regularly spaced locations.
    bool UseRegularLocations = true;

    SbExtractFunctions() : SbProcessingStep(Info) {}

    void GetParameters(StepParameterList& parameters) const override;
    bool CanConnect(const KajStep& other) const override;
    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    struct Picks;

    void Describe(ParameterTable& table) override;
    int RegularStep(float interval) const;
    bool CheckRanges();
    bool SelectLocations();
    bool OpenCard();
    bool IsSelected(float line, float location) const;
    std::vector<int> PickSamples(const KAJvec<float>& times, const KAJvec<float>& values,
                                 float& tolerance) const;
    float SharedTolerance();

    OutputCard<VelocityFunction> m_card;
    bool m_cardReady = false; ///< The card holds the job's functions, and can be written.
    Picks* m_picks = nullptr;
    std::vector<int> m_lines;
    std::vector<float> m_locations;
    int m_regularStep = 1; ///< Samples.
};
