// Removes the water-layer multiples of 2-D marine shot gathers: every receiver is extrapolated by a
// Kirchhoff sum over one-way traveltime tables down to the sea bottom that the record's first-break picks
// give and back up to the receivers of its shot, which predicts the water-bottom multiples and the
// receiver-side peg-legs; the prediction is matched to the record and subtracted. The tables are ray
// traced through a linked velocity field once a job, into a dataset of their own, or come from a linked
// table dataset.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/JobOutputFiles.h"
#include "steps/kit/JobScratchFiles.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/kit/TraveltimeTables.h"
#include "steps/radon_taup/WaterMultiples.h"
#include "voklib/cards/FirstBreakTimes.h"

#include <memory>

class DatasetWriter;
struct OutputFile;
struct PortMismatch;

class SbWaveEqDemultiple : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool WritesFiles() const override { return ExportTravelTimes && !TablePort.InUse; }
    QStringList OutputsToClaim(DatasetRole role) const override
    {
        return role == DatasetRole::Write && WritesFiles() ? QStringList(TableFile()) : QStringList();
    }

    AuxiliaryPort VelocityPort = AuxiliaryPort::Dataset("Velocity-field File", SeismicFileCode,
                                                        AuxiliaryPort::Matching::ModelAtPlaces);
    AuxiliaryPort TablePort = AuxiliaryPort::Dataset("Arrival Traveltimes", SeismicFileCode,
                                                     AuxiliaryPort::Matching::TablesAtPlaces);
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
    std::vector<float> VelocitiesFromTheSurface(const SeismicRecord& field) const;
    bool ComputeTables();
    bool LateralIntervalOf(const SeismicRecord& field, float& interval);
    std::unique_ptr<DatasetWriter> TablesWriter(OutputFile& file);
    bool PairPicks(Record& record);
    bool MeasureRecord(Record& record);
    /// Whether the tables serve a record of this source and these receivers, in order: their lateral nodes
    /// reach both, and their positions the receivers; refuses the record where not.
    bool ReachesTheTables(float source, const std::vector<float>& sorted);
    bool LoadTables(float least, float most);
    /// The sea bottom's two-way time below the record's source and its slope, from the record's picks.
    void FitSeaFloor(Record& record) const;
    /// The places of the sources whose picks are one time, and those times, in order of place.
    void GatherSourceTimes();
    /// The slope of a flat record's sea bottom, from the one-time picks of the shots on either side.
    float SlopeBetweenShots(float source, float time) const;
    bool RefuseEarlyPicks(const Record& record);
    /// Refuses the record where the sea-bottom reflection's peak in the data lies off the sea bottom that its
    /// picks give by more than the subtraction reaches.
    bool RefusePicksOffThePeak(const Record& record);
    /// Why the record is not one shot; empty where it is.
    QString ShotObjection() const;
    double SeaFloorReflection(const Record& record, const WaterPrediction& prediction, int trace) const;
    void FixOrigin(const SeismicRecord& tablesOrField);
    float PlaceOf(const TraceHeaderValues& header, bool source) const;
    /// The coordinate along the line of a lateral place of the tables.
    double CoordinateOf(float place) const;
    QString TablesName() const;
    /// A refusal of the tables at the table and node nearest `place`, or of the field they were traced in at
    /// its trace nearest it.
    PortMismatch TablesAt(float place) const;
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
    std::optional<OneWayTables> m_tables;
    WaterMultipleSettings m_settings;
    kaj::DatumingFilter m_filter;
    double m_origin = 0;  ///< The coordinate of the tables' first lateral node.
    double m_heading = 1; ///< 1 where the tables' lateral nodes run up the coordinate, -1 down it.
    std::vector<std::pair<float, float>> m_sourceTimes; ///< Place, and two-way time below it, s.
};
