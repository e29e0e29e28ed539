#include "steps/migration/SbPhaseShftMig.h"

#include "numerics/Pfa.h"
#include "numerics/PfaLengths.h"
#include "numerics/WorkArray.h"
#include "steps/kit/PanelExtension.h"
#include "steps/kit/PortWarnings.h"
#include "steps/migration/MigrationChecks.h"
#include "voklib/cards/VelocityFunction.h"
#include "voklib/containers/KAJmat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const StepInfo SbPhaseShftMig::Info{
    .Code = 905,
    .Title = "Phase Shift Migration",
    .Help = "MigrationSteps.html#PhaseShiftMigration",
    .Summary = "Migrates each record of stacked traces in two-way time by phase shift, at a constant "
               "velocity or one function of a velocity card.",
    .MultiThread = false,
    .SharesRecordWork = true,
    .TakesSection = true,
    .Details =
        "<p>Each record is migrated as one stacked 2-D section, its traces in record order the dataset's "
        "CMP interval apart, which a geometry step (Geometry Definition, Simple Marine Geometry, UKOOA P1/90 "
        "Geometry Definition) sets to half the group interval; data that none has passed, such as a stack "
        "imported from SEG-Y, have none, and need <code>ItSpecifiesSpacing</code> with the distance in "
        "<code>TraceSpacing</code>.</p>\n" STEPBOARD_INTERVAL_CARD_HTML
        "<p>One velocity function of time serves the whole job: the mean of all the card's functions with "
        "<code>UseAverageVelocity</code>, or the one at <code>VelocityLineNumber</code> and "
        "<code>VelocityLocationNumber</code> with <code>SelectVelocityFunction</code>, each converted to "
        "interval velocities first; without a card, <code>ConstantVelocity</code>.</p>\n"
        "<p>Before its transforms a record is extended with zero traces by the distance that the migration "
        "can move an event beyond its ends, half the highest velocity times the traces' time, and with zero "
        "samples by its own length, and the transform along time takes three times the traces so "
        "extended, so that what migrates beyond the line leaves it rather than coming back at its other end "
        "or late. The output has the record's traces and samples.</p>\n"
        "<p>Steep dips are cut more and more with time: at time t, with T the time of the last sample of "
        "the traces so extended, twice the record's, the frequencies of each wavenumber whose dip &theta; "
        "at that time's velocity has a cos&sup2;&theta; below (t/T)&sup2; leave the image. They fade out of "
        "it over a fifth of that measure, linearly while (t/T)&sup2; passes from cos&sup2;&theta; to "
        "cos&sup2;&theta; + 0.2, and do not come back; so a dip's image ends gently, and the cut writes no "
        "flat event at T cos &theta;. What the cut removes would migrate from beyond the record's end, even "
        "where the velocity rises with time; the record's own image is that of the record padded with zero "
        "samples. Frequencies too low for their wavenumber to carry any dip are left out at once.</p>\n" STEPBOARD_FROM_ZERO_TIMES_HTML,
    .SpansPanel = true,
};

namespace {

/// How far the cut passes a frequency's reach while the frequency fades out of the image. Dropped in one
/// step, the frequencies of one dip would all leave the image at once, and write a flat event at the
/// record's time times the dip's cosine; fading, they leave it over tens of steps. What a frequency holds
/// beyond its cut has passed its image, so the fade adds nothing to an image.
constexpr float CutBand = 0.2F;

} // namespace

void SbPhaseShftMig::Describe(ParameterTable& table)
{
    table.Add("UseFileVelocity", VelocityPort,
              "interval velocities from the linked card, of whatever kind it holds: an RMS or "
              "average card is converted by Dix's equation");
    table.Add("UseAverageVelocity", UseAverageVelocity, "with the card: the mean of all its functions");
    table.Add("SelectVelocityFunction", SelectVelocityFunction,
              "with the card: the function at VelocityLineNumber and VelocityLocationNumber");
    table.Add("VelocityLineNumber", VelocityLineNumber, "first key of the selected function");
    table.Add("VelocityLocationNumber", VelocityLocationNumber, "second key of the selected function");
    table.Add("UseConstantVelocity", UseConstantVelocity, "the dialog's choice; a linked card wins");
    // The highest velocity, over the trace spacing, sets how far the record is extended across.
    const QString reach = "with VelocityScalar, a velocity at which the migration of a record reaches fewer "
                          "traces beyond it than the transform takes";
    table.Add("ConstantVelocity", ConstantVelocity, "velocity without a card, offset units per second")
        .Above(0)
        .CheckedIf(!HasCard(VelocityPort), "without a linked velocity card")
        .Needs(reach);
    table.Add("VelocityScalar", VelocityScalar, "factor on every velocity")
        .Above(0)
        .Needs(
            "a factor at which the highest velocity's migration of a record reaches fewer traces beyond it "
            "than the transform takes");
    table.Add("ItSpecifiesSpacing", ItSpecifiesSpacing, "take TraceSpacing, not the dataset's CMP interval");
    table
        .Add("TraceTaperLength", TraceTaperLength,
             "traces tapered at each edge of a record; below 0 none, as 0")
        .Count();
    table.Add("TraceSpacing", TraceSpacing, "distance between adjacent traces")
        .Above(0)
        .CheckedIf(ItSpecifiesSpacing, "with ItSpecifiesSpacing on")
        .Otherwise(QString("the trace spacing must be above 0: TraceSpacing, the distance between adjacent "
                           "traces that ItSpecifiesSpacing takes, is %1")
                       .arg(TraceSpacing));
}

