// Estimates one static shift per receiver of converted-wave data. Within a time window each trace is
// cross-correlated with its neighbours on either side; the correlation peaks give relative lags, and a
// damped least-squares system weighted by the peaks gives one shift per trace. At the end of the job the
// shifts, negated, are merged into the linked receiver statics card; a receiver whose traces kept no lag
// gets none, and its row stays as it was. The traces pass on at unit RMS amplitude, with the lag and peak
// to their adjacent neighbours in user-defined headers.
#pragma once

#include "steps/kit/LinkedCard.h"
#include "voklib/cards/StaticCard.h"

#include <map>
#include <optional>
#include <utility>

struct TraceAxis;

class SbMcReceiverStatics : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool WritesFiles() const override { return HasCard(StaticsPort); }

    float StartTime = 0;  ///< Of the correlation window, ms.
    float EndTime = 1000; ///< Ms.
    int TracesInWindow = 7;
    float Sigma = 0.001F;
    float MaxStatic = 128; ///< Ms; a larger lag is dropped.

    AuxiliaryPort StaticsPort = InUse(AuxiliaryPort::Card("Receiver Statics", 303));

    SbMcReceiverStatics() : SbProcessingStep(Info) {}

    /// Ends with the files of the linked statics cards, which are not read back.
    void GetParameters(StepParameterList& parameters) const override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    struct Receiver
    {
        double Easting = 0, Northing = 0, Elevation = 0;
        /// Ms, as the card holds it; none where no trace of the receiver kept a lag to a neighbour.
        std::optional<double> Static;
    };

    /// One relative lag: the later trace is late by `Lag` ms against the earlier.
    struct Equation
    {
        int Late = 0, Early = 0;
        float Lag = 0, Weight = 0;
    };

    static AuxiliaryPort InUse(AuxiliaryPort port)
    {
        port.InUse = true;
        return port;
    }

    void Describe(ParameterTable& table) override;
    /// The correlation window's start, ms, and its length in samples, in traces of the input.
    static float TraceEnd(const DatasetDescription& input);
    std::pair<float, int> CorrelationWindow(const DatasetDescription& input) const;
    void Normalize(std::span<float> samples, const SeismicTrace& trace, bool reports);
    void CutNormalizedWindow(int index, const TraceAxis& axis);
    Equation Compare(int trace, int neighbour);
    std::vector<float> Solve(std::span<const Equation> equations, int traceCount) const;
    static void RemoveMeans(std::span<const Equation> equations, std::span<float> shifts);

    OutputCard<ReceiverStaticCard> m_card;
    bool m_cardReady = false; ///< The card holds the solution, and can be written.
    float m_windowStart = 0;  ///< ms on the traces' own axis
    int m_windowLength = 0;
    int m_reach = 0;
    std::vector<std::vector<float>> m_normalized; ///< Of the record's traces.
    std::vector<std::vector<float>> m_windows;    ///< Their correlation windows.
    std::vector<float> m_correlation;
    std::map<std::pair<int, int>, Receiver> m_receivers; ///< By line and location.
};
