/*
 * Migrates stacked lines and volumes in the frequency-wavenumber domain at a single velocity,
 * after stretching time where the velocity varies. InitializeJob settles spacing, highest
 * frequency and parameters; the first record's first trace then fixes velocities and stretch
 * tables for the whole job, and later records reuse them. Each record is loaded onto a grid from 0
 * ms, extended with zeros, transformed laterally, mapped one wavenumber column at a time,
 * transformed back and written on the traces' own axis. The lengths of all transforms follow from
 * the stretch and the highest velocity, so PrepareVelocity must succeed before either migration
 * runs. Worker threads share the prepared members and only read them.
 */
#include "steps/migration/SbStoltMigration.h"

#include "base/RecordBudget.h"
#include "numerics/Pfa.h"
#include "numerics/SincInterpolation.h"
#include "numerics/WorkArray.h"
#include "project/KajProject.h"
#include "project/SurveyDescriptionXml.h"
#include "steps/kit/PanelExtension.h"
#include "steps/kit/PortWarnings.h"
#include "steps/kit/SurveyBinGrid.h"
#include "steps/migration/MigrationChecks.h"
#include "voklib/containers/Fft.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <type_traits>
#include <utility>

// MultiThread is off and SharesRecordWork on because the parallel work lies inside a record: the
// migrations split their loops with ShareWork, while the velocity, the stretch and the line's work
// arrays stay in members from one record to the next.
const StepInfo SbStoltMigration::Info{
    .Code = 909,
    .Title = "Stolt Migration",
    .Help = "MigrationSteps.html#StoltMigration",
    .Summary = "Migrates stacked lines and volumes in time by Stolt's frequency-wavenumber method, at a "
               "constant velocity or that of a velocity card, stretched in time.",
    .MultiThread = false,
    .SharesRecordWork = true,
    .Details =
        "<p>Takes a stacked 2-D line as a record for each CMP line (sorted by CMP line and CMP location, a "
        "record at each change of CMP line), or a 3-D stack as one record. The traces of a line stand the "
        "dataset's CMP interval apart, which a geometry step (Geometry Definition, Simple Marine Geometry, "
        "UKOOA P1/90 Geometry Definition) sets to half the group interval; data that none has passed, such "
        "as a stack imported from SEG-Y, have none, and need <code>ItSpecifiesSpacing</code> with the "
        "distance in <code>TraceSpacing</code>. In a 3-D stack the locations stand the survey's "
        "<code>InlineBinSize</code> apart along the lines, unless <code>ItSpecifiesSpacing</code> gives "
        "<code>TraceSpacing</code>, and the lines its <code>CrosslineBinSize</code> apart; where the "
        "traces' midpoints lie at other spacings, the job warns, naming both.</p>\n"
        "<p>The velocities are <code>BackgroundVelocity</code>'s, or, with <code>UseAuxiliaryVelocity</code> "
        "(the last row below, as flow files hold it), those of the linked velocity card. The velocity "
        "function is that of the card at the first trace of the first record, and serves "
        "the whole job. A card gives RMS velocities in time whatever kind of velocity it holds, as its first "
        "line says: an RMS card (\"13 KAJ 3.0 RMS (Stacking) Velocity File\", such as the stacking velocities "
        "of the rest of a processing road) as it stands, and an interval or average card turned into RMS "
        "velocities; <code>VelocityScalar</code> scales them after that conversion. Where the velocity "
        "varies with time the traces are stretched onto a time axis on which its smallest velocity stands "
        "for all of them, each time t going to the time whose square is 2/v<sub>min</sub><sup>2</sup> times "
        "the integral of t v<sub>rms</sub>(t)<sup>2</sup>; they are migrated there at that velocity, and "
        "stretched back. The stretch holds a diffraction's curvature at its apex, so gentle dips migrate to "
        "their place; steep ones depend on <code>StretchFactor</code>, below.</p>\n"
        "<p>Before its transforms a record is extended with zero traces by the distance that the migration "
        "can move an event beyond its ends, and with zero samples by its own (stretched) length, so that "
        "what migrates beyond the line or before 0 ms leaves it rather than coming back at its other end or "
        "late. Below a W of 1 (a <code>StretchFactor</code> above 1) the migration reaches farther: an event "
        "at time t moves as early as (1 - 1/W) t, and its steepest dips as far across as the velocity over "
        "the root of W takes them, and the extensions grow with it. The output has the record's traces and "
        "samples.</p>\n"
        "<p>The tapers stand on the record's own traces and samples: <code>TraceTaperLength</code> weights "
        "its first and last traces and <code>TimeTaperLength</code> its last samples, which zero traces or "
        "samples added by hand would take in their place. <code>MaxMigFreq</code> cuts the spectrum "
        "sharply, so that a cut at a few hertz rings over the whole transform, whose length zero samples "
        "added by hand change. On the diffraction below (its apex at 800 ms in 2000 m/s under the middle "
        "of 201 traces 10 m apart, of 1.6 s at 4 ms, 25 Hz Ricker wavelets), a <code>TraceTaperLength</code> "
        "of 20 makes the output lie up to 0.075 of the padded line's largest output on the line's own traces "
        "and times off that of the line with 20 zero traces at each side, where no taper leaves less than "
        "0.0001; with a flat event of the "
        "same wavelet added at 1440 ms, a <code>TimeTaperLength</code> of 50 makes it lie up to 0.025 off "
        "that of the line with 200 ms of zeros after it, where no taper leaves less than 0.001, a figure "
        "that follows the flat event's place among the tapered samples, which are counted in samples; a "
        "<code>MaxMigFreq</code> of 5 Hz makes the diffraction's image lie up to 0.032 off that of the line "
        "with 800 ms of zeros after it, one of 20 Hz 0.0066 and the default of 90 Hz 0.0009. At 2 ms, for "
        "wavelets of 20 and 30 Hz and with the events 10 % later, the tapers' figures hold within 0.008 and "
        "the cuts' within 0.002.</p>\n"
        "<p><code>StretchFactor</code> is Stolt's stretch factor W, entered as 2 minus W: a value s other "
        "than 1 migrates with W = 2 - s. Gentle dips migrate at the velocity whatever the factor; the "
        "steepest migrate as at the velocity divided by the square root of W, so that below 1 steep dips "
        "are migrated at less than the velocity (the default 0.6, W = 1.4, at 0.85 of it) and above 1 at "
        "more. 1 is exact at a constant velocity, and the value to use unless steep dips are known to need "
        "another. A diffraction of 25 Hz Ricker wavelets of one height along its hyperbola, its apex at "
        "800 ms in 2000 m/s under the middle of 201 traces 10 m apart, of 1.6 s at 4 ms, focuses to an "
        "envelope that peaks at 9 times its input's height, and holds half of that over 3 traces, at 1; at "
        "6.4 times at 0.8 or 1.2; and at 5 times, over 5 traces, at 0.6 or 1.4. The image's own largest "
        "magnitude there is 8.6 times its input's height at 1, 6.1 and 5.1 times at 0.8 and 1.2, and 4.9 and "
        "4.3 times at 0.6 and 1.4. Its envelope's peaks hold within 6 % at 2 ms, for wavelets 20 % higher or "
        "lower, but at 1, where the focus follows the wavelet's frequency, about as its square root, and with "
        "the apex 10 % later, and the largest magnitudes, which the sampling of the focus's turned wavelet "
        "sets, within 10 %. At 1 the focus grows with the part of the hyperbola that the line holds "
        "(an envelope of 10.8 times and a largest magnitude of 10.3 times on 401 traces); at the other "
        "factors it hardly changes.</p>\n"
        "<p>In a velocity that rises with depth, v(z) = 1800 + 0.5 z m/s, given by an interval velocity "
        "card, on a line of 151 CMPs 12.5 m apart of 1 s at 4 ms, with 25 Hz Ricker planes that pass 500 "
        "m depth at the middle CMP and a point diffractor there, whose wavelet the line's traces carry "
        "turned by 45 degrees, each on a line of its own, measured by the input's wavelet, turned and "
        "shifted, that best fits the image within 10 ms of the vertical time of the reflector's point "
        "under the CMP, at the middle CMP, 8 and 16 CMPs before it and 8 after it (the diffractor's at "
        "the middle CMP): at 1 planes of 15 and 30 degrees migrate within 1.5 ms of their vertical times "
        "and 1 degree of zero phase, but one of 45 degrees lands 3 to 7 ms late, turned by up to 14 "
        "degrees, and the diffractor, whose steep flanks land late too, focuses turned by 46 degrees; at "
        "0.8 (W = 1.2) the planes of 15 to 45 degrees lie within 2 ms, those of 15 and 30 degrees within "
        "1 degree of zero phase and that of 45 turned by up to 4 degrees, and the diffractor is turned by "
        "5 degrees, and at 0.6 the 45-degree plane lands 6 to 7 ms early and the diffractor is turned by "
        "50 degrees. The times hold within 1.2 ms at 2 ms, for wavelets of 20 and 30 Hz and with the "
        "reflectors 10 % deeper in time, and so do, within 3 degrees, the turns of the planes of 15 and "
        "30 degrees and the diffractor's at 1; the other turns follow the wavelet and the depth (the "
        "diffractor's at 0.8 is 0.3 degrees for a wavelet of 20 Hz). Under a velocity that varies with "
        "time, 0.8 suits steep dips best.</p>\n" STEPBOARD_FROM_ZERO_TIMES_HTML,
    .SurveyReads = STEPBOARD_SURVEY_GRID_AGREEMENT_READS,
    .SpansPanel = true,
};

