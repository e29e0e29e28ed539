// The base of the steps that filter with a pilot: the first trace of a record of a linked dataset.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedDataset.h"

class PilotTraceStep : public SbProcessingStep
{
public:
    AuxiliaryPort PilotPort{AuxiliaryPort::Kind::Dataset, "Seismic File", SeismicFileCode, true,
                            AuxiliaryPort::Matching::FirstRecord};

protected:
    using SbProcessingStep::SbProcessingStep;

    void Describe(ParameterTable& table) override { table.AddPort(PilotPort); }

    /// In InitializeJob. False, with the job failed, when no dataset is linked, it does not open or its
    /// traces are sampled at another interval than the input's. `what` names the trace that the step takes
    /// from it, for the message.
    bool OpenPilots(const QString& what);
    /// `record` counts from 1. The trace lasts until the next is read. Null, with the job failed, without
    /// one.
    const SeismicTrace* ReadPilot(int record);
    /// After OpenPilots: the start time of the linked dataset's traces, as its description gives it.
    float PilotStartTime() const { return m_pilots->StartValue; }
    /// After OpenPilots: the order of the linked dataset's records and traces.
    DataSortKeys PilotSortKeys() const { return m_pilots->SortKeys; }
    /// After OpenPilots: the linked dataset with its port, as a refusal names it.
    QString PilotsNamed() const { return m_pilots.Named(); }

private:
    LinkedDataset m_pilots;
};
