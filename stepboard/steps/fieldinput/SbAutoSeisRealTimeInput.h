// Begins a flow with the shot files that an AutoSeis recorder writes into its tree, each file as one
// record, while the job runs. The line directories present when the job starts are watched.
#pragma once

#include "steps/fieldinput/FieldInputStep.h"
#include "voklib/devices/RealTimeDevice.h"

class SbAutoSeisRealTimeInput : public FieldInputStep
{
public:
    static const StepInfo Info;
    /// The same step under its second code.
    static const StepInfo SecondInfo;

    QString InputRootDirectoryName;
    bool StripAux = false;
    bool ApplyFractionalShift = true; ///< Kept in the flow; it changes nothing.
    /// How long a file must stay unchanged before it is read.
    std::chrono::milliseconds Settle = RealTimeOptions().Settle;

    explicit SbAutoSeisRealTimeInput(const StepInfo& info = Info) : FieldInputStep(info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;
    bool CheckFiles() const override;

    /// The folders of InputRootDirectoryName/LINES.
    QStringList LineDirectories() const;

private:
    void Describe(ParameterTable& table) override;
    std::span<const TraceHeaderKey> DeclaredKeys() const override;
};
