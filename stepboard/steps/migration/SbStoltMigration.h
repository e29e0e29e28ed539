// Migrates stacked data in time by Stolt's frequency-wavenumber method. A line (or, in 3-D, the whole
// volume as one record) is tapered, transformed across its traces, each wavenumber's time series is mapped
// from the recorded frequencies to the migrated ones, and the panel is transformed back. A velocity that
// varies with time is handled by resampling every trace onto a stretched time axis on which the smallest
// velocity stands for all of them, and back after the migration.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/SampledFunction.h"
#include "steps/kit/SurveyGridAgreement.h"
#include "steps/kit/UnheldSamples.h"
#include "steps/migration/TimeZeroGrid.h"
#include "voklib/cards/VelocityFunction.h"
#include "voklib/kernels/StoltKernels.h"

#include <functional>

class SbStoltMigration : public SbProcessingStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    float BackgroundVelocity = 1500;
    float StretchFactor = 0.6F;
    float VelocityScalar = 1;
    float MaxMigFreq = 90; ///< Hz
    float TraceSpacing = 25;
    int TraceTaperLength = 0;
    int TimeTaperLength = 0; ///< Samples.
    bool ItSpecifiesSpacing = false;
    bool RemuteFirstSample = false;  ///< Stored only.
    bool UseConstantVelocity = true; ///< The dialog's choice; stored only.

    SbStoltMigration() : SbProcessingStep(Info) {}

    bool CanConnect(const KajStep& other) const override;
    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void EndOfData() override { m_unheld.Report(*this); }
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    UnheldSamples m_unheld;
    void Describe(ParameterTable& table) override;
    bool PrepareVelocity(const SeismicTrace& first);
    /// Stolt's W, which the mapping works with: 2 less StretchFactor, but at 1.
    double StretchW() const;
    /// The lateral extension, in traces, for a spacing.
    int Padding(float spacing) const;
    /// Why `traces` traces and the traces beyond them that the migration reaches, `spacing` apart, are more
    /// than the transform takes, naming the rows that give the highest velocity; empty where they fit. No
    /// traces stand for one, before any record.
    QString ReachObjection(int traces, float spacing) const;
    /// The samples of the stretched traces with the zeros after them that take what the migration moves
    /// before 0 ms, or 0 where the transforms take none so long.
    int TimeLength() const;
    /// The extended panel of `traces` traces and `pad` beyond them, as a refusal of its size names it.
    QString PanelName(int traces, int pad) const;
    /// Warns, once a job, where the spacings that a volume migrates at contradict its traces' midpoints.
    void JudgeSpacing(float lineSpacing);
    /// Input trace `index` loaded onto the grid from 0 ms, tapered and stretched into the first samples of
    /// `row`, which is zeroed.
    void LoadTrace(int index, std::span<float> row) const;
    bool Migrate2D();
    /// How many traces or wavenumber columns a piece of a line takes: some pieces a thread, each of which
    /// sets up its work once.
    int PieceOf(int count) const;
    bool Migrate3D();
    /// Unstretches `migrated` (on the stretched axis) into the output trace `index` at the times of its
    /// own axis, under its input's header.
    void WriteTrace(int index, std::span<const float> migrated);

    LinkedCard<VelocityFunction> m_card;
    TraceAxis m_axis; ///< The input dataset's.
    TimeZeroGrid m_grid{TraceAxis{}};
    bool m_threeD = false;
    SurveyGridAgreement m_gridAgreement;
    float m_interval = 0; ///< Seconds.
    float m_traceSpacing = 0;
    float m_fmax = 0;
    bool m_prepared = false;
    float m_vmin = 0;
    float m_vmax = 0;
    kaj::StoltStretchTables m_stretch;
    /// A line's traces and their lateral spectra, kept from record to record while their shape holds, so
    /// that a record begins with no serial fill of fresh memory.
    numerics::WorkArray<float, 2> m_lineRows;
    numerics::WorkArray<numerics::complex, 2> m_lineSpectra;
};