bool SbPhaseShftMig::CanConnect(const KajStep& other) const
{
    if (GetInputSteps().contains(const_cast<KajStep*>(&other)))
        return false;
    if (other.IsProcessingStep() && !HasPrimaryInput())
        return true;
    return other.GetTypeCode() == VelocityPort.Code;
}

bool SbPhaseShftMig::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_interval = SampleInterval() / 1000;
    m_traceSpacing = ItSpecifiesSpacing ? TraceSpacing : InputData().CmpInterval;
    if (!(m_traceSpacing > 0))
        return Refuse("the trace spacing must be above 0. " + SpacingRemedy().chopped(1));
    m_axis = TraceAxis::Of(InputData());
    m_grid = TimeZeroGrid(m_axis);
    if (!m_grid.Fits())
        return Refuse(m_grid.FitFault());
    if (m_grid.Samples() == 0) {
        return Refuse(QString("the traces end before 0 ms (%1), and the migration images times from 0 ms")
                          .arg(m_axis.ReachText()));
    }

    WarnIfUnlinked(*this, VelocityPort);
    if (!m_card.Load(*this, VelocityPort))
        return false;
    const int count = m_grid.Samples();
    m_velocity.assign(static_cast<std::size_t>(count), ConstantVelocity);
    if (m_card) {
        if (m_card->FunctionCount() == 0)
            return Refuse(QString("the %1 card holds no functions").arg(VelocityPort.Label));
        const VelocitySampling sampling{VelocityKind::Interval, SampleInterval()};
        if (UseAverageVelocity) {
            // The mean of the functions as interval velocities in time, whatever the card holds.
            KAJmat<float> functions;
            m_card->SampleFunctions(sampling, count, functions);
            for (int j = 0; j < count; ++j) {
                double sum = 0;
                for (int f = 0; f < functions.rows; ++f)
                    sum += functions[f][j];
                m_velocity[static_cast<std::size_t>(j)] = static_cast<float>(sum / functions.rows);
            }
        } else {
            const VelocityLocation location{.Dimension = 2,
                                            .Key1 = static_cast<double>(VelocityLineNumber),
                                            .Key2 = static_cast<double>(VelocityLocationNumber)};
            m_card->FunctionAtKeys(location, sampling, m_velocity);
        }
    }
    for (float& v : m_velocity)
        v *= VelocityScalar;
    if (TraceTaperLength < 0 && !IsCopy()) {
        Console()->Warning(QString("%1: TraceTaperLength is %2, and no trace is tapered, as with 0")
                               .arg(GetName())
                               .arg(TraceTaperLength),
                           false);
    }

    // A section is extended across by the traces that its migration can move an event beyond it, and in
    // time by its own length: the dip cut measures each time against the end of the traces so extended,
    // so that under a velocity that rises with time it removes nothing that migrates from the record's
    // own times. The transform along time takes three times that length, so that a frequency fades out of
    // the image before it could image what the periodic transform brings round from the record's start.
    m_reach =
        MigrationReach(*std::ranges::max_element(m_velocity), count * double{m_interval}, m_traceSpacing);
    if (const QString beyond = ReachObjection(1); !beyond.isEmpty())
        return Refuse(beyond);
    const int extended = 2 * count;
    m_cutTime = static_cast<float>(extended - 1) * m_interval;
    const int length = ExtendedLength(extended, 2 * extended, TransformParity::Any);
    if (length == 0)
        return Refuse("the traces are too long for the transform");
    // A frequency that fades while the cut passes from cos²θ to cos²θ + b images the times up to the cut's
    // time scaled by √(1 + b / cos²θ); before the transform's period, b stays below cos²θ times this.
    const double periodRatio = length / static_cast<double>(extended - 1);
    m_fadeRoom = static_cast<float>(periodRatio * periodRatio - 1);
    m_frequencies.resize(static_cast<std::size_t>(length));
    // Each frequency from its index, so that a long transform's last ones carry no sum of roundings; zero
    // frequency stands a little above 0.
    const double step = 2 * std::numbers::pi / (length * double{m_interval});
    const double first = -std::numbers::pi / double{m_interval};
    for (int k = 0; k < length; ++k) {
        m_frequencies[static_cast<std::size_t>(k)] =
            2 * k == length ? 1e-10F / m_interval : static_cast<float>(first + k * step);
    }
    return true;
}

