// The 3-D f-x median filter. Each record is a line of a volume, and each trace sits at the position that
// its trace key gives. At every frequency of every time pane the amplitude takes the median over a box
// of neighbouring lines and positions, and the phase is kept. The box spans several records, so the
// step holds the latest lines, taken in record order: the call for record n gives record n - width/2,
// the call for the last record gives the rest, and the calls while the box fills give empty records.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/TraceAxis.h"
#include "steps/multichannel/HeldLines.h"
#include "voklib/containers/FxTransform.h"
#include "voklib/seismic/TraceHeaderValues.h"

#include <optional>

class SbFXYMedianFilter : public SbProcessingStep
{
public:
    static const StepInfo Info;

    int FilterWidth = 5;
    float PanesHeight = 500;
    bool UseWindow = false;
    float WindowStart = 0;
    float WindowEnd = 0;
    float TaperLength = 0;

    SbFXYMedianFilter() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

    /// One line of the volume, transformed.
    struct Line
    {
        std::vector<int> Occupied;                ///< The positions that hold a trace, in order.
        kaj::KAJmat<std::complex<float>> Spectra; ///< A row for each occupied position.
        kaj::KAJmat<float> Amplitudes;            ///< A row for each occupied position.
        std::vector<const float*> Rows;           ///< Amplitudes' row for each position; null where none.
        std::vector<TraceHeaderValues> Headers;   ///< In input order.
        std::vector<int> Positions;
        TraceAxis Axis; ///< That of its traces.
        int Lead = 0;   ///< The zeros before the first sample: the pane margin, and those that tile the panes
                        ///< from 0 ms.

        Line() = default;
        Line(const Line&) = delete;
        Line(Line&&) = default;
        Line& operator=(Line&&) = default;
    };
    using Volume = HeldLines<Line>;

private:
    void Describe(ParameterTable& table) override;
    bool DeriveGeometry();
    /// The record as a line of the volume, transformed; none where it cannot be one.
    std::optional<Line> MakeLine();
    /// A copy of a line's amplitudes, and of all that its output needs where it `leaves` the volume, which
    /// may drop the line once the turn has passed.
    Line Detached(const Line& line, bool leaves) const;
    bool CheckLineAxis(const TraceAxis& axis);
    void ComputeMedians(const std::vector<Line>& held, const std::vector<int>& ready);
    void OutputLine(const Line& line);
    static int RowOf(const Line& line, int position);
    /// Whole hops of zeros, at least a pane, before the first sample and after the last.
    int PaneMargin() const;

    int m_depth = 1;
    int m_positions = 0;
    int m_lastRecord = 0;
    int m_lines = 1; ///< Of a volume: the records that follow are the next volume's lines.
    TraceHeaderKey m_traceKey = TraceHeaderKey::None;
    float m_traceMinimum = 0;
    float m_traceInterval = 1;
    kaj::FxTransform m_transform;
    kaj::KAJvec<float> m_weights;
    TraceAxis m_weightAxis; ///< That of the weights.
    kaj::KAJmat<float> m_slice, m_filtered, m_ratios;
    kaj::KAJmat<float> m_medians; ///< At the occupied positions of the lines that leave.
    kaj::KAJmat<std::complex<float>> m_scaled;
    Volume* m_volume = nullptr;
};
