// The twin steps that take one end of each trace's geometry, the receiver or the source, from an SPS point
// file, keep the other end as the header has it, and recompute CMP, offset and azimuth.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/OffsetAzimuth.h"
#include "voklib/geometry/SpsPointCard.h"

class SbUpdatePositions : public SbProcessingStep
{
public:
    /// What the twins do not share.
    struct End
    {
        bool IsReceiver;
        AuxiliaryPort Port;
        const char* FileParameter;
        const char* MissingCard;
    };

    bool UseUnsignedOffsets = false;
    /// A negative azimuth becomes its magnitude, and the offset stays positive.
    bool UseUnsignedAzimuths = false;
    // Kept for the dialog: the offset takes the sign of the azimuth.
    bool DefineSurveyOrienation = false;
    float SurveyOrientation = 0;
    AzimuthOrigin AzimuthDefinition = AzimuthOrigin::ZeroNorth;
    float GroupInterval = 110; ///< The receiver step's only.
    AuxiliaryPort PointPort;

    /// With the file of each linked point card step.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

    /// Offset and azimuth as these steps write them: degrees from -180 up to 180, the offset with the
    /// azimuth's sign, both in single precision.
    std::pair<float, float> SignedOffsetAndAzimuth(double dx, double dy) const;

    const End& Which() const { return m_end; }

protected:
    SbUpdatePositions(const StepInfo& info, End end);

private:
    void Describe(ParameterTable& table) override;
    void DescribeExtents(SeismicData& output) const;
    bool UpdateTrace(TraceHeaderValues& header) const;

    End m_end;
    LinkedCard<SpsPointCard> m_points;
};

class SbUpdateRcvPositions : public SbUpdatePositions
{
public:
    static const StepInfo Info;
    SbUpdateRcvPositions();
};

class SbUpdateSrcPositions : public SbUpdatePositions
{
public:
    static const StepInfo Info;
    SbUpdateSrcPositions();
};
