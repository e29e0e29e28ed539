// Turns each record of traces into frequency slices: every live trace is cut to a time window, padded,
// transformed and scaled by the transform's length, and its spectrum is laid out on a grid along the sort
// key below the record key, so that each output trace holds one frequency for the whole record.
// Processing gives every bin from 0 Hz to Nyquist, for migration and for the way back to traces; display
// gives a range of frequencies, optionally thinned. An impulse test puts a spike or a Ricker wavelet in
// place of the data at the centre of a survey sorted by CMP line and CMP location.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/FrequencySlices.h"
#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

#include <complex>
#include <optional>

class SbFrequencySlice : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    bool UseDisplayMode = false;
    bool UseSelectedTimes = false;
    bool UseTraceBinning = false;
    float BinningValueIncrement = 0;
    int InitialTime = 0; ///< ms
    int FinalTime = 0;   ///< ms
    bool UseSelectedFrequencies = false;
    float LowCutFrequency = 0;    ///< Hz
    float HighCutFrequency = 75;  ///< Hz
    float FrequencyIncrement = 2; ///< Hz
    float TransformExpansion = 1.5F;
    bool UseImpulseResponse = false;
    float RickerFrequency = 30; ///< Hz; 0 or less gives a spike.
    int ImpulseTime = 0;        ///< ms

    SbFrequencySlice() : SbProcessingStep(Info) {}

    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    struct Slicing
    {
        int RecordLevel = 0;
        float Start = 0, End = 0; ///< ms
        bool EndHeld = false;     ///< The window holds the sample at its end time.
        int WindowSamples = 0;
        int TransformLength = 0;
        int FirstBin = 0;
        int BinStep = 1;
        bool HighestCut = false; ///< The highest frequency lies above the transform's.
        FrequencySliceLayout Layout;
    };
    std::optional<Slicing> SlicingOf(const DatasetDescription& input, QString& problem) const;
    bool ChooseSlices();
    void WarnOfFolding();
    bool PrepareImpulse(int recordLevel);
    void Transform(const SeismicTrace& trace, bool receivesImpulse);

    float m_interval = 0; ///< ms
    float m_start = 0;    ///< ms
    float m_end = 0;      ///< ms
    bool m_endHeld = false;
    int m_windowSamples = 0;
    int m_transformLength = 0;
    int m_firstBin = 0;
    int m_binStep = 1;
    TraceHeaderKey m_recordKey = TraceHeaderKey::None;
    FrequencySliceLayout m_layout;

    bool m_impulseTest = false;
    float m_impulseLine = 0;
    float m_impulseLocation = 0;
    kaj::KAJvec<float> m_impulse; ///< In place of the window, on the transform's length.

    kaj::KAJvec<float> m_window;
    kaj::KAJvec<std::complex<float>> m_spectrum;
    kaj::KAJmat<std::complex<float>> m_slices; ///< A row for each slice, a column for each grid position.
};
