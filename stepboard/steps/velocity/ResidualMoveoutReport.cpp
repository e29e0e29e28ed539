/*
 * Reduces the kept results of all gathers to one text of job-wide statistics. For each quantity,
 * one value per gather is collected into a vector, described by its range, mean, median and
 * deviation, and filled into a sentence. The mean time correction is first worked out gather by
 * gather, as an integral over the picks. The record count and the long-offset line go to the
 * console list as well as to the text. Nothing is kept between calls, and an empty list of results
 * is not allowed, because the description reads the first and last sorted value.
 */
#include "steps/velocity/ResidualMoveoutReport.h"

#include "steps/velocity/ResidualMoveoutLaw.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

struct Statistics
{
    double Minimum = 0, Maximum = 0, Mean = 0, Median = 0, StandardDeviation = 0;
};

// OnlyWhenNotFlat leaves the deviation at exactly 0 when all values are equal, where a rounded
// mean could otherwise give a tiny non-zero one.
enum class Spread { Always, OnlyWhenNotFlat };

// The median is the value of rank count / 2, the upper of the two middle ones for an even count.
Statistics Describe(std::vector<double> values, Spread spread = Spread::Always)
{
    Statistics statistics;
    const auto count = static_cast<double>(values.size());
    // The vector is the function's own copy, so sorting it does not disturb the caller's order.
    std::ranges::sort(values);
    statistics.Minimum = values.front();
    statistics.Maximum = values.back();
    statistics.Median = values[values.size() / 2];
    statistics.Mean = std::accumulate(values.begin(), values.end(), 0.0) / count;
    const bool isFlat = spread == Spread::OnlyWhenNotFlat && !(statistics.Maximum > statistics.Minimum);
    if (values.size() >= 2 && !isFlat) {
        double squares = 0;
        for (const double value : values)
            squares += (value - statistics.Mean) * (value - statistics.Mean);
        // Divided by count - 1, as for a sample: 1, 2, 3, 6 have mean 3 and squares 14, so the
        // deviation is sqrt(14 / 3), about 2.16. A single value keeps the initial 0.
        statistics.StandardDeviation = std::sqrt(squares / (count - 1));
    }
    return statistics;
}

QString Number(double value) { return QString::number(value, 'g', 6); }

QString Filled(const char* text, const Statistics& statistics)
{
    // The text's markers must stand for minimum, maximum, mean, median and deviation, in that
    // order.
    return QString(text).arg(Number(statistics.Minimum), Number(statistics.Maximum), Number(statistics.Mean),
                             Number(statistics.Median), Number(statistics.StandardDeviation));
}

template <class Value>
std::vector<double> Each(const std::vector<ResidualGatherResult>& results, Value value)
{
    std::vector<double> values;
    for (const ResidualGatherResult& result : results)
        values.push_back(value(result));
    return values;
}

} // namespace

float MeanTimeCorrection(const ResidualGatherResult& result, const ResidualReportSettings& settings)
{
    const float squaredOffset = settings.ReportOffset * settings.ReportOffset * 0.000001F;
    // HighOffsetsOnly stays false and Factor is used, so a report offset below the reference still
    // gets the full law, even when the traces there are not shifted.
    const ResidualMoveoutLaw law{settings.UseLongOffsets ? result.ReferenceOffset : 0};
    const float factor = law.Factor(squaredOffset);
    const float length = static_cast<float>(settings.Samples - 1) * settings.SampleInterval;
    const std::vector<float>& c = result.Coefficients;
    const std::vector<float>& t = result.Times;
    if (c.empty() || !(length > 0))
        return 0;

    // Each stretch adds twice its area, which spares the trapezoids a halving. With coefficients 2
    // at 1000 ms and 4 at 3000 ms on a 4000 ms trace: 4000 + 8000 + 12000 = 24000, and over 2 *
    // 4000 the mean is 3.
    float twiceIntegral = 2 * c.front() * t.front() + 2 * c.back() * (length - t.back());
    for (std::size_t pick = 1; pick < c.size(); ++pick)
        twiceIntegral += (c[pick - 1] + c[pick]) * (t[pick] - t[pick - 1]);
    return factor * twiceIntegral / (2 * length);
}

ResidualReport WriteResidualMoveoutReport(const std::vector<ResidualGatherResult>& results,
                                          const ResidualReportSettings& settings, const QDateTime& now)
{
    ResidualReport report;
    QString& text = report.Text;
    // The C locale keeps day and month names in English whatever the user's settings are.
    text += "\t\t Residual Moveout Report\t" + QLocale::c().toString(now, "ddd MMMM d yy hh:mm:ss") + "\n\n";

    const QString total = QString(" Total number of records processed was %1 \n").arg(results.size());
    text += total;
    report.ConsoleLines << total;

    if (settings.UseLongOffsets) {
        const Statistics offsets =
            Describe(Each(results, [](const ResidualGatherResult& result) { return result.ReferenceOffset; }),
                     Spread::OnlyWhenNotFlat);
        const QString line = QString("\n Long offsets: Optimum reference offset: Mean = %1Km, Min = %2Km, "
                                     "Max = %3Km, Median = %4Km, Standard Deviation = %5Km\n")
                                 .arg(Number(offsets.Mean), Number(offsets.Minimum), Number(offsets.Maximum),
                                      Number(offsets.Median), Number(offsets.StandardDeviation));
        text += line;
        report.ConsoleLines << line;
        if (settings.UseHighShift)
            text += "\n (Set to correct shifts only at offsets beyond the reference offset.)\n";
    }

    text += Filled("\n Number of semblance picks per gather: Min = %1, Max = %2,  Mean = %3, Median = %4, "
                   "Standard Deviation = %5\n\n",
                   Describe(Each(results, [](const ResidualGatherResult& result) {
                       return static_cast<double>(result.Coefficients.size());
                   })));
    text += Filled(" Total semblance weight per gather: Min = %1, Max = %2,  Mean = %3, Median = %4, "
                   "Standard Deviation = %5\n\n",
                   Describe(Each(results, [](const ResidualGatherResult& result) {
                       return std::accumulate(result.Weights.begin(), result.Weights.end(), 0.0F) * 0.001F;
                   })));

    const Statistics corrections = Describe(Each(results, [&settings](const ResidualGatherResult& result) {
        return MeanTimeCorrection(result, settings);
    }));
    text +=
        QString(" Mean gather time corrections at offset %1: Min = %2, Max = %3,  Mean = %4, Median = %5, "
                "Standard Deviation = %6\n\n")
            .arg(Number(settings.ReportOffset), Number(corrections.Minimum), Number(corrections.Maximum),
                 Number(corrections.Mean), Number(corrections.Median), Number(corrections.StandardDeviation));
    return report;
}
