// Makes synthetic records of straight events. An event runs from a start channel at a start time to a stop
// channel at a stop time; every trace whose channel lies between the two gets a band-limited spike of the
// event's amplitude at the event's time, drawn with a 27-point windowed sinc so that a time between
// samples keeps its place. Records and traces are numbered from a first value with an increment.
#pragma once

#include "engine/SbProcessingStep.h"

#include <vector>

class SbCreateModelData : public SbProcessingStep
{
public:
    static const StepInfo Info;

    enum class Wavelet { Ricker = 0, Butterworth = 1, Bandpass = 2, Dirac = 3 };

    int EventsPerTrace = 1;
    Wavelet WaveletType = Wavelet::Butterworth; ///< Kept and shown; every event is the sinc spike.
    int NumberOfModelRecords = 1;
    int TracesPerModelRecord = 96;
    int FirstFieldFileNumber = 1;
    int FieldFileNumberIncrement = 1;
    int FirstChannelNumber = 1;
    int ChannelNumberIncrement = 1;
    float ModelSampleInterval = 2; ///< ms
    float ModelTraceLength = 4000; ///< ms
    // The wavelet's parameters, kept and shown.
    float CenterFrequency = 30;
    float ButterLoCut = 9;
    float ButterLoRolloff = 18;
    float ButterHiCut = 72;
    float ButterHiRolloff = 18;
    float BandpassLoCut = 3;
    float BandpassLoPass = 9;
    float BandpassHiPass = 72;
    float BandpassHiCut = 110;
    // One row for each event.
    std::vector<int> StartChannels;
    std::vector<int> StopChannels;
    std::vector<float> StartTimes; ///< ms
    std::vector<float> StopTimes;  ///< ms
    std::vector<float> EventAmplitudes;

    /// The values that a new event takes when there is none before it.
    static constexpr int DefaultStartChannel = 1;
    static constexpr int DefaultStopChannel = 48;
    static constexpr float DefaultEventTime = 500;
    static constexpr float DefaultAmplitude = 1;

    SbCreateModelData() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;
    bool NeedsInputRecord() const override { return false; }
    bool CanConnect(const KajStep&) const override { return false; }

    /// The kernel: sinc(u) sinc(u / 3), over all its 27 points.
    static float Kernel(float u);

private:
    /// An event as a line in channel and time, its times kept within the trace.
    struct Line
    {
        int FirstChannel = 0;
        int LastChannel = 0;
        float Slope = 0;     ///< ms a channel
        float Intercept = 0; ///< ms at channel 0
        float Amplitude = 0;
    };

    void Describe(ParameterTable& table) override;
    void AddEvent(const Line& line, int channel);

    static constexpr int HalfKernel = 13;

    int m_samples = 0;
    std::vector<Line> m_lines;
    std::vector<float> m_trace;
};
