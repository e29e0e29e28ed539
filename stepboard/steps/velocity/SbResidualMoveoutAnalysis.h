// Measures the residual moveout left in moveout-corrected CMP gathers. Each gather becomes one trace whose
// samples hold the residual moveout coefficient against time, in ms/km², and whose "User defined 4" holds
// the reference offset of the law in km. At the end of the job the step can write a report.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/velocity/ResidualMoveoutReport.h"
#include "steps/velocity/ResidualMoveoutScan.h"

#include <optional>

class SbResidualMoveoutAnalysis : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    float MinRefOffset = 1000; ///< In the offset header's unit.
    float MaxRefOffset = 3000;
    int NumRefOffsets = 5;
    int NumScans = 31;
    float MaxOffset = 0;
    float MaxShift = 0; ///< ms at MaxOffset.
    int SemblanceWidth = 11;
    int SmoothingWidth = 3;
    int SmoothingLength = 11;
    int MaxPeaks = 50;
    float MaxStretchPc = 5;
    bool UseStandard = true;
    bool UseLongOffsets = false; ///< The one of the two choices that the run looks at.
    bool UseHighShift = false;
    bool UseAdvanced = false;
    bool MakeReport = false;
    // The report's name is the step's FileName.
    float ReportOffset = 0;
    bool AppendToReport = true;
    bool DisplayReportWindow = false;

    SbResidualMoveoutAnalysis() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void FinalizeJob() override;
    void EditParameters() override;

    QString GetFileName() const override;
    bool CheckFiles() const override;
    bool CanConnect(const KajStep& other) const override;
    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    void PostModelessDialog() override;

    /// Where the dialog offers to write the report when no name is set.
    QString DefaultReportName() const;

private:
    struct JobResults;

    void Describe(ParameterTable& table) override;
    bool ChooseReferenceOffsets();
    void DescribeFunctions();
    bool OpenReport();
    int LoadLiveTraces();
    /// The law of the function; none when the gather gives no picks.
    std::optional<ResidualMoveoutLaw> AnalyzeGather(std::span<float> function);
    std::optional<std::size_t> ScanReferenceOffsets();
    void Accumulate(const ResidualMoveoutLaw& law);
    void WriteFunctionTrace(std::span<const float> function, const ResidualMoveoutLaw& law);
    bool WriteReport();

    ResidualMoveoutScan m_scan;
    std::vector<ResidualMoveoutLaw> m_references;
    std::vector<ResidualPicks> m_referencePicks;
    ResidualPicks m_picks, m_sortedPicks;
    std::vector<int> m_order;
    std::span<const int> m_chain;
    std::vector<float> m_gather, m_offsets, m_function;
    const SeismicTrace* m_leadTrace = nullptr;
    float m_cmpLine = 0;
    float m_cmpLocation = 0;
    bool m_isOffLine = false;
    JobResults* m_results = nullptr;
};