namespace {

/// Samples of this magnitude or more are taken for overflowed data.
constexpr double Overflow = 1e37;
/// The longest lateral and time axes that the transforms take.
constexpr int LongestLateral = 720720;
// Tested against the stretch's own sample count, before the zeros after the traces are added;
// TimeLength judges the extended length by itself.
constexpr int LongestStretched = 216216;

const QString BadSpacing = "\n ERROR: The input group interval is bad \n";

/// The positions of a CMP key over the dataset's range; an increment that is not set counts as 1.
struct GridAxis
{
    // The key's value at position 0.
    double First = 0;
    double Increment = 1;
    // Positions with both ends counted; 0 where the range gives no usable axis, which Migrate3D
    // refuses.
    int Count = 0;

    // Makes the axis from the key's smallest and largest values. Keys 100 to 110 with an increment
    // of 2 give floor(5 + 0.5) + 1 = 6 positions.
    static GridAxis Of(const DatasetDescription& data, TraceHeaderKey key, double increment)
    {
        const HeaderRange range = data.Ranges[key].OrZero();
        GridAxis axis{.First = range.Minimum, .Increment = increment > 0 ? increment : 1};
        // Halves round up here as they do in PositionOf, so the largest key has a place: keys 100
        // to 109 by 2 give floor(4.5 + 0.5) + 1 = 6 positions, and 109 goes to round(4.5) = 5, the
        // last of them.
        const double count = std::floor((range.Maximum - range.Minimum) / axis.Increment + 0.5) + 1;
        // The limits are tested on the double, since converting one that an int can't hold is
        // undefined. A count that is not a number fails the test too and gives 0.
        axis.Count = count >= 1 && count <= LongestLateral ? static_cast<int>(count) : 0;
        return axis;
    }
    // Takes a value between two positions to the nearer: with First 100 and Increment 2, 103 gives
    // round(1.5) = 2. The result stays a double and may lie off the axis, so a caller must test it
    // against 0 and Count before using it as an index.
    double PositionOf(double value) const { return std::round((value - First) / Increment); }
};

/// How many time samples a piece of the lateral transforms takes: a block wide enough for the transforms of
/// many sequences at once, small enough to stay in the cache across the traces.
constexpr int SamplesAPiece = 128;

/// Shares out a range as SbProcessingStep::ShareWork does.
using Sharing = std::function<bool(int count, const std::function<void(int, int)>& work, int grain)>;

/// Transforms a line across its traces, exponent `sign`: the traces (rows of samples) to their lateral
/// spectra (rows of wavenumbers, each of samples), or those spectra back to the traces, unscaled. Each piece
/// gathers a block of time samples of every row and transforms the block across the rows, as the transform
/// of the whole array does each of its columns.
template <class From, class To>
void TransformAcross(const Sharing& share, int sign, numerics::MatrixView<const From> from,
                     numerics::MatrixView<To> to)
{
    // Rows are traces on one side and wavenumbers on the other. For a line of 400 extended traces
    // the way forward reads 400 rows and writes 201, and the way back reads 201 and writes 400.
    const int sources = from.rows();
    const int targets = to.rows();
    share(
        to.columns(),
        [&](int first, int end) {
            const int block = end - first;
            // Both buffers belong to the piece, so that pieces can run at the same time. They hold
            // `block` samples of each row side by side, which lets the transform run down the
            // columns of a small array.
            std::vector<From> gathered(static_cast<std::size_t>(sources) * static_cast<std::size_t>(block));
            for (int i = 0; i < sources; ++i)
                std::copy_n(from[i].begin() + first, block, gathered.begin() + std::ptrdiff_t{i} * block);
            std::vector<To> transformed(static_cast<std::size_t>(targets) * static_cast<std::size_t>(block));
            // The element type picks the direction at compile time: real traces go to complex
            // spectra, complex spectra to real traces. With a plain `if`, both calls would have to
            // compile for both pairs of types.
            if constexpr (std::is_same_v<From, float>) {
                numerics::pfa_2d_r2c(sign, numerics::Along::Columns,
                                     numerics::matrix_view(std::as_const(gathered).data(), sources, block),
                                     transformed);
            } else {
                numerics::pfa_2d_c2r(sign, numerics::Along::Columns, gathered,
                                     numerics::matrix_view(transformed.data(), targets, block));
            }
            // A piece writes only the columns from `first` up to `end` of the target's rows.
            // Pieces therefore never touch the same element and need no lock.
            for (int k = 0; k < targets; ++k)
                std::copy_n(transformed.begin() + std::ptrdiff_t{k} * block, block, to[k].begin() + first);
        },
        SamplesAPiece);
}

} // namespace

