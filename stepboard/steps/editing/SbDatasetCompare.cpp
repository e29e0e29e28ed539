/*
 * Measures how far each trace departs from its partner in a second dataset, then replaces its
 * samples with the difference. The base class opens and reads that dataset; ProcessRecord walks
 * the traces, lets Compare issue warnings while the samples are still the input's, and only then
 * subtracts. Records past the comparison limit are still subtracted. InitializeJob has to run
 * first, since it sets that limit and fetches the shared count that ProcessRecord raises and
 * EndOfData reports.
 */
#include "steps/editing/SbDatasetCompare.h"

#include "engine/ParameterTable.h"

#include <QMutex>

#include <algorithm>
#include <cmath>
#include <numeric>

const StepInfo SbDatasetCompare::Info{
    .Code = 505,
    .Title = "Dataset Compare",
    .Help = "EditingSteps.html#DatasetCompare",
    .Summary = "Reports the traces that differ from those of a second dataset, and outputs the difference.",
    .MultiThread = true,
    .Details =
        "<p>A record of the second dataset that lies at other record keys than the input's is refused, "
        "as for Dataset Math; a trace that lies at another place in its record (another value of a "
        "sort key below the record's, or another CMP) is reported as a discrepancy, naming the key "
        "and both values.</p>",
};

// One object serves the copies of the step that work on different threads, so ProcessRecord raises
// Records only while it holds Lock.
struct SbDatasetCompare::Discrepancies
{
    QMutex Lock;
    int Records = 0; ///< With at least one trace reported.
};

namespace {

// The sum starts from 0.0 and so accumulates in double. Samples 3 and 4 give sqrt(25 / 2), about
// 3.54; an empty trace gives 0 instead of dividing by zero.
double Rms(std::span<const float> samples)
{
    const double energy = std::inner_product(samples.begin(), samples.end(), samples.begin(), 0.0);
    return samples.empty() ? 0 : std::sqrt(energy / double(samples.size()));
}

QString Number(double value) { return QString::number(value, 'g', 6); }

} // namespace

void SbDatasetCompare::Describe(ParameterTable& table)
{
    AuxiliaryDatasetStep::Describe(table);
    table
        .Add("MaxPcentChange", MaxPcentChange,
             "RMS of the difference, as a percentage of the input trace's, above which a trace is reported; "
             "0 reports every trace that differs")
        .AtLeast(0);
    table.Add("MaxRecords", MaxRecords, "records 1 to this are compared; 0 or less for all");
    table.Add("CheckAllHeaders", CheckAllHeaders, "count the headers that differ, but for the trace number");
    table.Add("CheckHeader", CheckHeader, "compare the one header CheckedHeader");
    table.Add("CheckedHeader", CheckedHeader, "header key that is compared");
}

bool SbDatasetCompare::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_lastRecord = MaxRecords > 0 ? MaxRecords : InputData().Records;
    m_discrepancies = &Shared<Discrepancies>();
    return OpenAuxiliary();
}

bool SbDatasetCompare::ProcessRecord()
{
    const SeismicRecord* const auxiliary = ReadAuxiliary();
    if (!auxiliary)
        return false;

    bool reported = false;
    const int count = Output().TraceCount();
    for (int index = 0; index < count; ++index) {
        SeismicTrace& trace = Output()[index];
        const SeismicTrace& partner = (*auxiliary)[index];
        // Compare stands left of the || so that it runs for every trace within the limit; the
        // other way round, the first report would suppress the record's later ones. It also has to
        // come before the loop below, which overwrites the samples it measures.
        if (Input().RecordNumber <= m_lastRecord)
            reported = Compare(index, trace, partner, TraceMismatch(index, *auxiliary)) || reported;
        const std::size_t shared = std::min(trace.Samples().size(), partner.Samples().size());
        // A partner that is shorter counts as zero past its end: with 1000 samples against 800,
        // the last 200 keep their input values.
        for (std::size_t sample = 0; sample < trace.Samples().size(); ++sample) {
            const double other = sample < shared ? partner.Samples()[sample] : 0.0;
            trace.Samples()[sample] =
                static_cast<float>(static_cast<float>(trace.Samples()[sample]) - static_cast<float>(other));
        }
    }
    // The record counts once, however many of its traces were reported.
    if (reported) {
        const QMutexLocker locked(&m_discrepancies->Lock);
        ++m_discrepancies->Records;
    }
    return true;
}