QString SbPhaseShftMig::ReachObjection(int traces) const
{
    if (ExtendedLength(traces, m_reach, TransformParity::Even) != 0)
        return {};
    const double highest = *std::ranges::max_element(m_velocity);
    const QString velocity = m_card
                                 ? QString("the highest velocity of the %1 card times VelocityScalar %2, %3")
                                       .arg(VelocityPort.Label)
                                       .arg(static_cast<double>(VelocityScalar))
                                       .arg(highest)
                                 : QString("ConstantVelocity %1 times VelocityScalar %2, %3")
                                       .arg(static_cast<double>(ConstantVelocity))
                                       .arg(static_cast<double>(VelocityScalar))
                                       .arg(highest);
    // Before any record, what one trace reaches alone.
    const QString record = traces > 1 ? QString("a record of %1 traces and the %2 beyond them").arg(traces)
                                      : QString("a trace and the %2 beyond it");
    return QString("%1 that its migration can reach at %2, are more than the transform takes, %3")
        .arg(record.arg(m_reach), velocity)
        .arg(numerics::LongestPfaLength);
}

float SbPhaseShftMig::TraceWeight(int index, int traces) const
{
    const int length = TraceTaperLength;
    const int fromEnd = traces - 1 - index;
    if (!(index < length || fromEnd < length))
        return 1;
    const int distance = index > length ? std::abs(fromEnd - length) : std::abs(index - length);
    const float ratio = 0.5F * static_cast<float>(distance) / static_cast<float>(length);
    return static_cast<float>(0.54 + 0.46 * std::cos(2 * std::numbers::pi * double{ratio}));
}

/// What one piece of the wavenumbers works in, each array one value for each frequency of the transform.
struct SbPhaseShftMig::Continuation
{
    explicit Continuation(int length)
        : Spectrum(length), Real(length), Imaginary(length), Fade(length), Reach(length), FadeRate(length),
          ShiftReal(length), ShiftImaginary(length)
    {}

    numerics::WorkArray<numerics::complex> Spectrum;
    /// The spectrum in hand, in parts.
    numerics::WorkArray<float> Real, Imaginary;
    /// The weight of each frequency in the image: 1 until the cut reaches it, then falling to 0 as the cut
    /// passes it by CutBand.
    numerics::WorkArray<float> Fade;
    /// 1 − (v·kx/2ω)², the squared cosine of the frequency's dip: where the cut of a time passes it, the
    /// frequency fades out of the image from there on.
    numerics::WorkArray<float> Reach;
    /// 1 over the width of the frequency's fade: CutBand, or less for a dip so steep that over CutBand
    /// the frequency would image what the periodic transform brings round from the record's start.
    numerics::WorkArray<float> FadeRate;
    /// The phase shift of one time step, where the reach is 0 or above.
    numerics::WorkArray<float> ShiftReal, ShiftImaginary;
};

void SbPhaseShftMig::Tabulate(float half, Continuation& work) const
{
    const int length = static_cast<int>(m_frequencies.size());
    for (int k = 0; k < length; ++k) {
        const float omega = m_frequencies[static_cast<std::size_t>(k)];
        const float term = half / omega;
        const float x = 1 - term * term;
        work.Reach[k] = x;
        work.FadeRate[k] = 1 / std::max(std::min(CutBand, x * m_fadeRoom), 1e-6F);
        const float phase = x >= 0 ? -(std::sqrt(x) * (omega * m_interval)) : 0;
        work.ShiftReal[k] = std::cos(phase);
        work.ShiftImaginary[k] = std::sin(phase);
    }
}