// Ties the parameter names to the fields. The velocity row is checked only while no card is
// linked, and TraceSpacing only while it is used. The texts given to Needs describe limits whose
// tests stand in InitializeJob, PrepareVelocity and the migrations, so the two must be changed
// together.
void SbStoltMigration::Describe(ParameterTable& table)
{
    table
        .Add("BackgroundVelocity", BackgroundVelocity,
             "constant velocity, offset units per second, where UseAuxiliaryVelocity (the last row) links "
             "no card")
        .Above(0)
        .CheckedIf(!HasCard(VelocityPort), "without a linked velocity card")
        .Needs(
            "with VelocityScalar, a velocity at which the migration of a record reaches fewer traces beyond "
            "it than the transform takes");
    table
        .Add("StretchFactor", StretchFactor,
             "Stolt's stretch factor W, entered as 2 minus W: 1, exact at a constant velocity, migrates "
             "every dip at the velocity; below 1 steep dips migrate slower, above 1 faster")
        .Needs("below 2");
    table
        .Add("VelocityScalar", VelocityScalar,
             "factor on every velocity; 0 or below counts as 1, with a warning")
        .Needs(
            "a factor at which the highest velocity's migration of a record reaches fewer traces beyond it "
            "than the transform takes");
    table
        .Add("MaxMigFreq", MaxMigFreq,
             "highest frequency migrated, Hz, above which the output holds none; outside 0 to Nyquist the "
             "Nyquist, with a warning; 0 would migrate nothing")
        .NotZero();
    table
        .Add("TraceTaperLength", TraceTaperLength,
             "traces tapered at each end of a record; below 0 none, as 0")
        .Count();
    table
        .Add("TimeTaperLength", TimeTaperLength,
             "samples tapered at the end of each trace; below 0 none, as 0")
        .Count();
    table.Add("ItSpecifiesSpacing", ItSpecifiesSpacing, "take TraceSpacing, not the dataset's CMP interval");
    table.Add("TraceSpacing", TraceSpacing, "distance between adjacent traces")
        .Above(0)
        .CheckedIf(ItSpecifiesSpacing, "with ItSpecifiesSpacing on")
        .Otherwise(QString("The input group interval is bad: TraceSpacing, the distance between adjacent "
                           "traces that ItSpecifiesSpacing takes, must be above 0, not %1")
                       .arg(TraceSpacing));
    table.Add("RemuteFirstSample", RemuteFirstSample, "stored only");
    table.Add("UseConstantVelocity", UseConstantVelocity, "the dialog's choice; stored only");
    table.Add(
        "UseAuxiliaryVelocity", VelocityPort,
        "the velocities of the linked card, in place of BackgroundVelocity: RMS velocities, of whatever "
        "kind the card holds, an interval or average card converted");
}

// Decides in order: a step that is already an input is refused, a processing step is taken while
// the primary input is free, and whatever is left is taken only if its type code is that of the
// velocity port.
bool SbStoltMigration::CanConnect(const KajStep& other) const
{
    // The cast serves the lookup, which compares pointers to non-const steps; the other step is
    // not changed.
    if (GetInputSteps().contains(const_cast<KajStep*>(&other)))
        return false;
    if (other.IsProcessingStep() && !HasPrimaryInput())
        return true;
    return other.GetTypeCode() == VelocityPort.Code;
}

// A line must come sorted by CMP line, then by location or CMP, because Migrate2D takes the order
// of the traces as their place along the line. A volume passes in any order, since Migrate3D
// places its traces by their headers. `message` is written only on refusal.
bool SbStoltMigration::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    using enum TraceHeaderKey;
    if (m_threeD || (keys.Primary == CmpLine && (keys.Secondary == CmpLocation || keys.Secondary == Cmp)))
        return true;
    message =
        "CMP Stack step requires that the\nsort keys of the input data file must be set to:\n\n  Primary "
        "sort key - CMP Line\n  Secondary sort key - CMP Location\n  Create record at - Change in "
        "secondary";
    return false;
}

