// Compares the amplitude spectrum of every live trace with that of a pilot by spectral semblance, writes the
// semblance and a good or bad flag into two headers, logs every compared trace and sounds an alarm for the
// bad ones. The pilot is a trace of a linked dataset, a channel or the mean of channels of the record, the
// mean of a rolling window of prior traces, or the mean of the traces of the same receiver line.
#pragma once

#include "steps/kit/DcLevels.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/kit/SpectralSemblance.h"
#include "steps/kit/TraceAxis.h"
#include "steps/quality/AudioAlarm.h"

#include <deque>
#include <map>
#include <utility>

class SbSpectralCompare : public SbProcessingStep
{
public:
    enum class Pilot {
        DatasetTrace = 101,   ///< the first trace of the pilot dataset's first record
        RecordChannel = 102,  ///< a channel of the record
        PriorTraces = 103,    ///< a rolling window of the latest traces
        ReceiverLine = 104,   ///< the traces of the same receiver line, or the record's
        ChannelMean = 105,    ///< a range of channels of the record
        MatchingHeader = 106, ///< the pilot trace whose header matches the record's
    };

    static const StepInfo Info;

    bool WritesFiles() const override { return OutputReport; }

    static constexpr const char* DefaultAlarm = "warning.mp3";
    /// A receiver line of fewer traces is compared with the record's mean.
    static constexpr int LeastLineTraces = 10;

    QString AlarmFileName;
    bool OutputReport = true;
    float Volume = 50;
    Pilot SignatureType = Pilot::DatasetTrace;
    AuxiliaryPort PilotPort =
        AuxiliaryPort::Dataset("Seismic Pilot File", SeismicFileCode, AuxiliaryPort::Matching::FirstRecord);
    bool UseAuxiliaryPilot = false;
    bool AppendToReport = false;
    bool DisplayReportWindow = false;
    int SignatureChannelNumber = 1;
    int MaxSignatureChannelNumber = 1;
    bool UseScaleSpectra = true;
    int ScaleSpectraValue = -48;
    int MinSignatureChannelNumber = 1;
    bool ApplyLowCut = false;
    float LowCutFrequency = 9;
    float LowCutRolloff = 18;
    bool ApplyHighCut = false;
    float HighCutFrequency = 72;
    float HighCutRolloff = 18;
    float SpectralSembCutoff = 70;
    int NumberOfPriorTracesInWindow = 10;
    float StartTime = 0, EndTime = 2000;
    float StartTimeSignature = 0, EndTimeSignature = 2000;
    float PercentFailedTrace = 5;
    int HeaderLocSpecSemblance = 40;
    int HeaderLocSignature = 42;
    int HeaderLocFlag = 41;
    bool UseRemoveDCBias = false;
    float DCMinTime = 0, DCMaxTime = 100;
    int DCCalcDCWindow = 0;
    LevelEstimator DCBiasType = LevelEstimator::Median;
    int DCUseRunningAverage = 0;
    int DCChannelsToAverage = 7;
    int DCUseGatherAverage = 0;
    int DCGathersToAverage = 21;

    SbSpectralCompare() : SbProcessingStep(Info) { PilotPort.InUse = true; }

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    bool HasModelessDialog() const override { return true; }
    void PostModelessDialog() override;
    void FinalizeJob() override;
    void EditParameters() override;

    /// Of a trace's spectrum against a pilot's over the lowest `bins`, the spectra as long or longer; only
    /// where both lie above the baseline when `baseline` is given, in dB. 0 when nothing is compared.
    static float Semblance(std::span<const float> trace, std::span<const float> pilot, int bins,
                           std::optional<int> baseline);

protected:
    /// The alarm of the step and its copies, made once a job.
    virtual std::shared_ptr<AudioAlarm> MakeAlarm() const;

private:
    struct SpectralQualityRecord
    {
        int FieldFile = 0, Channel = 0;
        float Semblance = 0;
        bool Bad = false;
    };
    struct PilotSpectrumEntry
    {
        int Key = 0;
        std::vector<float> Spectrum;
    };
    /// What the step and its copies share in a job.
    struct Job
    {
        std::mutex Lock;
        std::map<int, std::vector<SpectralQualityRecord>> Records; ///< by record number
        std::shared_ptr<AudioAlarm> Alarm;
        QString LogPath, Head;
        ChannelLevelHistory Levels;
        /// Mode 103: the spectra of the latest traces, oldest first, in record order.
        std::deque<std::vector<float>> Window;
        std::vector<double> WindowSum;
        /// Modes 101 and 106: the pilot traces' spectra with their keys.
        std::vector<PilotSpectrumEntry> Pilots;
    };

    void Describe(ParameterTable& table) override;
    LevelWindow DcWindow(const TraceAxis& axis) const;
    void PrepareFilters();
    bool PreparePilots();
    void PrepareAlarm();
    void PlayAlarm() const;
    bool OpenLog();
    void AppendQualityRecords(std::vector<SpectralQualityRecord> records, int number);
    void CloseLog();
    QString LogHead() const;
    bool WorkingCopy();
    void ApplyDCRemoval();
    void WarnOfTraceOutsideTheDcWindow(const SeismicTrace& trace);
    void Filter(std::span<float> samples) const;
    void Spectrum(std::span<float> samples, std::vector<float>& spectrum, const TraceAxis& axis);
    std::pair<int, int> AnalysisWindow(const TraceAxis& axis, int samples) const;
    void MeanSpectrum(const std::vector<int>& traces, std::vector<float>& mean);
    bool CompareRecord(std::vector<SpectralQualityRecord>& records);
    void Compare(int trace, const std::vector<float>& pilot, std::vector<SpectralQualityRecord>& records);
    QString LogText() const;

    Job* m_job = nullptr;
    int m_length = 0;
    double m_lowCut = 0, m_highCut = 0;
    int m_lowPoles = 0, m_highPoles = 0;
    LevelWindow m_dcWindow; ///< On the traces' axis; the whole trace without DCCalcDCWindow.
    int m_dcHalfWindow = 0;
    int m_firstTraces = 0;
    LinkedDataset m_pilotDataset;
    PeakNormalizedSpectrum m_spectra;
    std::vector<std::vector<float>> m_working; ///< the record's samples, less their levels
    std::vector<std::vector<float>> m_traceSpectra;
    std::vector<float> m_pilot;
};
