// Smooths a stacked 3-D volume along its dips by anisotropic diffusion. Each iteration moves every sample
// towards its four lateral neighbours (the next and previous CMP location of its inline, the same location
// of the next and previous inline), each shifted in time along the local dip first, through a Tukey
// biweight so that large differences do not diffuse. Dips are measured once an inline, from the data as
// they came, by windowed cross-correlation. Iteration k of an inline needs iteration k - 1 of both
// neighbours, so the inlines run as a pipeline and the output lags TukeyIterations records behind.
#pragma once

#include "engine/SbProcessingStep.h"
#include "voklib/containers/KAJmat.h"

#include <map>
#include <memory>

class Sb3DDiffusionFilter : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float MaximumDip = 8;          ///< ms a trace
    int CorrWindowLength = 150;    ///< ms
    float ThresholdCoherency = 85; ///< percent
    bool UseQuadratic = true;
    int Sigma = 50;  ///< percent of the data's largest magnitude
    int Lambda = 50; ///< percent
    int TukeyIterations = 5;
    bool OutputDipField = false;
    bool OutputInlineDips = true;
    bool OutputXlineDips = false;

    Sb3DDiffusionFilter() : SbProcessingStep(Info) {}

    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    using Panel = kaj::KAJmat<float>;

    /// A held inline: its traces, its panels by level, and its dips.
    struct Inline
    {
        std::vector<TraceHeaderValues> Headers;
        std::map<int, Panel> Levels;
        Panel InlineDips;
        Panel CrosslineDips; ///< To the next inline; empty until it has come.
    };

    /// The inlines of the volume in hand, which the copies share and change in record order.
    struct Volume
    {
        std::map<int, std::shared_ptr<Inline>> Inlines; ///< By number in the volume, from 1.
        int Count = 0;
        float LargestMagnitude = 1;
    };

    void Describe(ParameterTable& table) override;
    /// The samples that the dip and the correlation window reach at the interval.
    int MaximumLag(float sampleInterval) const;
    int HalfWindow(float sampleInterval) const;
    std::shared_ptr<Inline> ReadInline(float& largest) const;
    void AddInline(std::shared_ptr<Inline> held, float largest);
    void Raise(int number, int level, bool estimatesInlineDips, float largest);
    Panel Flux(const Panel& neighbour, const Panel& dips, float sign, const Panel& current,
               float scale) const;
    Panel DipScan(const Panel& panel, const Panel& neighbour) const;
    void OutputInline(const Inline& held, const Panel& panel);
    void DropUnneeded(int newest);
    int CrosslinePosition(const TraceHeaderValues& header) const;
    int PaddedSamples() const;

    int m_lines = 0;      ///< Of a volume.
    int m_crosslines = 0; ///< Rows of a panel.
    double m_crosslineFirst = 0;
    double m_crosslineIncrement = 1;
    int m_iterations = 0;
    int m_maximumLag = 0;
    int m_halfWindow = 0;
    float m_rejected = 0;
    int m_timePad = 0; ///< Zero samples before and after each trace of a panel.
    Volume* m_volume = nullptr;
};
