// Migrates pre-stack records (shot gathers, or receiver gathers of ocean-bottom data) in time. Each record is
// the whole aperture: output trace i is the image at the CMP of input trace i, summed over the record's live
// traces along the double-square-root time from the source down to the image point and up to each
// receiver. The velocities come from a velocity-field dataset, else from a velocity card, else a constant.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/kit/SampledFunction.h"
#include "steps/kit/TraceAxis.h"
#include "steps/migration/KirchhoffWaveletFilter.h"

class SbKirchhoffPreStack : public SbProcessingStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort FieldPort =
        AuxiliaryPort::Dataset("Velocity Field-File", SeismicFileCode, AuxiliaryPort::Matching::CmpOfTrace);
    AuxiliaryPort CardPort = SampledFunction::VelocityPort();

    int InputDataType = 0; ///< 0 streamer or land data, 1 ocean-bottom data; stored only.
    bool ConstantStartTime = false;
    bool ConstantEndTime = false;
    float ConstantStartTimeValue = 0; ///< Seconds.
    float ConstantEndTimeValue = 8000;
    bool MigrateZeros = false;
    bool LimitDip = true;
    float LimitDipValue = 60; ///< Degrees.
    bool MinOffset = false;
    float MinOffsetValue = 0; ///< Horizontal distance from image point to receiver.
    bool MaxOffset = false;
    float MaxOffsetValue = 2000;
    bool ApplyAntiAlias = true;
    bool TrueAmplitude = true;
    bool FlatTopography = true; ///< Stored only: flat whenever RuggedTopography is off.
    bool RuggedTopography = false;
    bool HighOrderTime = false; ///< Stored only.
    bool UseConstantVelocity = false;
    float ConstantVelocity = 1500;
    float VelocityScalar = 1;

    SbKirchhoffPreStack() : SbProcessingStep(Info) { FieldPort.InUse = true; }

    bool CanConnect(const KajStep& other) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

    /// The velocity field, read whole at the start of the job: its lines and each line's locations rise.
    struct Field
    {
        /// A dead trace that lies before or past every live trace of its line, and the nearest live one.
        struct DeadEnd
        {
            int Trace = 0; ///< From 1; 0 for none.
            float Location = 0;
            int Live = 0;
            float LiveLocation = 0;
        };
        struct Line
        {
            float Number = 0;
            int Record = 0; ///< Of the field, from 1.
            std::vector<float> Locations;
            std::vector<int> Traces; ///< Of each location, in its record, from 1.
            std::vector<std::vector<float>> Velocities;
            DeadEnd First, Last;
        };
        std::vector<Line> Lines;
        QString Named;
    };

private:
    struct Scratch;

    /// Whether the record's live traces stand at more than one point: not where two or more of them have
    /// their sources and receivers all at one point and offset 0.
    static bool HoldsPrestackGeometry(const SeismicRecord& record);

    void Describe(ParameterTable& table) override;
    bool CheckParameters();
    bool LoadField();
    bool ReadField(Field& field);
    /// False where the field has no line or location at or before the trace's.
    /// False where the field holds no velocities for the trace's CMP; `neighboured` is the dead trace at an
    /// end of a line whose live neighbour's velocities the trace takes, if one is.
    bool FieldVelocities(const SeismicTrace& trace, std::span<float> velocities,
                         const Field::DeadEnd** neighboured) const;
    bool VelocitiesAt(const SeismicTrace& trace, std::span<float> velocities,
                      const Field::DeadEnd** neighboured) const;
    /// The refusal of a trace whose CMP the field does not reach.
    QString UncoveredObjection(const TraceHeaderValues& header) const;
    void FilterInputs();
    void MigrateTrace(int image, Scratch& scratch) const;
    void AddInput(const TraceHeaderValues& point, const SeismicTrace& trace, std::span<const double> samples,
                  Scratch& scratch) const;
    void TrueAmplitudeWeights(float receiverElevation, Scratch& scratch) const;
    double ReceiverRise(std::size_t sample, float receiverElevation, const Scratch& scratch) const;
    float ImageTime(const TraceAxis& axis, int sample) const;

    LinkedDataset m_fieldData;
    std::shared_ptr<const Field> m_field;
    SampledFunction m_card;
    bool m_threeD = false;
    double m_interval = 0; ///< Seconds.
    float m_recordLength = 0;
    int m_tail = 0;    ///< Filtered samples after a trace's end that the sums read.
    int m_lead = 0;    ///< Filtered samples before a trace's first, which begin each filtered row.
    float m_reach = 0; ///< s, from a trace's first sample to the end of its tail.
    double m_nyquist = 0;
    double m_dipTangent = 0;
    float m_start = 0; ///< Seconds: the migrated window.
    float m_end = 0;
    float m_groupInterval = 0; ///< The dataset's; where it gives none, each record's receivers give theirs.
    float m_traceSpacing = 0;  ///< The current record's.
    KirchhoffWaveletFilter m_filter;
    KirchhoffWaveletFilter::Aperture m_aperture =
        KirchhoffWaveletFilter::Aperture::Line; ///< The current record's.
    /// The current record's traces through the wavelet filter, as they are summed.
    std::vector<std::vector<double>> m_filtered;
};
