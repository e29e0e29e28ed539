// What the 2-D and the 3-D Kirchhoff pre-stack depth migrations share: their two traveltime tables, the
// limits of the summation, the depth axis of the image, how they connect, the checks that open a job and
// the output that it describes. Each migrates a record of shot or receiver gathers into depth by summing
// along the times of the tables, from the record's common end down to the image point and up to each
// trace's other end.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedTables.h"

#include <functional>

class KirchhoffDepthStep : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    AuxiliaryPort SourcePort = AuxiliaryPort::Dataset("Source travel time table", SeismicFileCode,
                                                      AuxiliaryPort::Matching::TablesAtPlaces);
    AuxiliaryPort ReceiverPort = AuxiliaryPort::Dataset("Receiver travel time table", SeismicFileCode,
                                                        AuxiliaryPort::Matching::TablesAtPlaces);

    int InputDataType =
        0; ///< 0 shot gathers of streamer or land data, else receiver gathers of ocean-bottom data.
    bool LimitDip = true;
    float LimitDipValue = 60; ///< Degrees of the ray to a trace's other end from the vertical.
    bool MinOffset = false;
    float MinOffsetValue = 0; ///< Horizontal distance from the image point to a trace's other end.
    bool MaxOffset = false;
    float MaxOffsetValue = 2000;
    bool TrueAmplitude = true;
    bool ApplyAntiAlias = true;
    int FirstDepth = 0;
    float DepthIncrement = 5;
    int LastDepth = 3000;

    bool CanConnect(const KajStep& other) const override;
    bool AcceptsSeismicFileStep(int) const override { return true; }

protected:
    explicit KirchhoffDepthStep(const StepInfo& info);

    /// The horizontal distance between two places, as the summation weighs it.
    static float Distance(double eastingA, double northingA, double eastingB, double northingB);
    /// A trace's receiver, or its source, and the same end of a table's trace, with the horizontal distance
    /// between them.
    struct StationPlaces
    {
        double Easting, Northing, TableEasting, TableNorthing;
        float Distance;
    };
    static StationPlaces StationsOf(const TraceHeaderValues& trace, const TraceHeaderValues& table,
                                    bool receivers);
    /// A place as a refusal gives it: "easting 120 and northing 40".
    static QString PlaceText(double easting, double northing);
    /// The refusal of a table, trace `node` of record `record` of the tables `named`, that holds the
    /// trace's receiver, or its source, elsewhere than the trace has it.
    static QString StationMismatch(const TraceHeaderValues& trace, const StationPlaces& places,
                                   bool receivers, const QString& named, int record, int node);

    bool IsShotGather() const { return InputDataType == 0; }
    /// The table of the record's common end, and that of each trace's other end.
    int CommonTable() const { return IsShotGather() ? 0 : 1; }
    int TraceTable() const { return IsShotGather() ? 1 : 0; }

    /// The ports and the dataset type, first in the flow.
    void DescribeTables(ParameterTable& table);
    /// The limits of the summation, the true-amplitude term and the anti-alias filter.
    void DescribeLimits(ParameterTable& table);
    /// The depth axis, last in the flow; `increment` declares what the depth increment takes.
    void DescribeDepths(ParameterTable& table, const std::function<void(ParameterTable::Entry&)>& increment);

    /// The run values of the trace axis.
    void StartJob();
    /// The depth axis of the output, once the tables are open.
    bool DescribeDepthOutput();

    LinkedTables m_tables;
    int m_depthCount = 0;
    double m_interval = 0; ///< Seconds.
    float m_recordLength = 0;
    float m_nyquist = 0;
    double m_dipTangent = 0;
};