// Settles what can be known without a trace: the grid from 0 ms, the spacing, the highest
// frequency, the parameters brought into range and the card. Whatever depends on the velocity
// function waits for PrepareVelocity. Returning false ends the job before a record is read.
bool SbStoltMigration::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_gridAgreement.Begin(*this);
    // A velocity so small or so large that the extrapolation overflows leaves samples without a value.
    m_unheld.Start(*this, "%1 migrated samples overflowed, and were written as 0.");
    m_threeD = InputData().Dimension == 3;
    // From milliseconds to seconds: 4 ms becomes 0.004.
    m_interval = SampleInterval() / 1000;
    m_axis = TraceAxis::Of(InputData());
    m_grid = TimeZeroGrid(m_axis);
    // Cleared with the stretch, so that a further job on the same step takes its velocity anew
    // from its own first trace instead of keeping the last job's tables.
    m_prepared = false;
    m_stretch = {};

    // A volume's locations stand the survey's bins apart along its lines, as its lines do across them: the
    // dataset's CMP interval may be that of an earlier binning.
    const std::optional<BinGrid> surveyGrid =
        m_threeD ? SurveyBinGrid(Survey(), SurveyType::ThreeD) : std::optional<BinGrid>();
    // The spacing may carry a sign for its direction, but only its size matters here. 0 stands for
    // no survey grid, and sends a volume on to the dataset's CMP interval.
    const double surveyLocationSpacing = surveyGrid ? std::abs(surveyGrid->LocationSpacing) : 0;
    // The order of precedence is the user's spacing, then the survey's for a volume, then the
    // dataset's CMP interval.
    if (ItSpecifiesSpacing) {
        m_traceSpacing = TraceSpacing;
    } else if (surveyLocationSpacing > 0) {
        m_traceSpacing = static_cast<float>(surveyLocationSpacing);
    } else {
        // Written as a negation so that an interval that is not a number fails as well as 0 or a
        // negative one. The same form is used for the other limits below.
        if (!(InputData().CmpInterval > 0))
            return Fail(BadSpacing + SpacingRemedy());
        m_traceSpacing = InputData().CmpInterval;
    }
    // The mapping works with 2 less the factor, and takes the root of a sum that it scales: at 2 or more
    // every output sample would be infinite or not a number.
    if (StretchFactor >= 2)
        return Refuse(QString("StretchFactor must be below 2, not %1").arg(StretchFactor));
    // In Hz from an interval in milliseconds: at 4 ms, 1000 / 8 = 125 Hz.
    const double nyquist = 1000 / (2 * double{SampleInterval()});
    // Values that the migration reads in a way of its own are named once a job, with how it reads them.
    const auto readAs = [&](const QString& how) {
        if (!IsCopy())
            Console()->Warning(QString("%1: %2").arg(GetName(), how), false);
    };
    // The warnings come before the values are corrected below, because their texts quote what was
    // entered.
    if (TraceTaperLength < 0)
        readAs(QString("TraceTaperLength is %1, and no trace is tapered, as with 0").arg(TraceTaperLength));
    if (TimeTaperLength < 0)
        readAs(QString("TimeTaperLength is %1, and no sample is tapered, as with 0").arg(TimeTaperLength));
    if (!(VelocityScalar > 0))
        readAs(QString("VelocityScalar is %1, and the velocities are taken as they are, as with 1")
                   .arg(static_cast<double>(VelocityScalar)));
    if (!(MaxMigFreq >= 0 && MaxMigFreq <= nyquist)) {
        readAs(QString("MaxMigFreq is %1 Hz, outside 0 to the Nyquist frequency, and the migration takes "
                       "frequencies up to the Nyquist frequency, %2 Hz")
                   .arg(static_cast<double>(MaxMigFreq))
                   .arg(nyquist));
    }
    // The corrected values replace the entered ones in the fields themselves, so LoadTrace can
    // hand the taper lengths on without testing them.
    TimeTaperLength = std::max(TimeTaperLength, 0);
    TraceTaperLength = std::max(TraceTaperLength, 0);
    // Set to 1 here so that each later product with the scalar can be taken without a test.
    if (!(VelocityScalar > 0))
        VelocityScalar = 1;

    // MaxMigFreq keeps what was entered, and the migration reads m_fmax. At 4 ms an entry of 90
    // gives 90 Hz, and one of 200 gives the Nyquist frequency, 125 Hz.
    if (MaxMigFreq >= 0 && MaxMigFreq <= nyquist) {
        m_fmax = MaxMigFreq;
        Console()->Message(QString("\n User defined maximum frequency to migrate = %1\n").arg(MaxMigFreq));
    } else {
        m_fmax = static_cast<float>(nyquist);
        Console()->Message(QString("\n Maximum frequency to migrate re-calculate to = %1\n").arg(nyquist));
    }
    // Catches a TraceSpacing of 0 or below; the other two sources have been tested above.
    if (!(m_traceSpacing > 0))
        return Fail(BadSpacing);
    if (!m_grid.Fits())
        return Refuse(m_grid.FitFault());
    // PrepareVelocity takes the smallest and largest of one velocity for each grid sample, which
    // needs at least one sample.
    if (m_grid.Samples() == 0) {
        return Refuse(QString("the traces end before 0 ms (%1), and the migration images times from 0 ms")
                          .arg(m_axis.ReachText()));
    }
    Console()->Message(QString("\n Trace spacing = %1 \n").arg(m_traceSpacing));
    Console()->Message(QString("\n Trace taper = %1\n").arg(TraceTaperLength));

    WarnIfUnlinked(*this, VelocityPort);
    if (!m_card.Load(*this, VelocityPort))
        return false;
    // A card without functions would leave nothing to look up at the first trace.
    if (m_card && m_card->FunctionCount() == 0)
        return Refuse(QString("the %1 card holds no functions").arg(VelocityPort.Label));
    // A card's velocities are known at the first trace; the constant's now.
    if (!m_card) {
        // Set early because Padding, which ReachObjection calls, works from the highest velocity.
        // Asking for 0 traces tests one trace with its extension, the least that a record needs,
        // so a hopeless velocity is refused before any record is read. PrepareVelocity sets the
        // member again.
        m_vmax = BackgroundVelocity * VelocityScalar;
        if (const QString beyond = ReachObjection(0, m_traceSpacing); !beyond.isEmpty())
            return Refuse(beyond);
    }
    return true;
}

// The input record holds no traces when the job starts, so the velocity is taken at the first trace of the
// first record, and the stretch tables are built then for the whole job.
bool SbStoltMigration::PrepareVelocity(const SeismicTrace& first)
{
    // One velocity for each sample of the grid from 0 ms.
    const int count = m_grid.Samples();
    // Filled with the constant first, so that without a card the vector is already complete and
    // the scaling below serves both cases.
    std::vector<float> v(static_cast<std::size_t>(count), BackgroundVelocity);
    if (m_card) {
        Console()->Message("\n Input velocity function from cards will be used \n");
        // The location is looked up by the keys of a line or of a volume, and the function is
        // asked for as RMS velocities whatever kind the card holds, since the stretch is defined
        // by them.
        m_card->FunctionAtKeys(m_card->LocationOf(first, m_threeD ? 3 : 2),
                               {VelocityKind::Rms, SampleInterval()}, v);
    } else {
        Console()->Message("\n Constant velocity Stolt migration \n");
    }
    for (float& value : v)
        value *= VelocityScalar;
    // The lowest velocity becomes the one that the whole mapping runs at, and the highest sets how
    // far a record must be extended.
    const auto [lowest, highest] = std::ranges::minmax(v);
    m_vmin = lowest;
    m_vmax = highest;
    if (!(m_vmin > 0))
        return Refuse(
            m_card ? QString("the migration velocity must be above 0: the velocities of the linked card "
                             "at the first trace, times VelocityScalar %1, reach %2")
                         .arg(VelocityScalar)
                         .arg(m_vmin)
                   : QString("the migration velocity must be above 0: BackgroundVelocity times "
                             "VelocityScalar %1 is %2")
                         .arg(VelocityScalar)
                         .arg(m_vmin));
    // An exact comparison is enough: a constant has gone through the same product at each sample,
    // so its values are identical. A card whose function has one value at all times counts as
    // constant too.
    const bool varies = m_vmax != m_vmin;
    // The stretch is built with the highest frequency, so 0 Hz is refused here when the velocity
    // varies; a constant velocity passes.
    if (varies && !(m_fmax > 0))
        return Refuse(
            QString("a velocity that varies with time needs a maximum frequency to migrate above 0: "
                    "MaxMigFreq %1 gives %2 Hz")
                .arg(MaxMigFreq)
                .arg(m_fmax));

    // For a card this is the first test of the reach, because its highest velocity has only now
    // become known.
    if (const QString beyond = ReachObjection(0, m_traceSpacing); !beyond.isEmpty())
        return Refuse(beyond);

    // Needs the scaled velocities together with the lowest of them and m_fmax, so it must stay
    // behind the lines that set these.
    m_stretch = kaj::stoltStretch(m_vmin, m_fmax, v, m_interval);
    if (m_stretch.OutputCount > LongestStretched) {
        return Refuse(QString("the stretched traces would take %1 samples, more than %2")
                          .arg(m_stretch.OutputCount)
                          .arg(LongestStretched));
    }
    // Set last, so that a refusal above never leaves the step marked as ready with tables that
    // were not built.
    m_prepared = true;
    return true;
}

