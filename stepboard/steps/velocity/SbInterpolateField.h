// Turns a card of velocity, eta or gamma functions at scattered CMPs into a field on the CMP grid of the
// data: a trace for every grid location, interpolated over a triangulation of the functions' positions.
// The input records only set the pace: each gives its share of the grid's lines.
#pragma once

#include "steps/velocity/FieldCards.h"
#include "voklib/kernels/trigrid.h"

#include <optional>
#include <tuple>
#include <utility>

class SbInterpolateField : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    FieldCardPorts Cards;
    bool RMSVel = true;
    bool IntervalVel = false;
    bool AverageVel = false;
    bool SetSampling = false;
    float SpecifiedSampling = 0; ///< Milliseconds.
    float SpecifiedDepth = 0;    ///< The last time of the output, milliseconds.
    bool LinearInterpolation = true;
    bool QuadraticInterpolation = false;
    bool ApplyVerticalSmoothing = false;
    float SmoothingLength = 20; ///< Milliseconds.

    SbInterpolateField() : SbProcessingStep(Info) {}

    void GetParameters(StepParameterList& parameters) const override;
    bool CanConnect(const KajStep& other) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    /// Nodes First, First + Step ... of one axis of the grid.
    struct Axis
    {
        float First = 0;
        float Step = 1;
        int Count = 0;

        float At(int node) const { return First + static_cast<float>(node) * Step; }
    };

    void Describe(ParameterTable& table) override;
    bool CheckGroups();
    bool LayOutGrid();
    std::optional<std::pair<float, int>> SamplingFor(const DatasetDescription& input) const;
    bool ChooseSampling();
    bool SampleCard();
    void DescribeField();
    void AddTraces(const KAJmat<float>& functions, float line, int firstNumber);

    LinkedCard<VelocityFunction> m_card;
    KAJmat<float> m_functions; ///< A row for each function of the card, at the output's sampling.
    trigrid m_grid;
    bool m_isArea = false;
    Axis m_locations;
    Axis m_lines;
    int m_linesPerRecord = 1;
    float m_interval = 0;
    int m_sampleCount = 0;
};
