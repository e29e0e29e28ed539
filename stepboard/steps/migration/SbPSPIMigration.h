// Migrates a stacked line or volume to time or depth by phase shift plus interpolation. Its input is a
// dataset of frequency slices: each record is one frequency of the whole line or volume. Every frequency
// of the band is migrated on its own and added to one image; the records of the frequencies above the
// band, which are not migrated, then hand the image out as slices of one output time or depth each.
#pragma once

#include "steps/migration/PspiCore.h"
#include "steps/migration/PspiMigrationStep.h"

#include <memory>

class SbPSPIMigration : public PspiMigrationStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    bool SpecifyLineSpacing = false;
    float LineSpacing = 0;
    bool OutputVelocityField = false;

    SbPSPIMigration() : PspiMigrationStep(Info) {}

    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

    /// What the flow's own step works out once a job, for every copy.
    struct Run
    {
        pspi::Band Band;
        int PerRecord = 0;                   ///< Image samples that one output record carries.
        int CutSlice = 0;                    ///< Number of the slice nearest the high cut.
        std::vector<KAJmat<float>> Velocity; ///< Of each migration step's top, lines by locations.
    };

private:
    struct Image;

    void Describe(ParameterTable& table) override;
    bool SetGeometry();
    bool BuildRun(Run& run);
    bool SampleVelocity(Run& run);
    bool WriteImage(int slice);
    bool Migrate(float frequency, float weight);

    std::shared_ptr<const Run> m_run;
    Image* m_image = nullptr;
    bool m_threeD = false;
    int m_locations = 0;
    int m_lines = 1;
    float m_firstLocation = 0;
    float m_locationIncrement = 1;
    float m_firstLine = 0;
    float m_lineIncrement = 1;
    pspi::Wavenumbers m_grid;
};