// Turns the entry into Stolt's W: 0.6 gives 1.4, and 1.5 gives 0.5. InitializeJob refuses entries
// of 2 and more, which keeps W above 0; Padding takes its root and TimeLength divides by it.
double SbStoltMigration::StretchW() const { return StretchFactor == 1 ? 1.0 : 2.0 - double{StretchFactor}; }

// The number of traces by which a record must be extended at a given spacing. At 2000 m/s a W of
// 0.5 counts with 2000 / 0.707, about 2828 m/s, while a W of 1.4 is held at 1 by the minimum and
// counts with 2000 m/s. m_vmax must be set before.
int SbStoltMigration::Padding(float spacing) const
{
    // Below a W of 1 the steepest dips migrate as at the velocity over the root of W, and reach as far.
    const double fastest = m_vmax / std::sqrt(std::min(1.0, StretchW()));
    // The reach is taken over the whole time from 0 ms to the grid's end, in seconds: 400 samples
    // at 4 ms make 1.6.
    return MigrationReach(fastest, m_grid.Samples() * double{m_interval}, spacing);
}

// Returns an empty text where the record and its extension fit the transform, so callers use it
// both as the test and as the message. 0 for `traces` means that the record is not known yet: the
// length is taken for one trace, and the text says "a trace".
QString SbStoltMigration::ReachObjection(int traces, float spacing) const
{
    const int pad = Padding(spacing);
    // ExtendedLength answers 0 where no transform is long enough. The parity must be the one that
    // the migrations ask for, or this test and theirs could disagree.
    if (ExtendedLength(std::max(traces, 1), pad, TransformParity::Even) != 0)
        return {};
    // Names the parameters that the velocity came from, so that the user knows which one to lower.
    const QString velocity =
        m_card ? QString("the highest velocity of the %1 card at the first trace times VelocityScalar %2, %3")
                     .arg(VelocityPort.Label)
                     .arg(static_cast<double>(VelocityScalar))
                     .arg(static_cast<double>(m_vmax))
               : QString("BackgroundVelocity %1 times VelocityScalar %2, %3")
                     .arg(static_cast<double>(BackgroundVelocity))
                     .arg(static_cast<double>(VelocityScalar))
                     .arg(static_cast<double>(m_vmax));
    const QString migrated = traces > 0 ? QString("%1 traces and their extension of %2").arg(traces).arg(pad)
                                        : QString("a trace and its extension of %1").arg(pad);
    return QString("%1 at a trace spacing of %2 that the migration reaches at %3, are more than the "
                   "transform takes, %4")
        .arg(migrated)
        .arg(static_cast<double>(spacing))
        .arg(velocity)
        .arg(LongestLateral);
}

// Words the size of a record for the budget's refusal. It gives the stretched sample count, which
// sets the memory needed and may differ from that of the input.
QString SbStoltMigration::PanelName(int traces, int pad) const
{
    return QString("%1 traces and the %2 beyond them that the migration reaches, over their %3 samples and "
                   "the zeros after them that take what StretchFactor %4 moves before 0 ms")
        .arg(traces)
        .arg(pad)
        .arg(m_stretch.OutputCount)
        .arg(static_cast<double>(StretchFactor));
}

// The length of the transform in time: the stretched samples and the zeros after them, or 0 where
// no transform takes it. With 400 stretched samples, a W of 1.4 adds 400 zeros, as the maximum
// holds the factor at 1, and a W of 0.25 adds (4 - 1) x 400 = 1200. PrepareVelocity must have run,
// since the count comes from the stretch.
int SbStoltMigration::TimeLength() const
{
    const int stretched = m_stretch.OutputCount;
    // The mapping at W moves an event at time t to times from (1 - 1/W) t to t: earlier by at most the
    // traces' time where W is 1 or more, and by 1/W - 1 times it below that (9 times at W 0.1). Zeros of
    // that length after the traces take what the periodic transform would bring back at their end from
    // before 0 ms.
    const double earlier = std::max(1.0, 1 / StretchW() - 1) * stretched;
    // Tested as a double before the conversion to int below, because a W close to 0 makes the
    // extension larger than an int holds.
    if (!(earlier < numerics::LongestPfaLength))
        return 0;
    // Rounded up, so that a fraction of a sample never leaves the zeros too short.
    return ExtendedLength(stretched, static_cast<int>(std::ceil(earlier)), TransformParity::Any);
}

