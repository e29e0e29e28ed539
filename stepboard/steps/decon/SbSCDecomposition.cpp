/*
 * Measures the log amplitude spectrum of each live trace in a design window and has a decomposer
 * split the spectra into source, receiver, midpoint and offset terms. Logarithms make this a sum:
 * responses that multiply in a trace's amplitude spectrum add in its log. InitializeJob settles
 * the window, the transform's length and the width of an offset class, on which the later calls
 * rely. ProcessRecord fills the step's own buffers first, then files the results in the shared
 * decomposer when its turn comes. EndOfData solves for the terms once the records are in, and
 * writes them to the following file.
 */
#include "steps/decon/SbSCDecomposition.h"

#include "numerics/CheckedConversion.h"
#include "numerics/VecComplex.h"
#include "project/KajProject.h"
#include "project/SurveyDescriptionXml.h"
#include "steps/decon/TermSpectra.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/kit/TraceAxis.h"

using numerics::truncate_to;

// SurveyReads names the survey fields from which ChooseOffsetBin derives a class width; a field
// added there belongs in this list too.
const StepInfo SbSCDecomposition::Info{
    .Code = 2310,
    .Title = "Surface Consistent Decomposition",
    .Help = "WaveletShapingSteps.html#SurfaceConsistentDecomposition",
    .Summary = "Splits the traces' log amplitude spectra into source, receiver, midpoint and offset terms.",
    .MultiThread = true,
    .SurveyReads = "MidpointDimension InlineBinSize CrosslineBinSize InlineDimension",
};

void SbSCDecomposition::Describe(ParameterTable& table)
{
    table.Add("UseWindowDesign", UseWindowDesign, "enables the window in the dialog; the job always uses it");
    table.Add("WindowStart", WindowStart, "start of the design window, ms on the trace's axis")
        .InTrace()
        .Needs("before WindowStop, with a sample of the traces between them");
    table.Add("WindowStop", WindowStop, "end of the design window, ms on the trace's axis")
        .Needs("after WindowStart, with a sample of the traces between them");
    table.Add("ApplyLMO", ApplyLMO, "delay the window by the absolute offset over MoveoutVelocity");
    // The velocity is a divisor only while ApplyLMO is on, so its bound is checked only then;
    // MeasureSpectrum does not read it otherwise.
    table.Add("MoveoutVelocity", MoveoutVelocity, "offset units a second")
        .Above(0)
        .CheckedIf(ApplyLMO, "with ApplyLMO on");
    table.Add("SpecifyOffsetBin", SpecifyOffsetBin, "use OffsetBin, not twice the survey's bin size");
    // Its default of 0 is no size: with SpecifyOffsetBin on, a flow must give one.
    table
        .Add("OffsetBin", OffsetBin,
             "width of an offset class, offset units; must be given while SpecifyOffsetBin is on")
        .Above(0)
        .CheckedIf(SpecifyOffsetBin, "with SpecifyOffsetBin on")
        .Otherwise(
            QString("OffsetBin must be given, above 0, while SpecifyOffsetBin is on, not %1").arg(OffsetBin));
    table.Add("LimitOffset", LimitOffset, "has no effect");
    table.Add("MinimumOffset", MinimumOffset, "has no effect");
    table.Add("MaximumOffset", MaximumOffset, "has no effect");
    table.Add("RmsDifference", RmsDifference,
              "iterations end when their RMS error changes by less than this");
    table.Add("RadiusOfSmoothing", RadiusOfSmoothing, "of the midpoint terms, bins; 0 for none").Count();
    table.Add("ComputeSourceSpectra", Compute[TermKind::Source], "1 to solve for the source terms, 0 not to")
        .OneOf({0, 1});
    table
        .Add("ComputeReceiverSpectra", Compute[TermKind::Receiver],
             "1 to solve for the receiver terms, 0 not to")
        .OneOf({0, 1});
    table
        .Add("ComputeMidpointSpectra", Compute[TermKind::Midpoint],
             "1 to solve for the midpoint terms, 0 not to")
        .OneOf({0, 1});
    table.Add("ComputeOffsetSpectra", Compute[TermKind::Offset], "1 to solve for the offset terms, 0 not to")
        .OneOf({0, 1});
}

