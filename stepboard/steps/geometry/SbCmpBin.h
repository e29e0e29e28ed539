// Puts every trace into a bin of a grid that three corners lay over the survey, by its midpoint: the CMP
// line and location, the offset and the midpoint go into its header, and a trace before the first line or
// location is killed. Flex binning also counts a trace in the neighbouring bins within a flex distance of its
// midpoint: either as records of a flex locations file, or as copies of the trace. Regular binning can
// write a binning report of every trace and a coverage report of every bin.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/CornerBinGrid.h"

class SbFlexLocations;
struct FlexRecord;

class SbCmpBin : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool WritesFiles() const override
    {
        return FlexFile() || (!FlexTraces && (OutputAsciiBinningFile || OutputAsciiCoverageFile));
    }

    static constexpr int SurveyLimitOfZeroTraces = 1000;

    CornerBinGrid Grid{
        .X1 = 1000000, .Y1 = 1000000, .X2 = 1000000, .Y2 = 1000000, .X3 = 1000000, .Y3 = 1000000};
    /// Of a line; kept for the survey, without effect on the bins. Degrees.
    double LineAzimuth = 0;
    bool UseCMPXYs = false;
    bool FlexTraces = false;
    /// Its flag is FlexFile.
    AuxiliaryPort FlexPort = AuxiliaryPort::Card("Flex Locations", 222);
    bool OutputAsciiBinningFile = true;
    bool OutputAsciiCoverageFile = false;
    /// Per cent of a bin, half on each side.
    float InlineFlexPcent = 0;
    float CrosslineFlexPcent = 0;
    /// Per cent of the offset, half on each side.
    float InlineOffsetPcentFlex = 0;
    float CrosslineOffsetPcentFlex = 0;
    bool SetUserBinHeaders = false;
    TraceHeaderKey UserLineHeader = TraceHeaderKey::UserDefined1;
    TraceHeaderKey UserLocHeader = TraceHeaderKey::UserDefined2;

    SbCmpBin() : SbProcessingStep(Info) {}

    bool FlexFile() const { return FlexPort.InUse; }
    /// Files in the project's Survey folder, named after the input dataset's file.
    QString ReportPath(const QString& extension) const;

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    struct Midpoint
    {
        double Easting = 0;
        double Northing = 0;
        double Offset = 0;
    };
    /// The bins that a trace is flexed into, in grid coordinates: bin k spans [k, k + 1).
    struct Neighbourhood
    {
        BinPosition Coordinates;
        int HomeLine = 0;
        int HomeLocation = 0;
        int FirstLine = 0, LastLine = 0;
        int FirstLocation = 0, LastLocation = 0;

        bool IsEmpty() const { return LastLine < FirstLine || LastLocation < FirstLocation; }
        /// The bins of the neighbourhood; 0 when it is empty. In double, as the widest overflows any integer.
        double Count() const
        {
            return IsEmpty() ? 0
                             : (static_cast<double>(LastLine) - FirstLine + 1) *
                                   (static_cast<double>(LastLocation) - FirstLocation + 1);
        }
    };
    struct Shared;

    void Describe(ParameterTable& table) override;
    bool CheckGrid();
    bool CheckNumbers(const BinPosition& corner2, const BinPosition& corner3);
    bool OpenFlexFile();
    Midpoint MidpointOf(const SeismicTrace& trace) const;
    void PutMidpoint(SeismicTrace& trace, const Midpoint& midpoint) const;
    Neighbourhood NeighbourhoodOf(const Midpoint& midpoint) const;
    void AddFlexRecords(const Neighbourhood& bins, const Midpoint& midpoint, const SeismicTrace& trace,
                        std::vector<FlexRecord>& records) const;
    /// In record order: false once the survey has given too many traces at the origin of the map.
    bool CountZeroMidpoints(const std::vector<Midpoint>& midpoints);

    /// The flex rows as the flow gave them, for a refusal of what they make.
    QString FlexRowsText() const;
    bool BinRegularly();
    bool BinIntoFlexFile();
    bool BinIntoFlexTraces();

    bool WriteCoverage();

    BinGrid m_grid;
    int m_lastLine = 0;
    int m_lastLocation = 0;
    TraceHeaderKey m_lineKey = TraceHeaderKey::CmpLine;
    TraceHeaderKey m_locationKey = TraceHeaderKey::CmpLocation;
    TraceHeaderKey m_cmpKey = TraceHeaderKey::Cmp;
    Shared* m_shared = nullptr;
};