// Fills one row with an input trace ready for the transforms: on the grid from 0 ms, tapered, and
// stretched where the velocity varies. Dead and overflowed traces give a row of zeros. It runs for
// several traces at once, so it must write nothing but its own row, which must hold the grid's
// samples and the stretched ones.
void SbStoltMigration::LoadTrace(int index, std::span<float> row) const
{
    const int count = m_grid.Samples();
    // The whole row is cleared, not just the trace's part, because callers reuse rows and the
    // zeros after the samples are the extension in time.
    std::ranges::fill(row, 0.0F);
    const SeismicTrace& trace = Input()[index];
    // The dead trace takes part as zeros and keeps its place on the line, so that its neighbours
    // don't move together.
    if (trace.IsDead())
        return;
    // Sized by the dataset and zeroed, so that a shorter trace ends in zeros and a longer one is
    // cut in the copy below.
    std::vector<double> samples(static_cast<std::size_t>(SamplesPerTrace()));
    const std::span<const double> own = trace.Samples();
    std::copy_n(own.begin(), std::min<std::size_t>(own.size(), samples.size()), samples.begin());
    // The projection compares magnitudes but returns the sample with its sign, which is why the
    // test below takes the magnitude again.
    const double largest = std::ranges::max(samples, {}, [](double value) { return std::abs(value); });
    // One sample of -2e37 is enough to leave the whole trace at zero; the lateral transform would
    // otherwise spread it over all the traces of the record. The test stands before the conversion
    // to float, whose range ends near 3.4e38.
    if (!(std::abs(largest) < Overflow))
        return;
    std::vector<float> single(samples.size());
    std::ranges::transform(samples, single.begin(), [](double value) { return static_cast<float>(value); });

    // Limits the grid and the tapers to the record's own samples. Over the whole row, the taper in
    // time would fall on the zeros of the extension and miss the end of the data.
    const std::span<float> samplesOfRow = row.first(static_cast<std::size_t>(count));
    m_grid.ToGrid(single, samplesOfRow);
    // Tapered before the stretch, because the taper's length counts samples of the trace; the same
    // number of stretched samples would span another time.
    kaj::traceEdgeTaper(TraceTaperLength, TimeTaperLength, Input().TraceCount(), index, samplesOfRow);
    if (!m_stretch.IsConstant()) {
        // The interpolation reads from a copy because it writes into the same row. The row is
        // cleared again between the two, so that no unstretched sample stays behind where the
        // stretched trace is the shorter one.
        const std::vector<float> original(samplesOfRow.begin(), samplesOfRow.end());
        std::ranges::fill(row, 0.0F);
        numerics::sinc8_interp_real({.Samples = original, .Interval = m_interval, .FirstPosition = 0},
                                    m_stretch.InputTimes,
                                    row.first(static_cast<std::size_t>(m_stretch.OutputCount)));
    }
}

// Undoes LoadTrace's changes of axis for a migrated row: from stretched time back to the grid,
// then to the input trace's own times. It too runs for several traces at once, each call writing
// the output trace of its own index.
void SbStoltMigration::WriteTrace(int index, std::span<const float> migrated)
{
    const int count = m_grid.Samples();
    // Reads as many samples as the grid has, even where the stretched trace has fewer. The
    // callers' rows must therefore be as long as the larger of the two counts.
    std::vector<float> samples(migrated.begin(), migrated.begin() + count);
    if (!m_stretch.IsConstant()) {
        // Reads no farther than the stretched trace, so that the zeros added in time stay out, and
        // replaces all the samples copied above with those at the stretched times of the grid's
        // samples.
        numerics::sinc8_interp_real(
            {.Samples = migrated.first(static_cast<std::size_t>(m_stretch.OutputCount)),
             .Interval = m_stretch.StretchedInterval,
             .FirstPosition = 0},
            m_stretch.StretchedTimes, samples);
    }
    SeismicTrace& out = Output()[index];
    const SeismicTrace& in = Input()[index];
    out.CopyHeader(in, true);
    // The output gets no more samples than the input trace held or the dataset allows.
    std::vector<float> own(std::min(in.Samples().size(), static_cast<std::size_t>(SamplesPerTrace())));
    m_grid.FromGrid(samples, own);
    out.SetSamples(std::span<const float>(own));
    // Done last, on the samples as the output holds them, so that an overflow from any of the
    // steps before is caught and counted.
    m_unheld.Replace(out.Samples());
}

// Checks the record's start time, prepares the velocity if no earlier record has, and hands over
// to the line or the volume migration. The order matters: the stretch is built on the dataset's
// axis, and both migrations size their transforms by it.
bool SbStoltMigration::ProcessRecord()
{
    // The stretch and the transforms are set up on the dataset's axis.
    if (!OfOneDelay(*this, Input(), m_axis.Start))
        return false;
    // The first trace of the first record decides for the whole job; later records skip this, even
    // where the card has other velocities at their places.
    if (!m_prepared && !PrepareVelocity(Input()[0]))
        return false;
    if (m_threeD && !m_gridAgreement.Check(*this, [this] { return WaitForTurn(); }))
        return false;
    return m_threeD ? Migrate3D() : Migrate2D();
}

