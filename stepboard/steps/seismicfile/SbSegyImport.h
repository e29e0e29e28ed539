// Brings a SEG-Y file from outside into a flow. It reads like a seismic file, but with the header layout
// of a format file, and it builds the index when the file has none.
#pragma once

#include "steps/seismicfile/SbSeismicFile.h"

class SbSegyImport : public SbSeismicFile
{
public:
    static const StepInfo Info;

    SbSegyImport() : SbSeismicFile(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void EditParameters() override;

    bool NeedsInputRecord() const override { return false; }
    /// Through the file's index, where it describes the data file; otherwise from the binary header and
    /// the first trace's header, whose delay is the traces' start time.
    std::optional<DatasetDescription> ForeseenDataset() const override;
    bool CheckFiles() const override;
    bool CanConnect(const KajStep&) const override { return false; }

private:
    void Describe(ParameterTable& table) override;
    bool OpenInput() override;
    void TakeKeysFrom(const SegyData& dataset) override;
    bool IndexesByOwnParameters() const override { return true; }
    bool CreateIndex();
    /// Rebuilds an index that lacks some of them, saying so. False where it cannot be rebuilt.
    bool IndexHoldsFlowKeys();
};
