/*
 * Scans each gather for residual moveout and puts out one function trace for it, with an optional
 * text report at the end of the job. For each record the live traces are packed into a matrix,
 * scanned under the standard law or several long-offset laws, reduced to a chain of picks, and
 * turned into the function. The working buffers belong to the step and are reused from gather to
 * gather, so each must be reset or refilled before it is read. Copies of the step share only
 * JobResults, and the step that is not a copy writes the report from it in FinalizeJob.
 */
#include "steps/velocity/SbResidualMoveoutAnalysis.h"

#include "base/FileWriting.h"
#include "numerics/IndexSort.h"
#include "project/KajProject.h"
#include "steps/kit/ReportWindow.h"
#include "steps/kit/Reports.h"
#include "steps/kit/TraceAxis.h"
#include "steps/velocity/ResidualMoveoutOrder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <mutex>

namespace {

// A gather with 9 live traces is not scanned, but it still puts out a trace, with a zero function.
constexpr int FewestLiveTraces = 10;
constexpr float KilometresPerMetre = 0.001F;
const QColor Red = Qt::red;
const QColor Blue = Qt::blue;

} // namespace

/// What the step and its copies gather over the job, under the lock.
struct SbResidualMoveoutAnalysis::JobResults
{
    std::mutex Lock;
    // Filled only when a report is wanted, in the order in which gathers finish; WriteReport sorts
    // it.
    std::vector<ResidualGatherResult> Gathers;
    float FirstReferenceOffset = 0; ///< km; 0 until a gather has chosen one.
    // Once false it stays false for the job.
    bool ReferenceOffsetIsConstant = true;
};

const StepInfo SbResidualMoveoutAnalysis::Info{
    .Code = 2017,
    .Title = "Residual Moveout Analysis",
    .Help = "VelocitiesSteps.html#ResidualMoveoutAnalysis",
    .Summary =
        "Measures the residual moveout of each CMP gather, and gives it as one function trace a gather.",
    .MultiThread = true,
    .Details = "<p>The semblance's denominator, the windowed energy of the shifted traces, is raised to at "
               "least 0.01, so that silence gives no semblance. That floor is an energy of the data as they "
               "stand: amplitudes in counts are not touched by it, but on gathers scaled to small fractions "
               "of a unit it lowers every semblance, from which the picks and the function are made.</p>",
    .WritesFiles = true,
};

