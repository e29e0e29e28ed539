/*
 * Makes a line of shots with known statics and measures how well a step has recovered them. The
 * constructor draws the statics, CmpGathers delays each trace by the sum of its source's and
 * receiver's values, and LineStatics reads back the cards that a step wrote. StaticsMisfit then
 * compares the two, leaving out the parts that are free to differ. Vectors of statics are indexed
 * by station number throughout, with an unused entry at 0.
 */
#include "support/cards/StaticsSurvey.h"

#include "voklib/cards/StaticCard.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>

namespace {

/// Uniform in [-1, 1), the same everywhere.
std::vector<double> Uniform(int count, std::uint32_t seed)
{
    std::vector<double> values(count);
    for (double& value : values) {
        // The unsigned product wraps at 32 bits, which keeps the sequence repeatable. The low 8
        // bits are dropped, as they vary least in such a generator; the 24 left, divided by 2^23,
        // span 0 to just under 2 before 1 is taken off.
        seed = seed * 1664525U + 1013904223U;
        value = static_cast<double>(seed >> 8) / (1 << 23) - 1;
    }
    return values;
}

std::vector<double> Statics(std::uint32_t seed)
{
    std::vector<double> statics = Uniform(StaticsLine::Stations, seed);
    double mean = 0;
    for (const double value : statics)
        mean += value / StaticsLine::Stations;
    // Taking off the mean can carry a value past 1, up to 1 plus the mean's size, so dividing by
    // that keeps the result within 8 ms. With a mean of 0.25, a value of -1 becomes 8 * -1.25 /
    // 1.25 = -8.
    for (double& value : statics)
        value = 8 * (value - mean) / (1 + std::abs(mean));
    statics.insert(statics.begin(), 0); // stations count from 1
    return statics;
}

} // namespace

StaticsLine::StaticsLine() : SourceStatics(Statics(7)), ReceiverStatics(Statics(11)) {}

void StaticsLine::Describe(SurveyRecord& survey)
{
    survey.SurveyIsDefined = true;
    survey.InlineSine = -1;
    survey.InlineCosine = 0;
    survey.FirstInline = 1;
    survey.FirstCrossline = 0;
    // CMP locations are sums of two station numbers, so they lie half a station spacing apart,
    // 12.5 m.
    survey.MidpointDimension = Spacing / 2;
    survey.StartLineEasting = survey.StartLineNorthing = survey.EndLineNorthing = 0;
    survey.EndLineEasting = Spacing * Stations;
}

TestData StaticsLine::CmpGathers() const
{
    // The key is the sum of the stations, which is the same for all pairs with one midpoint:
    // source 3 and receiver 6 fall in CMP 9, at 112.5 m with an offset of 75 m. The map also puts
    // the gathers in ascending CMP order.
    std::map<int, std::vector<std::pair<int, int>>> byCmp; // source and receiver stations
    for (int source = 1; source <= Stations; source += 2) {
        // The spread is clipped at the ends of the line, so source 1 has receivers 2 to 25 only.
        for (int receiver = std::max(source - Spread, 1); receiver <= std::min(source + Spread, Stations);
             ++receiver) {
            if (receiver != source)
                byCmp[source + receiver].emplace_back(source, receiver);
        }
    }
    // Each record starts with one silent trace; it is resized to its number of pairs below.
    TestData data = MakeGathers(
        {.Records = static_cast<int>(byCmp.size()), .Traces = 1, .Samples = 400, .SampleInterval = 4},
        [](const TraceHeaderValues&, double) { return 0.0; });
    data.Description.CmpInterval = static_cast<float>(Spacing / 2);
    int number = 0, traceNumber = 0;
    for (const auto& [cmp, pairs] : byCmp) {
        SeismicRecord& record = data.Records[number++];
        record.Resize(static_cast<int>(pairs.size()));
        for (int index = 0; index < std::ssize(pairs); ++index) {
            const auto [source, receiver] = pairs[index];
            SeismicTrace& trace = record[index];
            TraceHeaderValues& header = trace.Header;
            header.TraceType = LiveTraceType;
            header.TraceNumber = ++traceNumber;
            header.FieldFile = source;
            header.Channel = index + 1;
            header.SourceLine = header.ReceiverLine = 1;
            header.CmpLine = 1;
            header.SourceLocation = static_cast<float>(source);
            header.ReceiverLocation = static_cast<float>(receiver);
            header.Cmp = header.CmpLocation = static_cast<float>(cmp);
            header.SourceEasting = Spacing * source;
            header.ReceiverEasting = Spacing * receiver;
            header.CmpEasting = Spacing * cmp / 2;
            header.Offset = static_cast<float>(Spacing * (receiver - source));
            // A positive static makes the arrival later. Without any delay the wavelet is centred
            // on sample 250, at 1000 ms.
            const double delay = SourceStatics[source] + ReceiverStatics[receiver];
            for (int sample = 0; sample < 400; ++sample)
                trace.Samples()[sample] = Ricker(4.0 * sample - 1000 - delay);
        }
    }
    data.UpdateDescription();
    return data;
}