bool SbSCDecomposition::CanConnect(const KajStep& other) const
{
    // Any number of seismic files may be connected, each once, but a processing step only while
    // there is no primary input.
    return std::ranges::count(GetInputSteps(), &other) == 0 &&
           (other.GetTypeCode() == SeismicFileCode || (other.IsProcessingStep() && !HasPrimaryInput()));
}

bool SbSCDecomposition::CheckConnections(QString& message) const
{
    // A primary input is enough by itself; the base class's check, and any message from it, comes
    // in only without one.
    return HasPrimaryInput() || SbProcessingStep::CheckConnections(message);
}

// The samples of the design window, from the first to the last, on the axis of the input's traces.
std::pair<int, int> SbSCDecomposition::DesignWindow(const TraceAxis& axis) const
{
    // Both ends are cut to the trace. On an axis from 0 ms at 4 ms, a window of 1000 to 2000 ms
    // gives samples 250 and 500, and callers size the transform for 500 - 250 + 1 = 251 samples.
    return {std::max(axis.NearestSample(WindowStart), 0),
            std::min(axis.NearestSample(WindowStop), axis.Samples)};
}

QString SbSCDecomposition::InputObjection(const DatasetDescription& input) const
{
    const TraceAxis axis = TraceAxis::Of(input);
    // Ends that cross, or that fall on the same sample after rounding and cutting, are refused
    // here, before a job sizes its transform by them.
    if (const auto [start, stop] = DesignWindow(axis); stop <= start)
        return QString(
                   "Invalid start and stop times.  The design window from WindowStart %1 to WindowStop %2 "
                   "ms holds no sample of traces that end at %3 ms")
            .arg(WindowStart)
            .arg(WindowStop)
            .arg(axis.Start + axis.Interval * axis.Samples);
    return {};
}

// The spectra of the terms: a trace a term, a sample a frequency bin of the design window's transform.
bool SbSCDecomposition::DescribeGiven(DatasetDescription& data) const
{
    const auto [start, stop] = DesignWindow(TraceAxis::Of(data));
    const std::optional<int> length = SpectralFilter::PaddedLength(stop - start + 1);
    if (stop <= start || !length)
        return false;
    // Half the padded length leaves out the Nyquist bin, as the rows of m_spectra do. The bin
    // spacing is in Hz, as the sample interval is in ms: a padded length of 256 at 4 ms gives 128
    // bins, 1000 / 1024 or about 0.98 Hz apart.
    DescribeTermSpectra(data, *length / 2, 1000 / (static_cast<float>(*length) * data.SampleInterval));
    return true;
}

bool SbSCDecomposition::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const auto [start, stop] = DesignWindow(TraceAxis::Of(InputData()));

    const SurveyRecord survey = Survey();
    // Set before the checks below, since both CheckSurvey and ChooseOffsetBin choose their case by
    // it.
    m_dimension = Project()->SurveyDimension;
    if (!CheckSurvey(survey) || !ChooseOffsetBin(survey) || !m_result.Find(*this))
        return false;

    // The length comes from the same window as in DescribeGiven, so that the spectra measured have
    // as many bins as the output describes.
    m_transform = SpectralFilter(stop - start + 1);
    m_window = numerics::WorkArray<float>(m_transform.Length());
    m_spectrum = SpectralFilter::Spectrum(m_transform.BinCount());
    // One decomposer gathers the spectra of all the workers, so it may be added to only after
    // WaitForTurn.
    m_decomposer = &Shared<SpectralDecomposer>();

    SetOutputRule(OutputRule::Shaped);
    DescribeOutput();
    return true;
}