void SbResidualMoveoutAnalysis::Describe(ParameterTable& table)
{
    table.Add("MinRefOffset", MinRefOffset, "smallest trial reference offset of the long-offset law, m")
        .Above(0)
        .CheckedIf(UseLongOffsets, "with UseLongOffsets on");
    // With one reference offset the only trial is MinRefOffset, so this value does not enter the
    // scan and its order is not checked.
    table.Add("MaxRefOffset", MaxRefOffset, "largest trial reference offset, m")
        .AtLeast("MinRefOffset")
        .CheckedIf(UseLongOffsets && NumRefOffsets != 1,
                   "with UseLongOffsets on and more than one reference offset");
    table.Add("NumRefOffsets", NumRefOffsets, "number of trial reference offsets, 1 to 10")
        .Between(1, 10)
        .CheckedIf(UseLongOffsets, "with UseLongOffsets on");
    table.Add("NumScans", NumScans, "number of trial coefficients in a scan, 1 to 101").Between(1, 101);
    // Neither has a default that could scan: a flow gives both.
    table
        .Add("MaxOffset", MaxOffset,
             "the largest offset expected, m; with MaxShift it sets the scan range; must be given")
        .Above(0)
        .Otherwise(QString("MaxOffset must be given, as the largest offset expected in the data, above 0, "
                           "not %1")
                       .arg(MaxOffset));
    // The default 0 is named as a value that the flow must give; any other value beyond the range in the
    // common words.
    table.Add("MaxShift", MaxShift, "largest residual shift at MaxOffset, ms, at most 100; must be given")
        .Above(0)
        .AtMost(100)
        .Otherwise(MaxShift != 0 ? QString()
                                 : QString("MaxShift must be given, as the largest residual shift in ms at "
                                           "MaxOffset, above 0 and at most 100, not 0"));
    table.Add("SemblanceWidth", SemblanceWidth, "window over which semblance is summed, samples")
        .Count()
        .AtLeast(1);
    table.Add("SmoothingWidth", SmoothingWidth, "smoothing of the semblance across trial coefficients")
        .Count();
    table.Add("SmoothingLength", SmoothingLength, "smoothing of the semblance along time, samples, 1 to 500")
        .Count()
        .Between(1, 500);
    table.Add("MaxPeaks", MaxPeaks, "most semblance peaks kept in a scan, 1 to 100").Between(1, 100);
    table
        .Add("MaxStretchPc", MaxStretchPc,
             "largest stretch between consecutive picks at MaxOffset, percent, at most 20")
        .Above(0)
        .AtMost(20);
    table.Add("UseStandard", UseStandard, "the standard law, shift a x^2");
    table.Add("UseLongOffsets", UseLongOffsets,
              "the long-offset law a x^2 (1 - x^2/xref^2), with a search for the reference offset");
    table.Add("UseHighShift", UseHighShift, "long offsets: no shift below the reference offset");
    table.Add("UseAdvanced", UseAdvanced, "the dialog shows the semblance settings; no effect on the run");
    table.Add("MakeReport", MakeReport, "write the report file");
    table.AddPath("FileName", FileName, ProjectFolder::Report,
                  "the report file, absolute or in the Report folder");
    auto& reportOffset =
        table
            .Add("ReportOffset", ReportOffset,
                 "offset at which the report gives time corrections, m; above MaxRefOffset with long offsets")
            .AtMost("MaxOffset")
            .CheckedIf(MakeReport, "with MakeReport on");
    // The lower limit depends on the law, so it is chosen from UseLongOffsets each time the table
    // is described.
    if (UseLongOffsets)
        reportOffset.Above("MaxRefOffset");
    else
        reportOffset.Above(0);
    table.Add("AppendToReport", AppendToReport, "add the report to the file instead of replacing it");
    table.Add("DisplayReportWindow", DisplayReportWindow, "show the report window at the end of the job");
}

QString SbResidualMoveoutAnalysis::GetFileName() const
{
    return AbsolutePath(ProjectFolder::Report, FileName);
}

QString SbResidualMoveoutAnalysis::DefaultReportName() const
{
    // Without a project there is no report folder to name, and the result is a null string.
    return Project() ? Project()->GetReportDirectory() + "/ResidualMoveoutReport.txt" : QString();
}

bool SbResidualMoveoutAnalysis::CheckFiles() const
{
    // Only the folder has to exist; the report file itself may still be absent.
    return !MakeReport || QFileInfo(FileName).absoluteDir().exists();
}

bool SbResidualMoveoutAnalysis::CanConnect(const KajStep& other) const
{
    // Turns down a step that is already among the inputs, and any further step once there is a
    // primary input.
    return std::ranges::count(GetInputSteps(), &other) == 0 && other.IsProcessingStep() && !HasPrimaryInput();
}

bool SbResidualMoveoutAnalysis::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    // Copies pass without a check, so the sort order is judged only on the step that is not a
    // copy.
    return IsCopy() || CheckCmpGatherOrder(keys, "Residual Moveout Analysis", ResidualMoveoutOrder, message);
}

void SbResidualMoveoutAnalysis::PostModelessDialog()
{
    if (!DisplayReportWindow)
        return;
    emit PostStepModelessDialog(this);
    // Handles the events already waiting in this thread, so that a window opened by the signal can
    // be drawn before the method returns.
    QCoreApplication::processEvents();
}

