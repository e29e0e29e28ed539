// Rebuilds CMP gathers from a flex locations file that flex CMP binning wrote: at the start it keeps, of
// the file's records, those that its rule wants (a maximum fold per bin, nearest the bin or its centre
// first, or one trace for each offset interval of a bin), and then gives every trace of a home bin one copy
// for each bin in which a record of it was kept. A trace without a kept record is dropped.
#pragma once

#include "engine/SbProcessingStep.h"

class SbFlexLocations;

class SbCmpBinLimit : public SbProcessingStep
{
public:
    static const StepInfo Info;

    int MaximumFold = 60;
    /// Rank a bin's records by their distance to the bin; else by that to its centre.
    bool NearBin = true;
    bool OneTracePerOffset = false;
    bool OverrideOffsetInterval = false;
    float OffsetInterval = 5;
    /// Records of a trace's own bin may go to keep the fold; else they are always kept.
    bool RemoveNonFlex = false;
    bool GetUserBinHeaders = false;
    TraceHeaderKey UserLineHeader = TraceHeaderKey::UserDefined1;
    TraceHeaderKey UserLocHeader = TraceHeaderKey::UserDefined2;
    bool Debug = false;
    AuxiliaryPort FlexPort = AuxiliaryPort::Card("Cmp Flex Locations", 222);

    SbCmpBinLimit() : SbProcessingStep(Info) { FlexPort.InUse = true; }

    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool PrepareRecords(SbFlexLocations& flex);
    /// Where the records lie that the input's traces do not match.
    QString MismatchPlace() const;

    SbFlexLocations* m_flex = nullptr;
    TraceHeaderKey m_lineKey = TraceHeaderKey::CmpLine;
    TraceHeaderKey m_locationKey = TraceHeaderKey::CmpLocation;
};
