// Doubles the trace density of a record: between every two neighbouring traces it inserts one, computed
// at each frequency from the live traces by spatial prediction. A prediction filter designed at half the
// frequency predicts the line of twice the density; the inserted values make its prediction errors least.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Complex.h"

class SbFXTraceInterp : public SbProcessingStep
{
public:
    static const StepInfo Info;

    int WindowLength = 500; ///< ms
    int WindowWidth = 31;   ///< Live traces, with SpecifyWidth.
    int FilterOrder = 9;
    bool SpecifyLength = true; ///< Else a window longer than the trace is not cut: it must fit.
    bool SpecifyWidth = false; ///< Else the window spans all live traces of the record.

    SbFXTraceInterp() : SbProcessingStep(Info) {}

    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    struct Window
    {
        int Start = 0;    ///< First live trace.
        int FirstGap = 0; ///< Gaps that it fills; gap g lies after live trace g.
        int EndGap = 0;
    };

    void Describe(ParameterTable& table) override;
    /// The samples of the design window in traces of the input.
    int WindowSamples(const DatasetDescription& input) const;
    std::vector<Window> SpatialWindows(int liveCount, int width) const;
    bool FillWindow(const Window& window, int width, const std::vector<std::vector<float>>& live,
                    int firstEdge, std::vector<std::vector<float>>& gaps) const;
    int FirstEdge(double startTime) const;
    bool FillTimeWindow(const Window& window, int width, const std::vector<std::vector<float>>& live,
                        int dataStart, int first, int end, std::vector<std::vector<float>>& gaps) const;

    int m_windowSamples = 0;
};
