// Regularises 3-D data that arrive one CMP line a record: every output line has a trace at each CMP
// location of the grid of the input's range limits. A missing location is filled by inverse-distance
// weights from the nearest traces of its line and, where those are far, from the same location on the
// nearest neighbouring lines. Since those lines must be at hand, the output follows the input by a number
// of records: the first records give empty output, and the last gives the lines still held.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/TraceAxis.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class Sb3DDatafill : public SbProcessingStep
{
public:
    static const StepInfo Info;

    int MaxInterp = 5; ///< Locations within a line, and lines to each side.
    bool FillAll = false;
    bool NoInterp = false;

    Sb3DDatafill() : SbProcessingStep(Info) {}

    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    /// The live traces of one record, by location.
    struct Line
    {
        std::vector<bool> Present;
        std::vector<TraceHeaderValues> Headers;
        std::vector<std::vector<float>> Samples;
    };
    /// The lines that the copies have entered and that a later output still needs, by record number.
    struct Lines
    {
        std::mutex Lock;
        std::map<int, std::shared_ptr<const Line>> ByRecord;
        /// The record that entered first and the axis of its live traces, which every line shares.
        std::optional<std::pair<int, TraceAxis>> Axis;
    };
    using Window = std::map<int, std::shared_ptr<const Line>>;

    void Describe(ParameterTable& table) override;
    std::shared_ptr<const Line> Enter(const SeismicRecord& record) const;
    /// Traces are filled from those of neighbouring lines sample by sample, so all lines share one axis.
    bool CheckAxis(const SeismicRecord& record);
    void OutputLine(int record, const Window& window);
    /// False where no neighbour is near enough.
    bool Fill(int record, const Window& window, int location, int left, int right,
              std::vector<float>& row) const;

    TraceHeaderKey m_lineKey = TraceHeaderKey::None, m_locationKey = TraceHeaderKey::None;
    double m_lineMinimum = 0, m_locationMinimum = 0;
    int m_lineInterval = 1, m_locationInterval = 1;
    int m_linesPerVolume = 1, m_locations = 1, m_lastRecord = 1;
    int m_reach = 0;    ///< Lines to each side.
    int m_distance = 1; ///< Within a line, neighbours nearer than this.
    Lines* m_lines = nullptr;
};