// Migrates one line: load and extend the traces, transform them across to wavenumbers, map each
// wavenumber's column, transform back, scale and write. All refusals come before the work arrays
// are made.
bool SbStoltMigration::Migrate2D()
{
    Console()->Message("\n 2D F-k (Stolt) Migration \n");
    const int traces = Input().TraceCount();
    const int count = m_grid.Samples();
    const int stretched = TimeLength();
    if (stretched == 0)
        return Refuse("the traces and their extension in time are more than the transform takes");
    // The transforms in time need `stretched` samples, but LoadTrace and WriteTrace also use the
    // row for the grid's `count` samples, so the rows take the larger number.
    const int longest = std::max(stretched, count);
    const int pad = Padding(m_traceSpacing);
    // Must be even, since the spectrum is kept as width / 2 + 1 wavenumbers and turned back into
    // `width` traces.
    const int width = ExtendedLength(traces, pad, TransformParity::Even);
    if (width == 0)
        return Refuse(ReachObjection(traces, m_traceSpacing));
    if (const QString beyond = RecordBeyondBudget(width, longest, PanelName(traces, pad)); !beyond.isEmpty())
        return Refuse(beyond);
    // The traces are real, so the negative wavenumbers mirror the positive ones and need no
    // columns: 400 extended traces give 201, from 0 to the lateral Nyquist.
    const int wavenumbers = width / 2 + 1;
    // Radians per unit of distance over the extended width: 400 traces 10 m apart give 2π / 4000,
    // about 0.00157.
    const auto step = static_cast<float>(2 * std::numbers::pi / (static_cast<float>(width) * m_traceSpacing));

    // The traces, the wavenumber columns and the traces again are shared among the job's threads; the
    // extension's rows are zeroed there too.
    if (m_lineRows.columns() != longest || m_lineRows.rows() != width) {
        // The arrays are kept between records and made again only when the size changes. The
        // spectra need no test of their own, as both their dimensions follow from those of the
        // rows. The constructor takes the samples of a row first, then the number of rows.
        m_lineRows = numerics::WorkArray<float, 2>(longest, width);
        m_lineSpectra = numerics::WorkArray<numerics::complex, 2>(longest, wavenumbers);
    }
    numerics::WorkArray<float, 2>& rows = m_lineRows;
    numerics::WorkArray<numerics::complex, 2>& spectra = m_lineSpectra;
    ShareWork(
        width,
        [&](int first, int end) {
            for (int i = first; i < end; ++i) {
                // The rows beyond the traces must be cleared for each record, because the kept
                // arrays still hold the last one's migrated samples there.
                if (i < traces)
                    LoadTrace(i, rows[i]);
                else
                    std::ranges::fill(rows[i], 0.0F);
            }
        },
        PieceOf(width));

    // The transforms across the traces, too, are shared out, a block of time samples a piece.
    const Sharing share = [this](int n, const std::function<void(int, int)>& work, int grain) {
        return ShareWork(n, work, grain);
    };
    // Sign -1 here and 1 on the way back make a pair that returns the traces multiplied by
    // `width`, which the scale below takes out.
    TransformAcross(share, -1, std::as_const(rows).view(), spectra.view());
    // Entry 0 stays at the zero wavenumber, and the others are built up from it by adding the
    // step.
    std::vector<float> wavenumber(static_cast<std::size_t>(wavenumbers));
    for (std::size_t k = 1; k < wavenumber.size(); ++k)
        wavenumber[k] = wavenumber[k - 1] + step;
    // The zero wavenumber too: its mapping leaves every frequency where it is, but keeps, as at every other
    // wavenumber, only those up to the highest that the migration takes.
    ShareWork(
        wavenumbers,
        [&](int first, int end) {
            // One for each piece, as the mapping works in it and threads can't share it. It takes
            // the stretched interval, because the samples of a column stand on the stretched axis.
            kaj::StoltColumnWork work(stretched, m_stretch.StretchedInterval);
            for (int k = first; k < end; ++k) {
                // The spectra's rows may be longer than the transform in time, so the column is
                // cut to the length that `work` was made for.
                const auto column = std::span<numerics::complex>(spectra[k].begin(), spectra[k].end())
                                        .first(static_cast<std::size_t>(stretched));
                // Maps the column in place at the lowest velocity, which the stretch has made
                // valid for all times. It takes StretchFactor as entered, not W.
                kaj::stoltMigrateColumn(work, wavenumber[static_cast<std::size_t>(k)], m_vmin, StretchFactor,
                                        m_fmax, column, column);
            }
        },
        PieceOf(wavenumbers));
    TransformAcross(share, 1, std::as_const(spectra).view(), rows.view());

    // Takes out only the gain of the pair of transforms across the traces.
    const auto scale = static_cast<float>(1.0 / width);
    ShareWork(
        traces,
        [&](int first, int end) {
            for (int i = first; i < end; ++i) {
                for (float& sample : rows[i])
                    sample *= scale;
                // Only the record's own traces are written. The rows of the extension, with
                // whatever migrated beyond the line, are dropped.
                WriteTrace(i, rows[i]);
            }
        },
        PieceOf(traces));
    return true;
}

// The spacings that the volume migrates at, against those of the grid that its midpoints fit.
void SbStoltMigration::JudgeSpacing(float lineSpacing)
{
    // Without a fitted grid there is nothing to compare with, and the volume migrates unjudged.
    const std::optional<MidpointBinSizes> fitted = MidpointBinSizesOf(Survey(), Input());
    if (!fitted)
        return;
    // Allows 2 % of the fitted spacing: against a fit of 25 m, anything from 24.5 to 25.5 m
    // passes.
    const auto differs = [](double used, double fit) { return std::abs(used - fit) > 0.02 * fit; };
    if (!differs(m_traceSpacing, fitted->Along) && !differs(lineSpacing, fitted->Across))
        return;
    // The job goes on with the spacings it has; the warning only names them. The fitted values are
    // rounded to a tenth, so 12.34 shows as 12.3.
    WarnOnce(QString("%1: the volume is migrated with its traces %2 m apart along the lines (%3) and %4 m "
                     "across them (the survey's CrosslineBinSize), but their midpoints lie %5 m apart along "
                     "the lines and %6 m across them, and the image is placed and focused wrongly. Give the "
                     "spacing that the midpoints hold.")
                 .arg(GetInfo().Title)
                 .arg(static_cast<double>(m_traceSpacing))
                 .arg(ItSpecifiesSpacing ? "TraceSpacing" : "the survey's InlineBinSize")
                 .arg(static_cast<double>(lineSpacing))
                 .arg(std::round(fitted->Along * 10) / 10)
                 .arg(std::round(fitted->Across * 10) / 10));
}

// Aims at about eight pieces for each thread, so that threads with lighter pieces can take more:
// 400 rows on 4 threads give 400 / 32 = 12 rows a piece. The maximum keeps a small count from
// giving a piece of 0.
int SbStoltMigration::PieceOf(int count) const { return std::max(1, count / (8 * WorkThreads())); }

