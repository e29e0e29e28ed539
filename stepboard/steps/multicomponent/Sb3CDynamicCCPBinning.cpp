/*
 * Spreads the samples of converted-wave traces over bins kept as one-trace records of a dataset
 * that is rewritten as the job runs. InitializeJob checks the grid and the cards, derives the bin
 * grid and sets up the output dataset, so it has to come before the first record. ProcessRecord
 * moves the gamma function to each live trace, NextRun cuts the trace into stretches of samples
 * that share a bin, and AddRun merges each stretch into its bin's record. The map from bin key to
 * record number and folds stays in memory between records, while the bins' samples are read from
 * the dataset and written back.
 */
#include "steps/multicomponent/Sb3CDynamicCCPBinning.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/SelfWrittenStore.h"
#include "steps/kit/SurveyBinGrid.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>

using numerics::truncate_to;

const StepInfo Sb3CDynamicCCPBinning::Info{
    .Code = 1006,
    .Title = "CCP Binning - Dynamic",
    .Help = "MulticomponentSteps.html#CCPBinningDynamic",
    .Summary = "Bins converted-wave traces sample by sample at the asymptotic conversion points of a gamma "
               "function, into the bins and offset classes of the file that follows.",
    .Details =
        "<p>Each sample goes to the bin of its asymptotic conversion point, gamma / (1 + gamma) of the way "
        "from the source to the receiver, gamma being the function's value at the sample's time: CCP "
        "Binning - Asymptotic does the same with one gamma. No ray is traced. The asymptotic point is where "
        "a deep reflector converts; where the offset is large beside the reflector's depth, the wave "
        "converts farther toward the receiver, as Snell's law has it: at a gamma of 2, a trace of 1,500 m "
        "of offset over a reflector at 500 m converts about 240 m from its asymptotic point.</p>"
        "<p>Samples whose conversion point lies before the grid's first location or, in a grid, before its "
        "first line gather into bins with 0 in those numbers, marked dead, as CMP Binning kills a trace "
        "there. A bin's number is that of the bin in which the point lies, below 0 as above it, so that a "
        "grid whose numbers start below 0 keeps every bin its own.</p>",
    .SurveyReads =
        "StartLineEasting StartLineNorthing EndLineEasting EndLineNorthing MidpointDimension LineNumber FirstMidpoint " STEPBOARD_SURVEY_GRID_READS,
};

void Sb3CDynamicCCPBinning::Describe(ParameterTable& table)
{
    table.AddPort(VelocityPort);
    table.AddPort(GammaPort);
    Grid.Describe(table, {2, 4}, "it has no effect in this step");
    // Above 0 because AddRun divides by it to find the offset class.
    table.Add("OffsetBinSize", OffsetBinSize, "width of an offset class").Above(0);
}

void Sb3CDynamicCCPBinning::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    for (const KajStep* const card : GetAuxiliarySteps()) {
        const int code = card->GetTypeCode();
        // A linked step with neither port's code adds no parameter.
        if (code == VelocityPort.Code || code == GammaPort.Code)
            parameters.push_back({.Name = code == GammaPort.Code ? "GammaFunction" : "VelocityFunction",
                                  .Value = card->GetFileName(),
                                  .Type = ParameterType::String});
    }
}

// The cards are taken from whatever is linked. The velocities are checked, but the conversion points
// depend on gamma alone.
bool Sb3CDynamicCCPBinning::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The corners are judged before Derive turns them into a grid, and the numbering is then
    // judged on that derived grid.
    if (const QString objection = Grid.CornersObjection(); !objection.isEmpty())
        return Refuse(objection);
    if (const QString objection = Grid.NumbersObjection(Grid.Derive()); !objection.isEmpty())
        return Refuse(objection);
    if (!m_velocities.Load(*this, SwitchedOn(VelocityPort)) ||
        !m_gamma.Initialize(*this, SwitchedOn(GammaPort), 0, InputData().Dimension))
        return false;
    // The constant passed to Initialize above is 0, a gamma that would put each conversion point
    // at the source, so the step cannot run on it.
    if (m_gamma.IsConstant())
        return Refuse("it needs a linked gamma function");
    m_grid = Grid.Derive();
    DescribeBins();
    // AddRun numbers a new bin by the size of this map, so it is emptied together with the change
    // of dataset and numbering starts at 1 again.
    m_bins.clear();
    m_samples.assign(SamplesPerTrace(), 0.0F);
    m_binSamples.assign(SamplesPerTrace(), 0.0F);
    return true;
}

void Sb3CDynamicCCPBinning::DescribeBins()
{
    using enum TraceHeaderKey;
    SetOutputRule(OutputRule::Shaped);
    // The store is built from the input's description, and the bin axis is read from it; what
    // differs for bins is then overwritten. One trace per record is what lets AddRun reach a bin
    // by its record number.
    SetOutputDataset(std::make_shared<SelfWrittenStore>(InputData()));
    DatasetDescription& output = Output().Dataset->Description();
    m_binAxis = TraceAxis::Of(output);
    output.Kind = DatasetKind::Stack;
    output.TracesPerRecord = 1;
    output.SortKeys = {CmpLine, Cmp, Offset, None, RecordFlag::OnSecondary};
    Grid.Stamp(output, m_grid);
}

void Sb3CDynamicCCPBinning::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    // The first three are numbers that AddRun writes into a bin's header; Offset is the last key
    // of the sort order set in DescribeBins.
    for (const TraceHeaderKey key : {Cmp, CmpLine, CmpLocation, Offset})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