bool SbResidualMoveoutAnalysis::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!ChooseReferenceOffsets())
        return false;

    m_scan = ResidualMoveoutScan({.Samples = SamplesPerTrace(),
                                  .SampleInterval = SampleInterval(),
                                  .Scans = NumScans,
                                  .MaxOffset = MaxOffset,
                                  .MaxShift = MaxShift,
                                  .SemblanceWidth = SemblanceWidth,
                                  .SmoothingWidth = SmoothingWidth,
                                  .SmoothingLength = SmoothingLength,
                                  .MaxPeaks = MaxPeaks,
                                  .MaxStretchPc = MaxStretchPc});
    // ProcessRecord only refills this buffer and never resizes it, so its length must be set here.
    m_function.assign(static_cast<std::size_t>(SamplesPerTrace()), 0.0F);
    DescribeFunctions();
    // ProcessRecord and FinalizeJob use this pointer without testing it, so it has to be set
    // before either runs.
    m_results = &Shared<JobResults>();
    return IsCopy() || !MakeReport || OpenReport();
}

// A trial at MaxOffset itself has no bounded range of coefficients, and is left out.
bool SbResidualMoveoutAnalysis::ChooseReferenceOffsets()
{
    m_references.clear();
    if (!UseLongOffsets)
        return true;

    // This scan has no trial coefficients and serves only to ask whether a law has a bounded
    // range; m_scan is not set up until this method has returned.
    ResidualMoveoutScan probe({.Scans = 0, .MaxOffset = MaxOffset, .MaxShift = MaxShift});
    // From 1000 to 3000 m with 5 trials the step is 500 m, which gives 1, 1.5, 2, 2.5 and 3 km.
    // With one trial the divisor is raised from 0 to 1, and the trial is MinRefOffset.
    const float step = (MaxRefOffset - MinRefOffset) / static_cast<float>(std::max(NumRefOffsets - 1, 1));
    for (int trial = 0; trial < NumRefOffsets; ++trial) {
        const float offset = (MinRefOffset + static_cast<float>(trial) * step) * KilometresPerMetre;
        const ResidualMoveoutLaw law{offset, UseHighShift};
        if (probe.CanScan(law))
            m_references.push_back(law);
        else
            WarnOnce(QString("%1: a trial reference offset equal to MaxOffset is left out.").arg(GetName()));
    }
    // Sized after trials have been left out, so that an index means the same trial in both lists.
    m_referencePicks.resize(m_references.size());
    // ScanReferenceOffsets reads the picks of trial 0 even if no trial scored, so an empty list
    // must stop the job here.
    return !m_references.empty() ||
           Refuse("every trial reference offset equals MaxOffset, which leaves no range to scan");
}

// One function trace a gather, sorted as the input but with a record for each primary value.
void SbResidualMoveoutAnalysis::DescribeFunctions()
{
    SetOutputRule(OutputRule::Shaped);
    SeismicData& output = DescribeOutput();
    output.TracesPerRecord = 1;
    output.Stacked = true;
    output.SortKeys = {InputData().SortKeys.Primary, InputData().SortKeys.Secondary, TraceHeaderKey::None,
                       TraceHeaderKey::None, RecordFlag::OnPrimary};
}

// Here the file is only tried: it is written whole at the end, so that a failed job leaves it as it was.
bool SbResidualMoveoutAnalysis::OpenReport()
{
    // Tried without being made: a job that does not end well leaves no empty report behind.
    if (Reports::CanWriteReport(GetFileName()))
        return Reports::ClaimFile(*this, GetFileName());

    const QString stars(69, '*');
    Console()->Message("\n" + stars, Red);
    Console()->Message("\tUnable to open output Residual Moveout report file   " + Printable(FileName), Red);
    Console()->Message("\tCheck file name and path for errors. ", Red);
    Console()->Message(stars + "\n", Red);
    return FailJob();
}