bool SbSCDecomposition::CheckSurvey(const SurveyRecord& survey)
{
    if (!survey.SurveyIsDefined)
        return Refuse("the project's survey has not been defined");
    if (m_dimension == SurveyType::ThreeD || m_dimension == SurveyType::CrookedLine)
        return true;
    if (m_dimension != SurveyType::TwoD)
        return Refuse("the survey is not 2D, 3D or 2.5D");

    // Line numbers are compared as whole numbers: a range of 1.0 to 1.9 counts as one line, 1 to 2
    // as several. One kind of term with several lines is enough to fail the job.
    const bool hasOneLine = std::ranges::all_of(TermKinds, [this](TermKind kind) {
        const HeaderRange& lines = InputData().Ranges[HeadersOf(kind).Line];
        return truncate_to(lines.Maximum) <= truncate_to(lines.Minimum);
    });
    return hasOneLine || Fail("Multiple lines found on a Two Dimensional Survey!");
}

bool SbSCDecomposition::ChooseOffsetBin(const SurveyRecord& survey)
{
    if (SpecifyOffsetBin) {
        m_offsetBinSize = OffsetBin;
        return true;
    }

    // Magnitudes are taken because a survey's dimensions may carry a sign.
    const double midpointBinSize =
        m_dimension == SurveyType::TwoD ? std::abs(survey.MidpointDimension)
        : m_dimension == SurveyType::ThreeD
            ? std::max(std::abs(survey.InlineBinSize), std::abs(survey.CrosslineBinSize))
            : std::abs(survey.InlineDimension);
    constexpr double smallest = 1, largest = 500;
    // Moving one end of a source-receiver pair by a distance moves the midpoint by half of it,
    // hence the factor of two. A 3-D survey with bins of 12.5 by 25 gets classes of 2 * 25 = 50.
    m_offsetBinSize = 2 * static_cast<float>(midpointBinSize);
    if (IsWithin(m_offsetBinSize, smallest, largest))
        return true;
    const QString words =
        "Invalid offset bin size obtained from survey geometry - please specify this size directly.";
    // In 3-D the larger of the two bin sizes counts.
    const QStringList lacking =
        m_dimension == SurveyType::TwoD
            ? UnassignedOrNotPositive({{"MidpointDimension", survey.MidpointDimension}})
        : m_dimension == SurveyType::ThreeD
            ? UnassignedOrNotPositive(
                  {{"InlineBinSize", survey.InlineBinSize}, {"CrosslineBinSize", survey.CrosslineBinSize}})
            : UnassignedOrNotPositive({{"InlineDimension", survey.InlineDimension}});
    // One missing size in 3-D does not explain the failure, as the other one alone could have
    // given a valid width; the survey's fields are named only when both are lacking.
    if (lacking.isEmpty() || (m_dimension == SurveyType::ThreeD && lacking.size() < 2))
        return Fail(words);
    return Fail(words + " " + SurveyParameterFault(lacking, "OffsetBin, with SpecifyOffsetBin on,"));
}

// The workers measure side by side and file in turn, so the sums are the same at any thread count.
bool SbSCDecomposition::ProcessRecord()
{
    // Grown to the largest record so far.
    if (m_spectra.rows() < Input().TraceCount())
        m_spectra = numerics::WorkArray<float, 2>(m_transform.Length() / 2, Input().TraceCount());
    // Rows of m_spectra are reused from record to record, so the row of a trace that was not
    // measured may hold an earlier trace's spectrum. Only the indices listed here may be filed.
    m_measured.clear();
    for (int index = 0; index < Input().TraceCount(); ++index) {
        if (MeasureSpectrum(index, m_spectra[index]))
            m_measured.push_back(index);
    }

    // The costly measuring is done by now, so a worker holds its turn only for the additions.
    // Floating-point sums depend on their order, which is why the filing must stay behind this
    // call.
    if (!WaitForTurn())
        return false;
    for (const int index : m_measured) {
        const TraceHeaderValues& header = Input()[index].Header;
        m_decomposer->AddTrace(header, TermKeys(header), m_spectra[index]);
    }
    return true;
}