BinPosition Sb3CDynamicCCPBinning::PositionOf(const SeismicTrace& trace, int sample) const
{
    // The gamma function must already stand at this trace. With an offset of 1,200 m, a gamma of 2
    // puts the point 800 m from the source and a gamma of 3 puts it at 900 m, which is how one
    // trace reaches several bins.
    const QPointF point = ConversionPoint(trace, m_gamma.Values()[sample]);
    return ConvertToBinGrid(point.x(), point.y(), m_grid);
}

// The samples from `first` on that fall into the bin of the first.
Sb3CDynamicCCPBinning::Run Sb3CDynamicCCPBinning::NextRun(const SeismicTrace& trace, int first) const
{
    // Floor keeps the bins on either side of 0 apart: -0.5 goes to bin -1 and 0.5 to bin 0, where
    // plain truncation would put both into 0. AddRun forms its key in the same way, so a run
    // matches exactly one line and location.
    const auto bin = [](const BinPosition& position) {
        return std::pair(truncate_to<qint64>(std::floor(position.Line)),
                         truncate_to<qint64>(std::floor(position.Location)));
    };
    Run run{.First = first, .Count = 1, .Position = PositionOf(trace, first)};
    const auto own = bin(run.Position);
    // The bound is tested first, so that no gamma is read past the trace's last sample. A bin that
    // the trace leaves and enters again gives two runs, which AddRun joins through their equal
    // keys.
    while (first + run.Count < SamplesPerTrace() && bin(PositionOf(trace, first + run.Count)) == own)
        ++run.Count;
    return run;
}

// A dead trace would only dilute the bins.
bool Sb3CDynamicCCPBinning::ProcessRecord()
{
    for (const SeismicTrace& trace : Input()) {
        if (trace.IsDead())
            continue;
        // Has to come before NextRun, which reads the gamma values of this trace through
        // PositionOf.
        m_gamma.MoveTo(trace);
        trace.GetSamples(m_samples);
        for (int first = 0; first < SamplesPerTrace();) {
            const Run run = NextRun(trace, first);
            if (!AddRun(trace, run))
                return FailJob();
            // A run holds at least its first sample, so the loop moves on each time and the runs
            // cover the trace without gap or overlap.
            first += run.Count;
        }
    }
    Output().RecordNumber = Input().RecordNumber;
    return true;
}

bool Sb3CDynamicCCPBinning::AddRun(const SeismicTrace& trace, const Run& run)
{
    // Classes count from the input's least offset: with a least offset of 100 and a width of 10,
    // an offset of 125 gives 2.5 and so class 2.
    const double offsetClass =
        (trace.Header.Offset - InputData().MinHeaderValue(TraceHeaderKey::Offset)) / double{OffsetBinSize};
    const BinKey key{truncate_to<qint64>(std::floor(run.Position.Line)),
                     truncate_to<qint64>(std::floor(run.Position.Location)),
                     truncate_to<qint64>(offsetClass)};
    const auto [found, isNew] = m_bins.try_emplace(key);
    Bin& bin = found->second;
    SeismicData& store = *Output().Dataset;
    if (isNew) {
        // The map already holds the new entry, so its size is the next record number, counted from
        // 1.
        bin = {.Number = static_cast<int>(m_bins.size()), .Folds = std::vector<float>(SamplesPerTrace())};
        Output().Reset(1);
        Output()[0].CopyHeader(trace, true);
        // The copied header carries the trace's own start, but the bin's samples stand on the
        // dataset's axis.
        Output()[0].Header.StartTime = m_binAxis.Start;
        const BinNumbers numbers = HeaderNumbers(run.Position, Grid);
        TraceHeaderValues& header = Output()[0].Header;
        // A 0 from HeaderNumbers is kept; otherwise the header takes the floored number of the
        // key. Bins that show 0 here still have separate keys and records.
        header.CmpLine = numbers.Line != 0 ? static_cast<double>(std::get<0>(key)) : 0;
        header.Cmp = header.CmpLocation = numbers.Location != 0 ? static_cast<double>(std::get<1>(key)) : 0;
        // Samples in no bin of the grid are gathered dead, as CMP binning kills their traces.
        if (Grid.IsOutsideBins(run.Position))
            header.TraceType = DeadTraceType;
    } else if (!store.ReadRecordAt(Output(), bin.Number)) {
        return false;
    }

    SeismicTrace& binTrace = Output()[0];
    binTrace.GetSamples(m_binSamples);
    // The bins stand on the dataset's axis: each sample goes to the bin's sample at its time.
    const TraceAxis axis = TraceAxis::Of(trace);
    for (int sample = run.First; sample < run.First + run.Count; ++sample) {
        const int binSample = m_binAxis.NearestSample(axis.TimeOfSample(sample));
        // Samples whose time lies off the dataset's axis are dropped and do not count in the
        // folds.
        if (binSample < 0 || binSample >= m_binAxis.Samples)
            continue;
        // The fold before this sample weights the mean held so far: a mean of 4 from two samples,
        // joined by 10, becomes (4 * 2 + 10) / 3 = 6. At fold 0 the new sample simply replaces
        // what stood there.
        const float fold = bin.Folds[binSample]++;
        m_binSamples[binSample] = (m_binSamples[binSample] * fold + m_samples[sample]) / (fold + 1);
    }
    binTrace.SetSamples(m_binSamples);
    // Folds differ along the trace, so the header takes the largest of them.
    binTrace.Header.Fold = static_cast<int>(*std::ranges::max_element(bin.Folds));
    return store.WriteRecordAt(Output(), bin.Number);
}

// The bins' traces, sampled as the input's.
bool Sb3CDynamicCCPBinning::DescribeGiven(DatasetDescription& data) const
{
    // The same kind that DescribeBins gives the dataset; the two have to agree.
    data.Kind = DatasetKind::Stack;
    return true;
}