// The gather's traces are shifted and summed sample by sample, so they share one axis; its function trace
// stands on that axis too.
bool SbResidualMoveoutAnalysis::ProcessRecord()
{
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    // This also sets the lead trace, the CMP and m_isOffLine, which the steps below read, so it
    // must come first.
    const int liveTraces = LoadLiveTraces();
    // The buffer still holds the last gather's function. Without the fill, a gather that is not
    // analysed would put that out as its own.
    std::ranges::fill(m_function, 0.0F);
    std::optional<ResidualMoveoutLaw> law;
    if (m_isOffLine)
        WarnOnce(QString("%1: gathers on a CMP line of 0 or less get a zero function.").arg(GetName()));
    else if (liveTraces >= FewestLiveTraces)
        law = AnalyzeGather(m_function);
    // Reached for skipped gathers too, so that each record gives one trace; without a law the
    // header gets the value of the default one.
    WriteFunctionTrace(m_function, law.value_or(ResidualMoveoutLaw()));
    return true;
}

// The gather matrix, with the offsets in km; the CMP of the last live trace.
int SbResidualMoveoutAnalysis::LoadLiveTraces()
{
    const int samples = SamplesPerTrace();
    // The CMP is read from the same header that the input is sorted by.
    const bool byLocation = InputData().SortKeys.Secondary == TraceHeaderKey::CmpLocation;
    // Stands in when no trace is live. The pointer refers to the input record, so it holds only
    // while that record is in hand.
    m_leadTrace = &Input()[0];
    m_isOffLine = false;
    m_offsets.clear();
    int count = 0;
    for (const SeismicTrace& trace : Input()) {
        if (trace.IsDead())
            continue;
        if (count == 0)
            m_leadTrace = &trace;
        m_cmpLine = trace.Header.CmpLine;
        m_cmpLocation = byLocation ? trace.Header.CmpLocation : trace.Header.Cmp;
        // One live trace on such a line marks the whole gather. Dead traces do not count, so a
        // gather without live traces is not marked.
        m_isOffLine |= m_cmpLine <= 0;
        // The matrix grows but never shrinks, so rows of a larger, earlier gather may remain past
        // the live ones; readers must take their row count from m_offsets. With 1000 samples a
        // trace, the third live trace needs 3000 values and fills 2000 to 2999.
        m_gather.resize(std::max(m_gather.size(), static_cast<std::size_t>(count + 1) * samples));
        trace.GetSamples(std::span(m_gather).subspan(static_cast<std::size_t>(count) * samples, samples));
        m_offsets.push_back(trace.Header.Offset * KilometresPerMetre);
        ++count;
    }
    // With no live trace the loop has set no CMP, and the values of the previous gather would
    // otherwise be written to this one.
    if (count == 0) {
        m_cmpLine = m_leadTrace->Header.CmpLine;
        m_cmpLocation = byLocation ? m_leadTrace->Header.CmpLocation : m_leadTrace->Header.Cmp;
    }
    return count;
}

