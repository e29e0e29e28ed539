// Begins a flow with the shot files that a recording system writes into a directory while the job runs:
// each file, once it has stopped changing, becomes one record. Nine recorder formats can be read. Records of
// a repeated shot can be replaced by their running mean. The job runs until the user stops it.
#pragma once

#include "numerics/WorkArray.h"
#include "steps/fieldinput/FieldInputStep.h"
#include "voklib/devices/RealTimeDevice.h"

class SbRealTimeInput : public FieldInputStep
{
public:
    static const StepInfo Info;

    enum Mode { TapeUnit = 0, StartFile = 1, WatchedDirectory = 2 };

    int InputMode = WatchedDirectory;
    bool StripAux = true;
    int DataFormat = 1;
    bool Autocheck = true;
    bool UseDelay = false;
    int DelayTime = 10;
    bool DoShotSumming = false;
    bool OverrideTraceLength = false; ///< Kept in the flow; it changes nothing.
    int MaxTraceLength = 100000;
    bool OrderByTime = true;
    bool OrderByFileName = false;
    /// How long a file must stay unchanged before it is read.
    std::chrono::milliseconds Settle = RealTimeOptions().Settle;

    SbRealTimeInput() : FieldInputStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void FinalizeJob() override;
    void EditParameters() override;
    bool CheckFiles() const override;
    QString GetFileName() const override;

    /// The delay that the device gets: 0 unless UseDelay, negative for the clock-corrected form.
    int ReaderDelay() const;
    /// The watched directory, or the starting file.
    QString StartPath() const;
    /// ".../folder/", the starting file's name, or "SCSI Tape".
    void UpdateLabel();
    /// By DataFormat; empty for the formats that have no reader here.
    static QString Suffixes(int dataFormat);
    /// The reader of a format, or null.
    static std::shared_ptr<FieldData> MakeReader(int dataFormat, std::unique_ptr<VokDevice> device,
                                                 bool stripAuxiliary);

private:
    void Describe(ParameterTable& table) override;
    std::span<const TraceHeaderKey> DeclaredKeys() const override;
    void Announce();
    bool SumShot(SeismicRecord& record);

    // The shot being summed.
    int m_shotLine = -1;
    float m_shotLocation = -1;
    int m_shotTraces = 0;
    int m_shotSamples = 0;
    int m_summed = 0;
    numerics::WorkArray<double, 2> m_accumulator; ///< A row of samples for each trace.
};
