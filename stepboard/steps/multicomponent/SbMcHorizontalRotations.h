// Rotates the two horizontal components of each receiver station of a multicomponent record into a
// radial and a transverse component, and reports how the balance of horizontal amplitude changed.
#pragma once

#include "engine/SbProcessingStep.h"

#include <map>
#include <tuple>
#include <vector>

class SbMcHorizontalRotations : public SbProcessingStep
{
public:
    enum class Layout { ThreeComponents = 0, TwoHorizontal = 1 };
    enum class AngleUnits { Degrees = 0, Radians = 1 };

    static const StepInfo Info;

    Layout NumberOfComponents = Layout::ThreeComponents;
    bool IsFixedOrientation = false;
    float InlineOrientation = 0; ///< Degrees.
    float XlineOrientation = 90; ///< Degrees; kept for the dialog.
    TraceHeaderKey OrientationHeader = TraceHeaderKey::ReceiverOrientation;
    AngleUnits ItsOrientationUnits = AngleUnits::Degrees;
    int VerticalLabel = 6;
    int InlineLabel = 7;
    int CrosslineLabel = 8;
    int RadialLabel = 27;
    int TransverseLabel = 28;

    SbMcHorizontalRotations() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    enum class Component { Other = 0, Vertical = 1, Inline = 2, Crossline = 3 };

    struct Station
    {
        float Angle = 0; ///< From the inline component to the source-receiver azimuth, radians.
        std::vector<std::pair<Component, int>> Traces; ///< By component, then newest first.
    };
    /// Receiver line, receiver location and field file.
    using StationKey = std::tuple<int, int, int>;

    /// Sums of absolute amplitudes of the rotated stations.
    struct Sums
    {
        double Inline = 0, Crossline = 0, Radial = 0, Transverse = 0;
    };

    void Describe(ParameterTable& table) override;
    Component ClassOf(const SeismicTrace& trace) const;
    float AngleOf(const SeismicTrace& trace) const;
    std::map<StationKey, Station> GatherStations() const;
    void Rotate(const Station& station, Sums& sums);
    void Report(const Sums& sums);

    std::vector<float> m_inline, m_crossline, m_radial, m_transverse;
};