std::optional<ResidualMoveoutLaw> SbResidualMoveoutAnalysis::AnalyzeGather(std::span<float> function)
{
    const auto gather =
        numerics::matrix_view<const float>(m_gather.data(), std::ssize(m_offsets), SamplesPerTrace());
    std::optional<ResidualMoveoutLaw> law;
    // Points to the picks of whichever scan supplied the law: the single standard one, or the
    // winning trial's.
    const ResidualPicks* picks = &m_picks;
    if (!UseLongOffsets) {
        if (m_scan.ScanGather(gather, m_offsets, ResidualMoveoutLaw(), m_picks))
            law = ResidualMoveoutLaw();
    } else if (const std::optional<std::size_t> trial = ScanReferenceOffsets()) {
        law = m_references[*trial];
        picks = &m_referencePicks[*trial];
    }
    if (!law)
        return std::nullopt;

    // In ascending time.
    m_order.resize(picks->Times.size());
    // Sorts indices rather than the picks, so that times, coefficients and weights can be copied
    // in one common order. Times 800, 200 and 500 give the order 1, 2, 0.
    numerics::index(picks->Times, m_order);
    m_sortedPicks.Clear();
    for (const int pick : m_order)
        m_sortedPicks.Add(picks->Times[pick], picks->Coefficients[pick], picks->Weights[pick]);

    // The chain holds indices into m_sortedPicks, not into the scan's own picks. BuildFunction and
    // Accumulate both follow it, so the sorted picks must not change until both are done.
    m_chain = m_scan.SelectPickChain(m_sortedPicks, *law);
    m_scan.BuildFunction(m_sortedPicks, m_chain, function);
    // Gathers are kept only for the report, so without one the shared list does not grow with the
    // job.
    if (MakeReport)
        Accumulate(*law);
    return law;
}

// The trial whose picks have the largest root mean square weight, the first of equals; none without picks.
std::optional<std::size_t> SbResidualMoveoutAnalysis::ScanReferenceOffsets()
{
    const auto gather =
        numerics::matrix_view<const float>(m_gather.data(), std::ssize(m_offsets), SamplesPerTrace());
    std::size_t best = 0;
    // Starts below any root mean square, so that the first trial is taken even with a score of 0.
    // The strict comparison then keeps the earlier of two equals: scores 0.4, 0.6 and 0.6 choose
    // trial 1.
    float bestScore = -1;
    for (std::size_t trial = 0; trial < m_references.size(); ++trial) {
        ResidualPicks& picks = m_referencePicks[trial];
        // The pick lists outlast the gather, so after a failed scan they are emptied; otherwise
        // picks left from an earlier gather could win.
        if (!m_scan.ScanGather(gather, m_offsets, m_references[trial], picks))
            picks.Clear();
        if (picks.Score() > bestScore) {
            bestScore = picks.Score();
            best = trial;
        }
    }
    if (m_referencePicks[best].Count() == 0)
        return std::nullopt;
    return best;
}

void SbResidualMoveoutAnalysis::Accumulate(const ResidualMoveoutLaw& law)
{
    ResidualGatherResult result{.RecordNumber = Input().RecordNumber,
                                .CmpLine = m_cmpLine,
                                .CmpLocation = m_cmpLocation,
                                .ReferenceOffset = law.ReferenceOffset};
    // Only the picks of the chain are reported; those that the selection passed over are dropped.
    for (const int pick : m_chain) {
        result.Coefficients.push_back(m_sortedPicks.Coefficients[pick]);
        result.Times.push_back(m_sortedPicks.Times[pick]);
        result.Weights.push_back(m_sortedPicks.Weights[pick]);
    }
    // The result is built before the lock is taken, so that other copies wait only while it is
    // added.
    const std::scoped_lock lock(m_results->Lock);
    m_results->Gathers.push_back(std::move(result));
}