// Both vectors are read up to station 121, so they need 122 entries; the empty result of a failed
// LineStatics must not be passed on.
double StaticsMisfit(const StaticsLine& line, const std::vector<double>& sources,
                     const std::vector<double>& receivers)
{
    // Unknowns: the constant, and the trend's value and slope.
    std::vector<std::array<double, 4>> rows; // the three coefficients and the misfit
    for (int station = 1; station <= StaticsLine::Stations; ++station) {
        // Centred on the middle station, so that x sums to 0 over the sources and over the
        // receivers, and the slope is solved apart from the other two unknowns.
        const double x = station - 61.0;
        // Shots stand at odd stations only. Card statics should be the negated true ones, so a
        // perfect card makes this sum 0. The constant enters with opposite signs for sources and
        // receivers, as it cancels in every trace's delay; the common trend adds the same shift to
        // all traces of a CMP.
        if (station % 2 == 1)
            rows.push_back({1, 1, x, sources[station] + line.SourceStatics[station]});
        rows.push_back({-1, 1, x, receivers[station] + line.ReceiverStatics[station]});
    }
    // The normal equations, solved by Cramer's rule.
    std::array<std::array<double, 3>, 3> normal{};
    std::array<double, 3> right{};
    for (const auto& row : rows) {
        for (int i = 0; i < 3; ++i) {
            right[i] += row[i] * row[3];
            for (int j = 0; j < 3; ++j)
                normal[i][j] += row[i] * row[j];
        }
    }
    const auto determinant = [](const std::array<std::array<double, 3>, 3>& m) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    std::array<double, 3> fit{};
    for (int k = 0; k < 3; ++k) {
        auto replaced = normal;
        for (int i = 0; i < 3; ++i)
            replaced[i][k] = right[i];
        // Column k is replaced by the right side. The determinant is not 0, since sources and
        // receivers give the constant opposite signs and x varies along the line.
        fit[k] = determinant(replaced) / determinant(normal);
    }
    double squares = 0;
    for (const auto& row : rows) {
        const double misfit = row[0] * fit[0] + row[1] * fit[1] + row[2] * fit[2] - row[3];
        squares += misfit * misfit;
    }
    return std::sqrt(squares / static_cast<double>(rows.size()));
}

std::vector<double> LineStatics(const QString& file, bool isSource)
{
    // Declared before the card, which is given its address, so that it is destroyed after it.
    RecordingConsole console;
    std::unique_ptr<StaticCard> card;
    if (isSource)
        card = std::make_unique<SourceStaticCard>(&console, file);
    else
        card = std::make_unique<ReceiverStaticCard>(&console, file);
    std::vector<double> statics;
    if (!card->Load())
        return statics;
    // Station 0 is asked for too, so that an index into the result is a station number, as in
    // SourceStatics.
    for (int station = 0; station <= StaticsLine::Stations; ++station)
        statics.push_back(card->StaticForKeys(1, station));
    return statics;
}
