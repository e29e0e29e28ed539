// Datums the receivers of 2-D marine shot gathers to the sea bottom, for a demultiple by receiver
// datuming: each receiver, mirrored about its source, is summed by Kirchhoff datuming over traveltime
// tables from the source's depth down to the sea bottom that the record's first-break picks give. The
// tables are ray traced through a linked velocity field once a job, into a dataset of their own, or come
// from a linked table dataset.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/JobOutputFiles.h"
#include "steps/kit/JobScratchFiles.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/kit/TableDatuming.h"
#include "voklib/cards/FirstBreakTimes.h"

#include <memory>

class SbWaveEqDemultiple : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool WritesFiles() const override { return ExportTravelTimes && !TablePort.InUse; }
    QStringList OutputsToClaim(DatasetRole role) const override
    {
        return role == DatasetRole::Write && WritesFiles() ? QStringList(TableFile()) : QStringList();
    }

    AuxiliaryPort VelocityPort = AuxiliaryPort::Dataset("Velocity-field File", SeismicFileCode);
    AuxiliaryPort TablePort = AuxiliaryPort::Dataset("Arrival Traveltimes", SeismicFileCode);
    AuxiliaryPort PicksPort = AuxiliaryPort::Card("Seabottom Picking", 204);

    float ConstantVelocity = 1500; ///< m/s, of the reference medium at depth 0.
    float VelocityGradient = 1.0;
    bool NorthingDirection = true;
    bool EastingDirection = false; ///< Shown; the line runs along easting unless NorthingDirection is set.
    float MigrationFreqHighCut = 100;
    float MigrationAbsOffset = 10000;
    float MigrationLateralAperture = 1000;
    float MigAngleAperture = 60;
    bool UseAntiAliase = true;
    bool ExportTravelTimes = false;
    /// The port's flag, kept as a member too.
    bool UseAuxiliaryTravelTimes = false;
    QString TravelTimeFileName;

    SbWaveEqDemultiple();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void FinalizeJob() override;
    void RegisterOutputHeaders() override;
    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    void EditParameters() override;

    /// The file of the exported tables, in the Report folder when relative.
    QString TableFile() const;

private:
    struct Record;

    void Describe(ParameterTable& table) override;
    bool Banner(int stars, const QStringList& lines) const;
    bool OpenTables();
    bool ComputeTables();
    bool PairPicks(Record& record);
    bool MeasureRecord(Record& record);
    float PlaceOf(const TraceHeaderValues& header, bool source) const;
    bool ReadTable(int position, numerics::MatrixView<float> rows);

    LinkedDataset m_velocity;
    LinkedDataset m_linkedTables;
    std::unique_ptr<SegyData> m_ownTables;
    JobOutputFiles m_exported; ///< The tables, when they are exported.
    JobScratchFiles m_scratch; ///< The tables, when they are the job's alone.
    SeismicRecord m_tableRecord;
    int m_tableInHand = -1;
    LinkedCard<FirstBreakTimes> m_picks;
    TableGrid m_grid;
    TableDatumingSettings m_settings;
    float m_origin = 0; ///< The line's smallest coordinate, whole.
};
