// Picks one first break on every live trace without the user's help. An energy ratio of the trace,
// smoothed by an edge-preserving filter, rises most steeply at the first break; the picks of a record are
// then checked against local lines of time against offset, and the outliers are picked again, replaced
// by the line or dropped. The picks go to a header and to a first-break card; for inspection the output
// can be the energy trace, or carry an impulse at the pick.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "steps/statics/BreakAttribute.h"
#include "steps/statics/BreakLine.h"
#include "voklib/cards/FirstBreakTimes.h"

#include <mutex>
#include <optional>
#include <vector>

struct TraceAxis;

class SbFirstBreakAutopicker : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool WritesFiles() const override { return HasCard(PicksPort); }

    float EnergyWindowLength = 40; ///< Ms, about one period of the first arrival.
    float SmoothingLength = 60;    ///< Ms.
    bool SetStartTime = false;
    float StartTime =
        0;              ///< Ms at zero offset: the search start, and with Velocity the direct arrival's apex.
    float Velocity = 0; ///< Of the water, offset units a second.
    bool SetEndTime = false;
    float EndTime = 0; ///< Ms.
    bool CorrectBadPicks = true;
    int StraightnessPcent = 25;     ///< 1 to 100.
    bool InterpolateMissing = true; ///< A trace without a pick takes the line's; else it is set dead.
    AuxiliaryPort PicksPort = SwitchedOn(AuxiliaryPort::Card("First Break Times", 204));
    bool OutputToHeader = true;
    TraceHeaderKey HeaderField = TraceHeaderKey::UserDefined1;
    bool OutputEnergyTrace = false;
    bool AddPicksToData = false;

    SbFirstBreakAutopicker() : SbProcessingStep(Info) {}

    /// Ends with the files of the linked cards, which are not read back.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    struct Picks
    {
        std::mutex Lock;
        std::vector<SeismicPick> Rows; ///< In the order of the records.
    };

    void Describe(ParameterTable& table) override;
    bool UsesStart() const;
    void WarnOfUnusedTimes() const;
    bool UsesEnd() const;
    /// The attribute row of the trace, and its first pick, ms; 0 for none.
    /// The pick, in ms from the trace's first sample; 0 for none.
    float Attribute(const TraceAxis& axis, std::span<const float> samples, std::vector<float>& attribute);
    /// Corrects the picks of the live traces of the record and gives the line's prediction of each.
    std::vector<std::optional<double>> CorrectPicks(const std::vector<int>& live, std::vector<float>& offsets,
                                                    std::vector<float>& picks);
    void WriteTrace(SeismicTrace& trace, std::span<const float> samples, std::span<const float> attribute,
                    float pick, float amplitude) const;

    int m_energyWindow = 0, m_smoothing = 0;
    bool m_usesStart = false, m_usesEnd = false;
    double m_apexOffset = 0;
    BreakLineSettings m_line;
    BreakAttribute m_attribute;
    BreakLine m_correction;
    OutputCard<FirstBreakTimes> m_card;
    bool m_cardReady = false; ///< The card holds the job's picks, and can be written.
    Picks* m_picks = nullptr;
    std::vector<std::vector<float>> m_samples, m_attributes; ///< Of the live traces of the record.
};
