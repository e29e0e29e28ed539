// Moves the receivers of 2-D shot gathers from one datum surface to another by Kirchhoff summation. The
// traveltimes come from a table dataset of the linked file step (see steps/kit/TraveltimeTables.h),
// measured against an analytic reference in a medium whose velocity grows linearly with depth; the present
// and the new datum of each trace are two of its header fields.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/kit/TableDatuming.h"
#include "steps/kit/TraveltimeTables.h"

class Sb2DPrestackDatuming : public SbProcessingStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort TablePort =
        AuxiliaryPort::Dataset("Traveltime Table", SeismicFileCode, AuxiliaryPort::Matching::TablesAtPlaces);

    int SrcOrRec = 0;  ///< 0 sources, 1 receivers: the output's sort keys.
    int UpOrDown = -1; ///< 0 upward, anything else downward.
    TraceHeaderKey FromDatumHeaderValue = TraceHeaderKey::ReceiverEasting;
    TraceHeaderKey ToDatumHeaderValue = TraceHeaderKey::ReceiverDatum;
    // The table's geometry as the flow editor last saw it; each job takes it from the table itself.
    float LateralIntervalTimeTab = 0;
    int XcoordOfFirstSrc = 0;
    float XcoordIncOfSrc = 100;
    int NbrOfSrc = 1;
    float FreqHighCut = 250; ///< Hz; 0 or below for a quarter of the sampling frequency.
    float MaxAbsOffset = 10000;
    double MigLateralAperature = 1000;
    double MigAngleAperature = 60; ///< Degrees.
    bool AntiAliase = true;
    // The record geometry, which each record gives afresh.
    float FirstShotXcoord = 0;
    float ShotHorizentalSpacing = 0;
    int NumberOfShot = 0;
    float FirstRecXcoord = 0;
    float RecHorizentalSpacing = 0;
    int NumberOfRec = 0;
    float RefVelocityAtSurf = 1500; ///< m/s
    float RefVelocityGradient = 0;

    Sb2DPrestackDatuming() : SbProcessingStep(Info) { TablePort.InUse = true; }

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    struct Record;

    void Describe(ParameterTable& table) override;
    bool Banner(int stars, const QStringList& lines) const;
    bool ReadTableOrigin();
    /// False, with the job refused, where a table's position or a node's place is not the one that the
    /// tables' description gives it.
    bool CheckTablePlaces();
    /// Warns of the traces whose source or receiver lies beyond the tables' positions.
    void SayTracesBeyondPositions(const Record& record);
    bool MeasureRecord(Record& record);
    void SampleDatums(Record& record) const;
    bool ReadTable(int position, int side, numerics::MatrixView<float> rows);
    float LateralOf(double easting, double northing) const;

    LinkedDataset m_tables;
    LinkedDataset m_nextTables; ///< The second of a pair, so that neither is read again for each trace.
    TableGrid m_grid;
    double m_originEasting = 0, m_originNorthing = 0;
    double m_directionEasting = 1, m_directionNorthing = 0;
    int m_direction = 1;
    float m_highCut = 0;
    float m_maxOffset = 0;
    float m_lateralAperture = 0;
    float m_angleAperture = 0;
    float m_surfaceVelocity = 0;
    float m_gradient = 0;
};
