/*
 * Compares each trace's RMS amplitude with a running mean of such amplitudes in the same record.
 * ProcessRecord first fills m_rms for the whole record, since a window reaches traces after the
 * one being judged, then passes each trace and its average to Judge. Judge changes only the type
 * in the output header.
 */
#include "steps/noise/SbAutoAmplitudeEdit.h"

#include "numerics/Reductions.h"

#include <algorithm>
#include <cmath>

const StepInfo SbAutoAmplitudeEdit::Info{
    .Code = 503,
    .Title = "Automatic edit using amplitude",
    .Help = "EditingSteps.html#AutomaticAmplitudeEdit",
    .Summary = "Marks dead the traces whose RMS amplitude lies too far below or above the running mean of "
               "their neighbours.",
    .MultiThread = true,
};

void SbAutoAmplitudeEdit::Describe(ParameterTable& table)
{
    table.Add("NumberOfTracesAverage", NumberOfTracesAverage, "number of traces in the running average")
        .Count()
        .AtLeast(1);
    table.Add("PercentageAmpChange", PercentageAmpChange, "departure from the average that marks a trace, %")
        .AtLeast(0);
    table.Add("KillLowAmplitudeTraces", KillLowAmplitudeTraces, "mark the traces below the average");
    table.Add("KillHighAmplitudeTraces", KillHighAmplitudeTraces, "mark the traces above the average");
    table.Add("KillHighAndLowAmplitudeTraces", KillHighAndLowAmplitudeTraces, "mark both");
}

// Nothing is set up for the job, as ProcessRecord sizes m_rms anew for each record.
bool SbAutoAmplitudeEdit::InitializeJob(SeismicRecord*, SeismicRecord*) { return true; }

// The first and the last of the running windows serve the traces at either end. A record of fewer traces
// than the window has the mean of all its traces as the one average.
bool SbAutoAmplitudeEdit::ProcessRecord()
{
    const int traces = Input().TraceCount();
    m_rms.assign(traces, 0);
    std::vector<float> samples;
    for (int trace = 0; trace < traces; ++trace) {
        if (Input()[trace].IsDead())
            continue;
        samples.resize(Input()[trace].Samples().size());
        Input()[trace].GetSamples(samples);
        m_rms[trace] = std::sqrt(numerics::vec_sum_squares(samples) / static_cast<float>(samples.size()));
    }

    // Keeps the window within the record, so that average never reads past m_rms.
    const int window = std::min(NumberOfTracesAverage, traces);
    const auto average = [&](int first) {
        float sum = 0;
        for (int trace = first; trace < first + window; ++trace)
            sum += m_rms[trace];
        return sum / static_cast<float>(window);
    };
    // A trace in both end blocks is judged once, against the last.
    const float leading = average(0);
    const float trailing = average(traces - window);
    // With 20 traces and a window of 7, traces 0 to 6 use the leading mean, 13 to 19 the trailing
    // one, and trace 10 the mean of 7 to 13. A trace thus always lies in its own window.
    for (int trace = 0; trace < traces; ++trace)
        Judge(trace, trace >= traces - window ? trailing
                     : trace < window         ? leading
                                              : average(trace - window / 2));
    return true;
}

void SbAutoAmplitudeEdit::Judge(int trace, float average)
{
    const float share = static_cast<float>(PercentageAmpChange) / 100;
    // An average of 0 means that the trace's own RMS is 0 too; the ratio is then not a number,
    // both comparisons are false and the trace stays unmarked.
    const float ratio = m_rms[trace] / average;
    const bool both = KillHighAndLowAmplitudeTraces;
    // At 50 % and an average of 200, an RMS below 100 is low and one above 300 is high; the limits
    // themselves pass. From 100 % up the low test can no longer hold.
    const bool marked = ((KillLowAmplitudeTraces || both) && 1 - share > ratio) ||
                        ((KillHighAmplitudeTraces || both) && ratio > 1 + share);

    if (!marked)
        return;
    Output()[trace].Header.TraceType = MarkedTraceType;
    Console()->Message(QString("\tField File %1\t Channel %2   marked as dead \n")
                           .arg(Input()[0].Header.FieldFile)
                           .arg(Input()[trace].Header.Channel),
                       Qt::red);
}
