// Turns each CMP line of a 3-D volume into time slices: one trace for each slice time, whose samples are
// the line's amplitudes at that time, one for each CMP location of the survey's range. Attribute slices
// hold the RMS amplitude of a window round the slice time instead.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/FrequencySlices.h"
#include "voklib/containers/KAJmat.h"

class SbTimeSlice : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    bool SelectedData = false;
    float FirstSlice = 100;     ///< ms
    float LastSlice = 2000;     ///< ms
    float SliceIncrement = 100; ///< ms
    bool CreateAttributeSlices = false;
    int SamplesAbove = 0;
    int SamplesBelow = 0;

    SbTimeSlice() : SbProcessingStep(Info) {}

    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    /// Which samples the slices take.
    struct Slicing
    {
        int FirstSample = 0;
        int Step = 1;
        int Slices = 0;
        int Window = 1; ///< Samples of an RMS window.
    };
    /// None, with the reason in `objection` where one is given, when the traces hold no slice.
    std::optional<Slicing> SlicingOf(const DatasetDescription& input, QString* objection) const;
    bool ChooseSlices();
    float SliceValue(std::span<const float> samples, int sample) const;

    int m_firstSample = 0;
    int m_step = 1;
    int m_slices = 0;
    int m_window = 1; ///< Samples of an RMS window.
    SliceGrid m_grid;
    std::vector<float> m_samples;
    kaj::KAJmat<float> m_values; ///< A row for each slice, a column for each location.
};