// The phase shift of a time step depends on the velocity alone, so it is tabulated once for each run of
// equal velocities, and each step costs a complex product and a sum for each frequency.
void SbPhaseShftMig::Continue(float kx, std::span<const numerics::complex> series, Continuation& work,
                              std::span<numerics::complex> image) const
{
    const int count = static_cast<int>(series.size());
    const int length = static_cast<int>(m_frequencies.size());
    const std::span<numerics::complex> spectrum = work.Spectrum.span();
    for (int t = 0; t < length; ++t)
        spectrum[t] = t >= count ? numerics::complex() : t % 2 == 0 ? series[t] : -series[t];
    numerics::pfa_complex(1, spectrum);
    float* __restrict real = work.Real.span().data();
    float* __restrict imaginary = work.Imaginary.span().data();
    const float* __restrict reach = work.Reach.span().data();
    const float* __restrict fadeRate = work.FadeRate.span().data();
    const float* __restrict shiftReal = work.ShiftReal.span().data();
    const float* __restrict shiftImaginary = work.ShiftImaginary.span().data();
    float* __restrict fade = work.Fade.span().data();
    for (int k = 0; k < length; ++k) {
        real[k] = spectrum[k].real();
        imaginary[k] = spectrum[k].imag();
        fade[k] = 1;
    }

    const float last = m_cutTime;
    const float scale = 1 / static_cast<float>(length);
    float tau = 0;
    float tabulated = 0;
    for (int j = 0; j < count; ++j, tau += m_interval) {
        // Steep dips are cut progressively with time.
        const float ratio = last > 0 ? tau / last : 0;
        const float cut = ratio * ratio;
        const float velocity = m_velocity[static_cast<std::size_t>(j)];
        if (j == 0 || !(velocity == tabulated)) {
            Tabulate(velocity * 0.5F * kx, work);
            tabulated = velocity;
        }
        // The image sums the frequencies at their weights; then a frequency fades out as the cut passes its
        // reach, and does not come back where the reach grows with the velocity, and an evanescent one is
        // dropped at once. Selects that the compiler vectorises.
        float sumReal = 0, sumImaginary = 0;
        for (int k = 0; k < length; ++k) {
            const float weight = fade[k];
            sumReal += real[k] * weight;
            sumImaginary += imaginary[k] * weight;
            float fading = 1 - (cut - reach[k]) * fadeRate[k];
            fading = fading > 1 ? 1.0F : fading;
            fading = fading < weight ? fading : weight;
            fade[k] = reach[k] < 0 || fading < 0 ? 0.0F : fading;
        }
        image[static_cast<std::size_t>(j)] = numerics::complex(sumReal * scale, sumImaginary * scale);
        for (int k = 0; k < length; ++k) {
            const float a = real[k], b = imaginary[k];
            real[k] = a * shiftReal[k] - b * shiftImaginary[k];
            imaginary[k] = a * shiftImaginary[k] + b * shiftReal[k];
        }
    }
}

bool SbPhaseShftMig::ProcessRecord()
{
    const SeismicRecord& input = Input();
    // The velocities and the transform are set up on the dataset's axis.
    if (!OfOneDelay(*this, input, m_axis.Start))
        return false;
    const int traces = input.TraceCount();
    const int count = m_grid.Samples();
    const int width = ExtendedLength(traces, m_reach, TransformParity::Even);
    if (width == 0)
        return Refuse(ReachObjection(traces));
    const int wavenumbers = width / 2 + 1;
    const float step = 2 * std::numbers::pi_v<float> / (static_cast<float>(width) * m_traceSpacing);

    numerics::WorkArray<float, 2> rows(count, width);
    ShareWork(traces, [&](int first, int end) {
        std::vector<float> own;
        for (int i = first; i < end; ++i) {
            const std::span<const double> samples = input[i].Samples();
            own.resize(std::min(samples.size(), static_cast<std::size_t>(SamplesPerTrace())));
            const float weight = TraceWeight(i, traces);
            for (std::size_t j = 0; j < own.size(); ++j)
                own[j] = static_cast<float>(samples[j]) * weight;
            m_grid.ToGrid(own, rows[i]);
        }
    });

    numerics::WorkArray<numerics::complex, 2> spectra(count, wavenumbers);
    numerics::pfa_2d_r2c(1, numerics::Along::Columns, rows.view(), spectra.span());
    // Each wavenumber is continued on its own; the wavenumbers are shared among the job's threads.
    std::vector<float> wavenumber(static_cast<std::size_t>(wavenumbers));
    float kx = 0;
    for (float& value : wavenumber) {
        value = kx;
        kx += step;
    }
    const int length = static_cast<int>(m_frequencies.size());
    ShareWork(wavenumbers, [&](int first, int end) {
        Continuation work(length);
        numerics::WorkArray<numerics::complex> image(count);
        for (int k = first; k < end; ++k) {
            const std::span<numerics::complex> row(spectra[k].begin(), spectra[k].end());
            Continue(wavenumber[static_cast<std::size_t>(k)], row, work, image.span());
            std::ranges::copy(image.span(), row.begin());
        }
    });
    numerics::pfa_2d_c2r(-1, numerics::Along::Columns, spectra.span(), rows.view());

    const float scale = 1 / static_cast<float>(width);
    ShareWork(traces, [&](int first, int end) {
        std::vector<float> own;
        for (int i = first; i < end; ++i) {
            SeismicTrace& out = Output()[i];
            out.CopyHeader(input[i], true);
            const std::span<float> samples = rows[i];
            for (float& sample : samples)
                sample *= scale;
            own.resize(std::min(input[i].Samples().size(), static_cast<std::size_t>(SamplesPerTrace())));
            m_grid.FromGrid(samples, own);
            out.SetSamples(std::span<const float>(own));
        }
    });
    return true;
}
