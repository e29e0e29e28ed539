// Migrates each record as one stacked line in two-way time by phase shift: the record is transformed to
// lateral wavenumbers, each wavenumber is continued downwards one output sample at a time and imaged by
// summing over its frequencies, and the image is transformed back. The velocity is one function of time
// for the whole job: a constant, the mean of a card's functions, or one function of the card.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Complex.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/SampledFunction.h"
#include "steps/migration/TimeZeroGrid.h"

#include <span>
#include <vector>

class SbPhaseShftMig : public SbProcessingStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    bool UseAverageVelocity = true;
    bool SelectVelocityFunction = false;
    int VelocityLineNumber = 1;
    int VelocityLocationNumber = 1;
    bool UseConstantVelocity = true; ///< The dialog's choice; a linked card wins.
    float ConstantVelocity = 1500;
    float VelocityScalar = 1;
    bool ItSpecifiesSpacing = false;
    float TraceSpacing = 25;
    int TraceTaperLength = 24;

    SbPhaseShftMig() : SbProcessingStep(Info) {}

    bool CanConnect(const KajStep& other) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    float TraceWeight(int index, int traces) const;
    /// Why a record of `traces` traces and the traces beyond it that the migration reaches are more than
    /// the transform takes, naming the rows that give the highest velocity; empty where they fit.
    QString ReachObjection(int traces) const;
    struct Continuation;
    /// Continues the time series of wavenumber `kx` down in two-way time and images it into `image`, in
    /// the work arrays of one piece of the wavenumbers.
    void Continue(float kx, std::span<const numerics::complex> series, Continuation& work,
                  std::span<numerics::complex> image) const;
    /// The phase shift of one time step at each frequency, for half the velocity times kx.
    void Tabulate(float half, Continuation& work) const;

    LinkedCard<VelocityFunction> m_card;
    TraceAxis m_axis; ///< The input dataset's.
    TimeZeroGrid m_grid{TraceAxis{}};
    float m_interval = 0; ///< Seconds.
    float m_traceSpacing = 0;
    /// The traces by which a record is extended across before its transform.
    int m_reach = 0;
    /// Seconds from 0 ms to the end of the traces extended in time, against which the dip cut measures.
    float m_cutTime = 0;
    /// What a frequency's fade may span, over its cos²θ, so that it ends before the transform's period.
    float m_fadeRoom = 0;
    /// At each sample of the grid from 0 ms.
    std::vector<float> m_velocity;
    /// The angular frequencies of the kernel's transform, made once a job.
    std::vector<float> m_frequencies;
};
