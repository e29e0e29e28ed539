// Migrates each pre-stack gather in time at a series of constant velocities, for velocity analysis: every
// input trace comes out once for each velocity, tagged with it in its attribute. At each time only the
// velocities within a window around the RMS velocity of the linked card are migrated; the others stay 0.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/SampledFunction.h"
#include "steps/migration/KirchhoffWaveletFilter.h"

class SbConstantVelocityPrestackMig : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    bool ConstantStartTime = false;
    bool ConstantEndTime = false;
    float ConstantStartTimeValue = 0; ///< Seconds.
    float ConstantEndTimeValue = 8;
    bool MigrateZeros = false;
    bool LimitDip = true;
    float LimitDipValue = 60; ///< Degrees.
    bool MinOffset = false;
    float MinOffsetValue = 0; ///< From the image point to a receiver.
    bool MaxOffset = false;
    float MaxOffsetValue = 2000;
    bool FlatTopography = true; ///< The dialog's choice; RuggedTopography alone decides.
    bool RuggedTopography = false;
    int FirstVelocity = 1480;   ///< m/s
    int VelocityIncrement = 20; ///< m/s
    int NumberOfVelocities = 150;
    int VelocityWindow = 100; ///< Full width around the card's velocity, m/s.

    SbConstantVelocityPrestackMig() : SbProcessingStep(Info) { VelocityPort.InUse = true; }

    bool CanConnect(const KajStep& other) const override;
    bool AcceptsAuxiliaryStep(int) const override { return true; }
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    struct Window;

    void Describe(ParameterTable& table) override;
    bool CheckParameters();
    /// The migrated window on the traces of `input`, in seconds, and the output's samples in it.
    struct MigratedWindow
    {
        float Start = 0;
        float End = 0;
        int FirstSample = 0;
        float OutputStart = 0; ///< Milliseconds.
        int OutputCount = 0;
    };
    MigratedWindow WindowOn(const DatasetDescription& input) const;
    void MigrateTrace(const SeismicTrace& image, std::span<const Window> windows,
                      std::vector<double>& panels) const;

    SampledFunction m_card;
    double m_interval = 0; ///< Seconds.
    float m_recordLength = 0;
    double m_dipTangent = 0;
    double m_nyquist = 0;
    float m_groupInterval = 0; ///< The dataset's; where it gives none, each record's receivers give theirs.
    float m_traceSpacing = 0;  ///< The current record's.
    bool m_threeD = false;
    KirchhoffWaveletFilter m_filter;
    /// The current record's traces through the wavelet filter, as they are summed.
    std::vector<std::vector<double>> m_filtered;
    float m_start = 0; ///< Seconds: the migrated window.
    float m_end = 0;
    int m_firstSample = 0;    ///< The input sample of output sample 0.
    float m_outputStart = 0;  ///< Milliseconds: the time of output sample 0.
    float m_datasetStart = 0; ///< Seconds: the input dataset's first sample.
    int m_outputCount = 0;
    std::vector<double> m_velocities;
    std::vector<double> m_slowness2;
};