// The volume's traces go onto the grid of its CMP lines and locations, with zeros where the grid has no
// trace, and each (kx, ky) column is mapped at the length of its wavenumber vector.
bool SbStoltMigration::Migrate3D()
{
    Console()->Message("\n 3D F-kk (Stolt) Migration \n");
    // The grid covers the whole dataset while the cube is filled from one record, so a volume
    // split into several would be migrated as fragments among zeros.
    if (InputData().Records != 1)
        return Fail(
            QString("\n %1: Input seismic is not correctly sorted. Only 1 record allowed \n the dataset "
                    "is read as %2 records; a 3-D stack migrates as one record: read the whole cube "
                    "as one record (RecordKey 5, a record with the last trace).\n")
                .arg(GetInfo().Title)
                .arg(InputData().Records));

    const DatasetDescription& data = InputData();
    const std::optional<BinGrid> grid = SurveyBinGrid(Survey(), SurveyType::ThreeD);
    // Left at 0 without a survey grid, so that one test refuses both that and a spacing of 0.
    const float lineSpacing = grid ? static_cast<float>(std::abs(grid->LineSpacing)) : 0;
    if (!(lineSpacing > 0)) {
        const SurveyRecord survey = Survey();
        return Refuse(
            "the survey has no line spacing. " +
            SurveyParameterFault(UnassignedOrNotPositive({{"InlineBinSize", survey.InlineBinSize},
                                                          {"CrosslineBinSize", survey.CrosslineBinSize}}))
                .chopped(1));
    }
    const GridAxis lineAxis = GridAxis::Of(data, TraceHeaderKey::CmpLine, data.Grid.LineIncrement);
    const GridAxis locationAxis =
        GridAxis::Of(data, TraceHeaderKey::CmpLocation, data.Grid.LocationIncrement);
    const int lines = lineAxis.Count, locations = locationAxis.Count;
    // A count of 0 is how GridAxis::Of reports a range that it can't use.
    if (lines < 1 || locations < 1 || lines > LongestLateral || locations > LongestLateral)
        return Refuse("the dataset's CMP lines and locations form no grid");
    JudgeSpacing(lineSpacing);
    // Each direction has its own extension, because the same distance takes fewer traces at a
    // wider spacing: 1000 m are 80 locations at 12.5 m but 40 lines at 25 m.
    const int padLocations = Padding(m_traceSpacing);
    const int padLines = Padding(lineSpacing);
    const int columns = ExtendedLength(locations, padLocations, TransformParity::Even);
    const int rows = ExtendedLength(lines, padLines, TransformParity::Even);
    if (columns == 0)
        return Refuse(ReachObjection(locations, m_traceSpacing));
    if (rows == 0)
        return Refuse(ReachObjection(lines, lineSpacing));

    const int traces = Input().TraceCount();
    const int count = m_grid.Samples();
    const int stretched = TimeLength();
    if (stretched == 0)
        return Refuse("the traces and their extension in time are more than the transform takes");
    const int longest = std::max(stretched, count);
    // The product is taken in 64 bits, as the rows and columns of a large grid can together exceed
    // an int. The test comes before the cube is allocated.
    if (const QString beyond =
            RecordBeyondBudget(qint64{rows} * columns, stretched,
                               PanelName(lines * locations, std::max(padLines, padLocations)));
        !beyond.isEmpty())
        return Refuse(beyond);

    // One plane of the lines and locations for each stretched sample.
    const std::size_t planeSize = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    // Sample j of a cell lies at j * planeSize + cell. The vector starts at zero, so empty cells
    // and the extension need no writing.
    std::vector<std::complex<float>> cube(planeSize * static_cast<std::size_t>(stretched));
    // Remembers where each trace was put, for the way out. planeSize, one past the last cell,
    // marks a trace that has not been placed; the loop below replaces it or refuses the job.
    std::vector<std::size_t> cells(static_cast<std::size_t>(traces), planeSize);
    std::vector<float> row(static_cast<std::size_t>(longest));
    // Where two traces fall on one cell, the later replaces the earlier in the cube, and both
    // output traces receive that cell's migrated samples.
    for (int i = 0; i < traces; ++i) {
        const TraceHeaderValues& header = Input()[i].Header;
        const double line = lineAxis.PositionOf(header.CmpLine);
        const double location = locationAxis.PositionOf(header.CmpLocation);
        // Tested on the doubles before they become indices, and against the grid's own size, so
        // that no trace can land in the extension.
        if (!(line >= 0 && line < lines && location >= 0 && location < locations)) {
            return Refuse(QString("a trace of CMP line %1 and location %2 lies off the dataset's grid")
                              .arg(header.CmpLine)
                              .arg(header.CmpLocation));
        }
        const std::size_t cell = static_cast<std::size_t>(line) * static_cast<std::size_t>(columns) +
                                 static_cast<std::size_t>(location);
        cells[static_cast<std::size_t>(i)] = cell;
        LoadTrace(i, row);
        for (int j = 0; j < stretched; ++j)
            cube[static_cast<std::size_t>(j) * planeSize + cell] = row[static_cast<std::size_t>(j)];
    }

    // The planes, the (kx, ky) columns and the output traces are shared among the job's threads, each
    // piece with a plane or a column of its own to work in.
    const auto transformPlanes = [&](int sign) {
        // A plane is contiguous in the cube, so a piece copies it out, transforms it and copies it
        // back. Pieces work on different planes and never write to the same cells.
        ShareWork(stretched, [&](int firstPlane, int endPlane) {
            KAJmat<std::complex<float>> plane(rows, columns);
            for (int j = firstPlane; j < endPlane; ++j) {
                const auto first =
                    cube.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(j) * planeSize);
                std::copy_n(first, planeSize, plane.begin());
                kaj::fft2(plane, sign, kaj::BothDimensions);
                std::copy_n(plane.begin(), planeSize, first);
            }
        });
    };
    transformPlanes(-1);

    // Both steps are taken over the extended lengths, since these are the periods of the
    // transforms.
    const double stepX = 2 * std::numbers::pi / (double{m_traceSpacing} * columns);
    const double stepY = 2 * std::numbers::pi / (double{lineSpacing} * rows);
    ShareWork(rows, [&](int firstRow, int endRow) {
        kaj::StoltColumnWork work(stretched, m_stretch.StretchedInterval);
        // The samples of one cell lie a whole plane apart in the cube, so they are gathered here
        // for the mapping and put back afterwards.
        numerics::WorkArray<numerics::complex> column(stretched);
        for (int r = firstRow; r < endRow; ++r) {
            // Indices past the middle stand for negative wavenumbers, and only the size matters
            // for the vector's length: of 8 rows, row 6 is 2 steps from zero and row 4 is 4.
            const double ky = stepY * std::min(r, rows - r);
            for (int c = 0; c < columns; ++c) {
                const double kx = stepX * std::min(c, columns - c);
                const std::size_t cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
                                         static_cast<std::size_t>(c);
                for (int j = 0; j < stretched; ++j)
                    column[j] = cube[static_cast<std::size_t>(j) * planeSize + cell];
                // The mapping depends on the length of the wavenumber vector alone, so a volume
                // uses the same routine as a line: kx 0.03 and ky 0.04 are migrated as 0.05.
                kaj::stoltMigrateColumn(work, static_cast<float>(std::hypot(kx, ky)), m_vmin, StretchFactor,
                                        m_fmax, column.span(), column.span());
                for (int j = 0; j < stretched; ++j)
                    cube[static_cast<std::size_t>(j) * planeSize + cell] = column[j];
            }
        }
    });
    transformPlanes(1);

    ShareWork(traces, [&](int first, int end) {
        // Long enough for WriteTrace, which reads the grid's samples even where the cube holds
        // fewer planes.
        numerics::WorkArray<float> migrated(longest);
        for (int i = first; i < end; ++i) {
            // Brings the image back to the trace that was loaded from this cell. Cells without an
            // input trace were migrated too but are not written.
            const std::size_t cell = cells[static_cast<std::size_t>(i)];
            for (int j = 0; j < stretched; ++j)
                migrated[j] = cube[static_cast<std::size_t>(j) * planeSize + cell].real();
            WriteTrace(i, migrated.span());
        }
    });
    return true;
}