// The header of the first live trace, or of the first trace made live: functions are matched by record.
void SbResidualMoveoutAnalysis::WriteFunctionTrace(std::span<const float> function,
                                                   const ResidualMoveoutLaw& law)
{
    Output().Reset(1);
    SeismicTrace& trace = Output()[0];
    trace.CopyHeader(*m_leadTrace, true);
    // The lead trace is dead only when the gather has no live trace. Its copied type is changed so
    // that the zero function still counts as a live trace.
    if (trace.IsDead())
        trace.Header.TraceType = LiveTraceType;
    // The copied header has the CMP of the lead trace, which this and the next value replace with
    // the one LoadLiveTraces chose.
    trace.Header.CmpLine = m_cmpLine;
    // DescribeFunctions hands the input's secondary key on to the output, so this picks the same
    // header that the CMP was read from.
    trace.Header.SetValue(Output().Dataset->SortKeys.Secondary == TraceHeaderKey::CmpLocation
                              ? TraceHeaderKey::CmpLocation
                              : TraceHeaderKey::Cmp,
                          m_cmpLocation);
    trace.Header.Fold = 1;
    trace.Header.Offset = 0;
    trace.Header.UserDefined4 = law.HeaderValue();
    trace.SetSamples(function);

    // Gathers under the standard law have no reference offset to compare, so they neither take the
    // lock nor affect the flag.
    if (law.IsLongOffset()) {
        const std::scoped_lock lock(m_results->Lock);
        float& first = m_results->FirstReferenceOffset;
        // Trial offsets are above 0, so 0 can stand for none chosen yet. Picks of 1.5, 1.5 and 2
        // km store 1.5 and clear the flag at the third gather; which value is stored first depends
        // on the threads, but the flag does not.
        if (first == 0)
            first = law.ReferenceOffset;
        else if (law.ReferenceOffset != first)
            m_results->ReferenceOffsetIsConstant = false;
    }
}

void SbResidualMoveoutAnalysis::FinalizeJob()
{
    // The results are shared, so a report from each copy as well would repeat the work on the same
    // file.
    if (IsCopy() || !WritesProducts())
        return;
    // If no gather gave a function, no report is written and a file from an earlier run stays as
    // it is. A report that fails ends the method before the warning below.
    if (MakeReport && !m_results->Gathers.empty() && !WriteReport())
        return;
    if (UseLongOffsets && !m_results->ReferenceOffsetIsConstant) {
        Console()->Message("The picked Long Offsets Reference Offset varies: The output Functions file is "
                           "unsuitable for smoothing! \n",
                           Red);
        Console()->Message(
            "To smooth before data application, please rerun the analysis with a chosen single "
            "Reference Offset. \n",
            Red);
    }
}

bool SbResidualMoveoutAnalysis::WriteReport()
{
    // In record order, so that the report is the same at any thread count.
    std::vector<ResidualGatherResult>& gathers = m_results->Gathers;
    std::ranges::sort(gathers, {}, &ResidualGatherResult::RecordNumber);
    const ResidualReport report = WriteResidualMoveoutReport(gathers,
                                                             {.ReportOffset = ReportOffset,
                                                              .UseLongOffsets = UseLongOffsets,
                                                              .UseHighShift = UseHighShift,
                                                              .Samples = SamplesPerTrace(),
                                                              .SampleInterval = SampleInterval()},
                                                             QDateTime::currentDateTime());

    QByteArray contents;
    QFile earlier(GetFileName());
    // Appending reads the whole earlier file and writes it back with the new report after a dashed
    // line. If that file cannot be read, the job fails before anything is replaced; if there is
    // none, the report stands alone.
    if (AppendToReport && earlier.exists()) {
        if (!earlier.open(QIODevice::ReadOnly)) {
            Console()->Message("\tCheck report file name and path for errors. ", Red);
            return FailJob();
        }
        contents = earlier.readAll() + "\n\n" + QByteArray(120, '-') + "\n";
    }
    contents += report.Text.toUtf8();
    for (const QString& line : report.ConsoleLines)
        Console()->Message(line, Blue);
    if (DisplayReportWindow)
        CloseReportWindow(*this);
    // Old and new text go out in one call, so this is the only place where the report's contents
    // are written.
    if (const FileResult written = ReplaceFile(GetFileName(), contents); !written) {
        Console()->Message("\tCheck report file name and path for errors. ", Red);
        return Fail(QString("%1: the report %2 cannot be written: %3")
                        .arg(GetName(), Printable(GetFileName()), written.Reason));
    }
    return true;
}

bool SbResidualMoveoutAnalysis::DescribeGiven(DatasetDescription& data) const
{
    // Only the kind is set here; the other fields of the description stay as the caller passed
    // them.
    data.Kind = DatasetKind::Semblance;
    return true;
}
