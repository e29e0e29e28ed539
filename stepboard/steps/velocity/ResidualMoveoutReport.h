// The text report of a residual moveout analysis: how many gathers it analysed, and job-wide statistics of
// their reference offsets, picks, semblance weights and mean time corrections.
#pragma once

#include <QDateTime>
#include <QStringList>

#include <vector>

/// What the analysis kept of one gather.
struct ResidualGatherResult
{
    int RecordNumber = 0;
    float CmpLine = 0;
    float CmpLocation = 0;
    std::vector<float> Coefficients; ///< ms/km², of the chosen picks
    std::vector<float> Times;        ///< ms, ascending
    std::vector<float> Weights;
    float ReferenceOffset = 0; ///< km; long offsets only
};

struct ResidualReportSettings
{
    float ReportOffset = 0; ///< m
    bool UseLongOffsets = false;
    bool UseHighShift = false;
    int Samples = 0;
    float SampleInterval = 0; ///< ms
};

struct ResidualReport
{
    QString Text;
    QStringList ConsoleLines; ///< The lines that the console also shows.
};

/// `results` has at least one gather.
ResidualReport WriteResidualMoveoutReport(const std::vector<ResidualGatherResult>& results,
                                          const ResidualReportSettings& settings, const QDateTime& now);

/// The mean over the trace of the coefficient, held before the first pick and after the last and linear
/// between them, times the law's factor at the report offset; ms.
float MeanTimeCorrection(const ResidualGatherResult& result, const ResidualReportSettings& settings);
