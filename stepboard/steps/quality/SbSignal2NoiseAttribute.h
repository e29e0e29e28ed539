// Measures how strong each record's signal is against its noise: the energy, RMS and mean absolute value of a
// signal and a noise window, from user windows, windows below a linear moveout, or a noise record of a
// second dataset; or it compares their mean amplitude spectra over a band. The results go into trace
// headers and a report line for each record. Samples pass unchanged.
#pragma once

#include "steps/kit/LinkedDataset.h"
#include "steps/kit/Reports.h"
#include "steps/kit/SpectralSemblance.h"
#include "steps/kit/TraceAxis.h"

#include <array>
#include <span>

class SbSignal2NoiseAttribute : public SbProcessingStep
{
public:
    enum class Calculation { RecordBasis = 0, TraceByTrace = 1 };

    static const StepInfo Info;
    static constexpr const char* DefaultReport = "SignalToNoiseReport.txt";

    bool SpecifyWindows = true;
    bool UseAuxiliaryNoise = false;
    bool UseSpectrum = false;
    bool ChangeNoiseWindow = false;
    float SignalStartTime = 0, SignalEndTime = 50;
    float NoiseStartTime = 50, NoiseEndTime = 100;
    float AuxiliaryWindowStart = 0, AuxiliaryWindowEnd = 50;
    int SignalMinChannel = 1, SignalMaxChannel = 12;
    int NoiseMinChannel = 1, NoiseMaxChannel = 12;
    float AuxiliaryMinChannel = 1, AuxiliaryMaxChannel = 12;
    bool SpecifyVelocity = false;
    float VelocitySignal = 1480;
    float VelSignalStart = 0, VelSignalLength = 50;
    float VelNoiseStart = 50, VelNoiseLength = 100;
    int VelSignalWindowMinCh = 1, VelSignalWindowMaxCh = 12;
    int VelNoiseWindowMinCh = 1, VelNoiseWindowMaxCh = 12;
    float MinimumSNRatio = 0;
    float TopMute = 0.25F, BottomMute = 0.25F;
    float OverlappingArea = 0.75F;
    float MinimumFrequency = 200, MaximumFrequency = 2000;
    float FreqSignalStartTime = 0, FreqSignalEndTime = 50;
    float FreqNoiseStartTime = 50, FreqNoiseEndTime = 100;
    int FreqSignalMinChannel = 1, FreqSignalMaxChannel = 12;
    int FreqNoiseMinChannel = 1, FreqNoiseMaxChannel = 12;
    int HeaderSpacePower = 40, HeaderSpaceRMS = 41, HeaderSpaceAbsolute = 42;
    int HeaderSpaceAvgPowFlag = 43, HeaderSpaceAvgRMSFlag = 44, HeaderSpaceAvgAbsFlag = 45;
    bool AppendToReport = false;
    Calculation CalculationMethod = Calculation::RecordBasis;
    QString ReportFileName;
    AuxiliaryPort NoisePort = AuxiliaryPort::Dataset("Seismic Noise Record", SeismicFileCode,
                                                     AuxiliaryPort::Matching::TracesOfFirstRecord);

    SbSignal2NoiseAttribute() : SbProcessingStep(Info) {}

    QString GetFileName() const override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    enum class Mode { None, Velocity, UserWindows, AuxiliaryNoise, Spectrum };

    /// A window's times, in milliseconds, and its channels.
    struct Window
    {
        float Start = 0, End = 0, LowChannel = 0, HighChannel = 0;
    };
    /// The samples of a window on every trace (record basis), or each trace's measures (trace by trace).
    struct Lanes
    {
        std::vector<double> Samples, Energies, Rms, Absolute;
        void Clear();
    };
    enum class Side { Signal, Noise };
    struct Measures
    {
        double Energy = 0, Rms = 0, Absolute = 0;
    };

    void Describe(ParameterTable& table) override;
    Mode ChosenMode() const;
    void WarnOfModesNotUsed();
    QString ReportHead() const;
    bool CheckSpectralParameters();
    bool TakeNoiseWindow();
    bool OpenNoiseRecord();
    bool CheckNoiseTraces();
    /// The window as the trace holds it.
    Window HeldTo(Window window, const TraceAxis& axis, Side side) const;
    /// The window's samples of a trace, without the muted ones.
    void Accumulate(const Window& window, const SeismicTrace& trace, Lanes& lanes);
    Measures Finished(const Lanes& lanes) const;
    bool TimeDomain();
    bool CheckSignalChannels(const Window& signal);
    /// The keys that receive the signal's and the noise's energy, RMS and mean magnitude.
    std::array<TraceHeaderKey, 6> MeasureKeys(std::span<const double, 6> measures);
    void SpectralComparison();
    std::pair<int, int> SpectralWindow(const TraceAxis& axis, float start, float end) const;
    QString Row(std::initializer_list<QString> cells) const;

    Mode m_mode = Mode::None;
    int m_recordLength = 0; ///< ms
    int m_topMute = 0, m_bottomMute = 0;
    Window m_noise;
    Lanes m_signalLanes, m_noiseLanes;
    std::vector<double> m_masked;
    LinkedDataset m_noiseDataset;
    const SeismicRecord* m_noiseRecord = nullptr;
    // Of the spectral comparison.
    float m_frequencyStep = 0;
    PeakNormalizedSpectrum m_spectra;
    std::vector<float> m_samples, m_spectrum, m_signalMean, m_noiseMean;
    Reports::Journal* m_journal = nullptr;
    QString m_head;
    int m_processed = 0;
};
