// Picks one first-arrival time on every trace. Within a time window a trace may lose its median bias and
// be band-limited; one of six characteristic functions then rises at the arrival, which a backward
// threshold search finds and which is refined to the deepest trough nearby. The pick goes into a header
// and, if a first-break card is linked, into that card at the end of the job.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Butterworth.h"
#include "steps/kit/LinkedCard.h"
#include "steps/statics/ArrivalFunctions.h"
#include "voklib/cards/FirstBreakTimes.h"

#include <vector>

class SbFirstArrivals : public SbProcessingStep
{
public:
    enum class Phase { Zero = 101, Minimum = 102 };
    enum class PickPhases { None = 0, Peak = 1, Trough = 2, PlusMinus = 3, MinusPlus = 4 };

    static const StepInfo Info;

    bool WritesFiles() const override { return HasCard(PicksPort); }

    ArrivalMethod ItsPickingMethod = ArrivalMethod::EnergyRatio;
    bool DCRemoval = false;
    bool ApplyLowCut = false;
    bool ApplyHighCut = false;
    int LowCutFrequency = 9;    ///< Hz.
    int LowCutRolloff = 18;     ///< dB an octave.
    int HighCutFrequency = 250; ///< Hz.
    int HighCutRolloff = 18;    ///< dB an octave.
    Phase PhaseType = Phase::Zero;
    bool StartAtPick = false; ///< The window starts at the time in StartingPick.
    bool EndAtPick = false;   ///< The window ends at the time in EndingPick.
    TraceHeaderKey StartingPick = TraceHeaderKey::None;
    TraceHeaderKey EndingPick = TraceHeaderKey::None;
    float ParameterOne = 40;  ///< Ms: the energy window, or the short-term window.
    float ParameterTwo = 160; ///< Ms: the long-term window.
    bool SetTimeWindow = false;
    float StartingTime = 0;       ///< Ms.
    float EndingTime = 0;         ///< Ms.
    bool SetThresholdVal = false; ///< For the dialog: it enables Threshold.
    int Threshold = 2;            ///< Per cent.
    float SearchLength = 40;      ///< Ms, of the trough search.
    TraceHeaderKey HeaderField = TraceHeaderKey::UserDefined1;
    bool ItOutputsPickTrace = false; ///< The output is the characteristic function.
    AuxiliaryPort PicksPort = SwitchedOn(AuxiliaryPort::Card("First Break Times", 204));
    /// Only the trough has an effect; not in the flow.
    PickPhases PickPhase = PickPhases::Trough;

    SbFirstArrivals() : SbProcessingStep(Info) {}

    /// Ends with the files of the linked cards, which are not read back.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;

    /// The last sample, searching backwards, at which |function| exceeds a reference that each such sample
    /// sets to its magnitude less `fraction` of the reference before.
    static int ThresholdPick(std::span<const float> function, double fraction);
    /// The deepest sample of `samples` within `length` samples centred on `pick`.
    static int DeepestTrough(std::span<const float> samples, int pick, int length);

private:
    void Describe(ParameterTable& table) override;
    void DesignFilters();
    std::pair<int, int> WindowOf(const SeismicTrace& trace) const;
    void WarnOfWindowReading() const;
    void Prepare(std::span<float> samples, int start, int end) const;

    ArrivalWindows m_windows;
    int m_search = 0; ///< Samples.
    double m_fraction = 0.02;
    numerics::ButterworthDesign m_lowCut, m_highCut;
    ArrivalFunctions m_functions;
    std::vector<std::vector<float>> m_rows; ///< Of the record, for the array methods.
    std::vector<float> m_samples, m_function;
    OutputCard<FirstBreakTimes> m_card;
    bool m_cardReady = false; ///< The card holds the job's picks, and can be written.
    std::vector<SeismicPick> m_picks;
};
