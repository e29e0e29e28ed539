// Marks bad traces dead by two measures, each taken on a copy of the trace that may first be
// band-limited: the semblance of the trace's amplitude spectrum with the mean spectrum of the record's
// live traces, and the decay of its power from a top window to a bottom one. Samples pass unchanged.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/SpectralSemblance.h"
#include "steps/kit/TraceAxis.h"

#include <vector>

class SbAutoTrace : public SbProcessingStep
{
public:
    enum class Method { SpectralSemblance = 0, PowerRatio = 1, Both = 2, Either = 3 };
    /// Trace types of the output: all but Passed carry the dead bit.
    enum Verdict { Passed = 1, SemblanceKill = 162, PowerDecayKill = 290, BothKill = 418 };

    static const StepInfo Info;

    float SpectralSemblanceCutoff = 70;
    float PowerRatioCutoff = 12;
    Method TraceMethod = Method::SpectralSemblance;
    bool SplitOnRecvLinesFlag = false;
    bool UseTimeWindow = false;
    float WindowStartTime = 0;
    float WindowEndTime = 1000;
    bool ApplyLowCut = false;
    float LowCutFrequency = 9;
    float LowCutRolloff = 18;
    bool ApplyHighCut = false;
    float HighCutFrequency = 72;
    float HighCutRolloff = 18;
    int PhaseType = 101;
    bool DefineTopPowerWindow = false;
    bool DefineBottomPowerWindow = false;
    float StartTimeTop = 0;
    float EndTimeTop = 1000;
    bool UseMoveoutTop = false;
    float MoveVelocityTop = 1500;
    float StartTimeBottom = 2000;
    float EndTimeBottom = 3000;
    bool UseMoveoutBottom = false;
    float MoveVelocityBottom = 1500;
    AuxiliaryPort TraceKillsPort = AuxiliaryPort::Card("Trace Kills", 316);

    SbAutoTrace() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    struct Span
    {
        int Start = 0;
        int Length = 0;
    };
    struct PowerWindow
    {
        bool Defined;
        float Start, End;
        bool Moveout;
        float Velocity;
        int ShorterBy; ///< samples taken off a window without moveout
    };

    void Describe(ParameterTable& table) override;
    bool Corner(bool apply, const QString& name, float frequency, float rolloff, const char* aboveNyquist,
                double& cutoff, int& poles);
    /// The trace as it is measured, in the work buffer.
    void MeasuringCopy(const SeismicTrace& trace);
    void AmplitudeSpectrum(std::span<float> magnitudes);
    float SpectralSemblance();
    float PowerRatio(float offset);
    Span PowerSpan(const PowerWindow& window, Span byDefault, float offset) const;
    Verdict EditCode(bool powerFailed, bool semblanceFailed) const;

    int m_length = 0; ///< of the transform
    void PlaceWindows(const TraceAxis& axis);

    TraceAxis m_axis; ///< Of the trace measured; the windows stand on it.
    int m_spectrumStart = 0, m_spectrumEnd = 0;
    double m_lowCut = 0, m_highCut = 0; ///< radians per sample
    int m_lowCutPoles = 0, m_highCutPoles = 0;
    std::vector<float> m_buffer, m_spectrum, m_mean, m_power, m_smoothed;
    PeakNormalizedSpectrum m_spectra;
};