// False for a dead trace, and for one whose window is empty or silent.
bool SbSCDecomposition::MeasureSpectrum(int index, std::span<float> logSpectrum)
{
    const SeismicTrace& trace = Input()[index];
    // With ApplyLMO the window follows the offset: at 2000 units a second an offset of 1000, of
    // either sign, delays a window of 1000 to 2000 ms to 1500 to 2500 ms.
    const float delay = ApplyLMO ? LinearMoveoutTime(std::abs(trace.Header.Offset), MoveoutVelocity) : 0;
    const TimeWindow window = TraceAxis::Of(trace).Between(WindowStart + delay, WindowStop + delay);
    // The trace's own window may come out longer than the transform, for which m_window has its
    // room, or shorter where the trace ends first.
    const int length = std::min(window.Length, m_transform.Length());
    if (!IsTraceSelected(index, window.Start, length))
        return false;

    const std::span<float> samples = m_window.span().first(length);
    trace.GetSampleRange(samples, window.Start);
    m_transform.Transform(samples, m_spectrum);
    // Dividing by the transform's length lowers every log value by the same amount, the log of
    // that length.
    numerics::vec_scale_c(m_spectrum, m_spectrum, 1 / static_cast<float>(m_transform.Length()));
    // The row's size sets how many bins are used, which leaves out the Nyquist bin.
    numerics::vec_clog_abs(m_spectrum.span().first(logSpectrum.size()), logSpectrum);
    return true;
}

// A 2-D line has signed offset classes; the midpoints of a crooked line are known by their location alone.
ByTermKind<TermKey> SbSCDecomposition::TermKeys(const TraceHeaderValues& header) const
{
    using enum TermKind;
    ByTermKind<TermKey> keys;
    for (const TermKind kind : {Source, Receiver, Midpoint})
        keys[kind] = StationKey(header, kind);
    // Midpoints with the same location then share one term, whatever line their headers give.
    if (m_dimension == SurveyType::CrookedLine)
        keys[Midpoint].Line = 0;

    const float offset = m_dimension == SurveyType::TwoD ? header.Offset : std::abs(header.Offset);
    // Truncation goes towards zero: with classes of 25 an offset of 60 falls in class 2, and on a
    // 2-D line -60 falls in class -2. Class 0 there takes offsets of both signs, from above -25 to
    // below 25.
    keys[Offset].Location = truncate_to(offset / m_offsetBinSize);
    return keys;
}

void SbSCDecomposition::EndOfData()
{
    if (!WritesProducts())
        return;
    // Without a single filed trace there is no mean and nothing to split, so the job is refused
    // before the solver runs.
    if (m_decomposer->Model().TraceCount() == 0) {
        Refuse("no live trace has data in the design window");
        return;
    }

    SpectralDecomposer::Settings settings{.RmsDifference = RmsDifference,
                                          .SmoothingRadius = RadiusOfSmoothing};
    for (const TermKind kind : TermKinds)
        settings.Solves[kind] = Compute[kind] != 0;
    // Must come before WriteSpectra, which reads the mean and the terms from the decomposer.
    m_decomposer->Decompose(settings, *Console());
    WriteSpectra();
}

void SbSCDecomposition::WriteSpectra()
{
    // Indexed by kind, so the texts must stay in the order of TermKind.
    constexpr ByTermKind<const char*> announcements{{"Writing source spectra.", "Writing receiver spectra.",
                                                     "Writing midpoint spectra.", "Writing offset spectra."}};
    const DatasetDescription& description = *Output().Dataset;
    // The mean comes first, and its record type fixes the vector's element type. A kind that is
    // not solved for leaves no empty record, so a term's place in the file depends on the flags
    // before it.
    std::vector records{MeanSpectrumRecord(description, m_decomposer->MeanSpectrum())};
    for (const TermKind kind : TermKinds) {
        if (Compute[kind] == 0)
            continue;
        Console()->Message(announcements[kind]);
        records.push_back(TermSpectraRecord(description, m_decomposer->Model(), kind, m_offsetBinSize));
    }
    // The records are handed over together, after the last one is built.
    m_result.Replace(*this, description, records);
}