// Amplitudes in single precision. An input trace of zeros differs by 100 percent from any other.
bool SbDatasetCompare::Compare(int index, const SeismicTrace& input, const SeismicTrace& auxiliary,
                               const QString& placeMismatch)
{
    std::vector<float> samples(input.Samples().size()), difference(input.Samples().size(), 0.0F);
    input.GetSamples(samples);
    const std::size_t shared = std::min(samples.size(), auxiliary.Samples().size());
    for (std::size_t sample = 0; sample < samples.size(); ++sample)
        difference[sample] =
            samples[sample] - (sample < shared ? static_cast<float>(auxiliary.Samples()[sample]) : 0.0F);
    const double inputRms = Rms(samples), differenceRms = Rms(difference);
    // An input RMS of 2 with a difference RMS of 0.001 gives 0.05 percent, which stays under the
    // default limit of 0.1. The zero case is split off because the ratio would divide by zero; two
    // zero traces give 0.
    const double percent = inputRms != 0 ? 100 * differenceRms / inputRms : differenceRms == 0 ? 0 : 100;

    int differingHeaders = 0;
    if (CheckAllHeaders) {
        // Relies on the header keys being numbered from 0 without a break. Values have to match
        // exactly; no tolerance applies.
        for (int key = 0; key < TraceHeaderKeyCount; ++key) {
            const TraceHeaderKey header{key};
            if (header != TraceHeaderKey::TraceNumber &&
                input.Header.Value(header) != auxiliary.Header.Value(header))
                ++differingHeaders;
        }
    }
    const double inputValue = input.Header.Value(CheckedHeader),
                 auxiliaryValue = auxiliary.Header.Value(CheckedHeader);
    const bool headerDiffers = CheckHeader && inputValue != auxiliaryValue;
    // Strictly above the limit, so at 0 identical traces stay silent, and at 100 or more an input
    // trace of zeros is not reported for its amplitudes.
    const bool amplitudesDiffer = percent > MaxPcentChange;
    if (!amplitudesDiffer && differingHeaders == 0 && !headerDiffers && placeMismatch.isEmpty())
        return false;

    // Up to four warnings can follow for one trace, one for each kind of mismatch, and the common
    // prefix ties them together.
    const QString prefix = Prefix(index, input);
    if (!placeMismatch.isEmpty())
        Console()->Warning(prefix + ' ' + placeMismatch, true);
    if (differingHeaders > 0)
        Console()->Warning(
            prefix + QString(" %1 Auxiliary header(s) differ from the Input header(s)").arg(differingHeaders),
            true);
    if (headerDiffers)
        Console()->Warning(prefix + QString(" Auxiliary header value %1 differs from Input header value %2 ")
                                        .arg(Number(auxiliaryValue), Number(inputValue)),
                           true);
    if (amplitudesDiffer)
        Console()->Warning(prefix +
                               QString(" Auxiliary values differs from Input header values by %1 percent ")
                                   .arg(Number(percent)),
                           true);
    return true;
}

// Gives text such as "Trace 4 Primary 12 Secondary 101 ", with the trace index counted from 0.
QString SbDatasetCompare::Prefix(int index, const SeismicTrace& trace) const
{
    static constexpr const char* Levels[] = {"Primary", "Secondary", "Tertiary"};
    QString prefix = QString("Trace %1 ").arg(index);
    for (int level = 0; const char* name : Levels) {
        // The level moves on even where a key is None, which keeps each name paired with its own
        // sort key.
        const TraceHeaderKey key = InputData().SortKeys.Keys()[level++];
        if (key != TraceHeaderKey::None)
            prefix += QString("%1 %2 ").arg(name, Number(trace.Header.Value(key)));
    }
    return prefix;
}

// The total in either message is the comparison limit, not the number of records output: with
// MaxRecords at 50 and 200 input records, it reads 50.
void SbDatasetCompare::EndOfData()
{
    const int records = m_discrepancies->Records;
    if (records < 1) {
        const QString stars = " *************************************************************";
        Console()->Message(stars);
        Console()->Message(
            QString(" All %1 records had similar Auxiliary and Input data values").arg(m_lastRecord));
        Console()->Message(stars);
    } else {
        Console()->Warning(
            QString(" %1 records of %2 had trace discrepancies").arg(records).arg(m_lastRecord), true);
    }
}
