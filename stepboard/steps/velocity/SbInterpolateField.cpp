/*
 * Lays a regular grid over the CMP range of the input, samples every function of the card on one
 * common time axis, and interpolates between the functions to give a trace for each grid node.
 * InitializeJob does the set-up once, and its results stay in members that ProcessRecord works
 * from. A record chooses its part of the grid by its number, not by the traces it holds, which
 * serve only as a source of headers. SamplingFor is shared by the job and DescribeGiven, so the
 * sampling described for the output agrees with the one produced.
 */
#include "steps/velocity/SbInterpolateField.h"

#include "engine/ParameterTable.h"
#include "project/KajProject.h"
#include "steps/kit/StackedOutput.h"

#include <cmath>

const StepInfo SbInterpolateField::Info{
    .Code = 2020,
    .Title = "Interpolate Field",
    .Help = "VelocitiesSteps.html#InterpolateField",
    .Summary = "Interpolates a card of velocity, eta or gamma functions onto the CMP grid of the data.",
};

void SbInterpolateField::Describe(ParameterTable& table)
{
    Cards.Describe(table);
    table.Add("RMSVel", RMSVel, "output RMS velocities");
    table.Add("IntervalVel", IntervalVel, "output interval velocities");
    table.Add("AverageVel", AverageVel, "output average velocities");
    table.Add("SetSampling", SetSampling, "sample as the two values below; else as the input");
    // The default of 0 would fail this limit, so it is checked only when the value is used.
    table.Add("SpecifiedSampling", SpecifiedSampling, "output sample interval, ms")
        .Above(0)
        .CheckedIf(SetSampling, "with SetSampling on");
    // The limit is the other parameter, given by name. A last time no smaller than the interval
    // means at least two samples, at 0 and at one interval.
    table.Add("SpecifiedDepth", SpecifiedDepth, "last time of the output, ms")
        .AtLeast("SpecifiedSampling")
        .CheckedIf(SetSampling, "with SetSampling on");
    table.Add("LinearInterpolation", LinearInterpolation,
              "no effect: functions are sampled as the card says");
    table.Add("QuadraticInterpolation", QuadraticInterpolation, "no effect");
    table.Add("ApplyVerticalSmoothing", ApplyVerticalSmoothing,
              "smooth interval velocities with a moving average before they are interpolated");
    table.Add("SmoothingLength", SmoothingLength, "length of the moving average, ms")
        .Above(0)
        .CheckedIf(ApplyVerticalSmoothing && Cards.IsVelocityChosen(),
                   "with ApplyVerticalSmoothing on, for velocities");
}

void SbInterpolateField::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    Cards.AppendFileNames(*this, parameters);
}

bool SbInterpolateField::CanConnect(const KajStep& other) const { return Cards.CanConnect(*this, other); }

bool SbInterpolateField::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (InputData().Dimension == 0)
        return Fail("Input data is dimensionless. Correct and re-submit");
    // The order matters: SampleCard divides by the interval that ChooseSampling sets and hands the
    // axes from LayOutGrid to the triangulation. The chain stops at the first failure.
    if (!CheckGroups() || !LayOutGrid() || !ChooseSampling() || !SampleCard())
        return false;
    DescribeField();
    SetOutputRule(OutputRule::Shaped);
    // A record without traces still owns a share of the grid's lines. Were it skipped, those lines
    // would be missing from the field.
    ProcessEmptyRecords();
    return true;
}

bool SbInterpolateField::CheckGroups()
{
    const DataSortKeys& keys = InputData().SortKeys;
    // The order must match RangeLimits, which is read with the same index.
    const std::pair<TraceHeaderKey, const char*> levels[] = {{keys.Primary, "Primary"},
                                                             {keys.Secondary, "Secondary"},
                                                             {keys.Tertiary, "Tertiary"},
                                                             {keys.Quaternary, "Quaternary"}};
    for (int level = 0; level < std::ssize(levels); ++level) {
        const auto& [key, name] = levels[level];
        // The first unused key ends the list, but the primary level is checked even when its key
        // is None.
        if (level > 0 && key == TraceHeaderKey::None)
            break;
        if (InputData().RangeLimits[level].GroupSize != 1)
            return Fail(
                QString("The %1 sort  group size must equal 1.  Please correct and resubmit.").arg(name));
    }
    return true;
}

// Each record of the input, however many there are, takes the same number of grid lines.
bool SbInterpolateField::LayOutGrid()
{
    // At least 1, since the lines are divided by this number below.
    const int records = std::max(InputData().NumberOfRecords(), 1);
    const auto countOf = [](const HeaderRange& range, float step) {
        // Both ends count, hence 1, and the other 0.5 rounds to the nearest node: 100 to 200 in
        // steps of 25 gives 5.5, cut to 5. A reversed range comes out below 1 and is refused by
        // the callers' tests. The clamp keeps the value within the range of an int.
        return numerics::truncate_to(std::clamp((range.Maximum - range.Minimum) / step + 1.5, -1.0, 1e7));
    };
    m_isArea = Project()->SurveyDimension == SurveyType::ThreeD;
    // An indexed dataset knows the extent of a key only when its index keeps the key.
    for (const TraceHeaderKey key :
         {TraceHeaderKey::CmpLine, m_isArea ? TraceHeaderKey::CmpLocation : TraceHeaderKey::Cmp}) {
        if (!InputData().HeaderKeys.Contains(key))
            return Refuse(QString("the input does not say where its %1 values lie; index its dataset by them")
                              .arg(TraceHeaderKeyName(key)));
    }
    if (!m_isArea) {
        const HeaderRange& cmps = InputData().Ranges[TraceHeaderKey::Cmp];
        m_locations = {static_cast<float>(cmps.Minimum), 1, countOf(cmps, 1)};
        // A 2-D field has a single line, numbered with the lowest CmpLine of the input.
        m_lines = {static_cast<float>(InputData().Ranges[TraceHeaderKey::CmpLine].Minimum), 1, 1};
        m_linesPerRecord = 1;
        return m_locations.Count >= 1 ||
               Fail(QString("The number of Cmp Locations read from the data (%1) is invalid for 2D data.  "
                            "Correct and resubmit.")
                        .arg(m_locations.Count));
    }

    // Increments that no 3-D grid has are taken as 1.
    const auto usable = [](float step) { return step >= 0.25F && step <= 8 ? step : 1.0F; };
    const HeaderRange& locations = InputData().Ranges[TraceHeaderKey::CmpLocation];
    const HeaderRange& lines = InputData().Ranges[TraceHeaderKey::CmpLine];
    // A step of 0 or 12.5 becomes 1 here, while 0.25 and 8 are kept. This also keeps countOf from
    // dividing by zero.
    const float locationStep = usable(InputData().Grid.LocationIncrement);
    const float lineStep = usable(static_cast<float>(InputData().Grid.LineIncrement));
    m_locations = {static_cast<float>(locations.Minimum), locationStep, countOf(locations, locationStep)};
    m_lines = {static_cast<float>(lines.Minimum), lineStep, countOf(lines, lineStep)};
    if (m_lines.Count < 1)
        return Fail(
            QString("The number of Cmp Lines read from the data (%1) is invalid for 3D data.  Correct "
                    "and resubmit.")
                .arg(m_lines.Count));
    if (m_locations.Count < 1)
        return Fail(QString("The number of Cmp Locations read from the data (%1) is invalid for 3D data.  "
                            "Correct and resubmit.")
                        .arg(m_locations.Count));
    // Division rounded up, so that the records together cover every line: 10 lines over 4 records
    // gives 9 / 4 + 1 = 3, and the records take 3, 3, 3 and 1.
    m_linesPerRecord = (m_lines.Count - 1) / records + 1;
    // Multiplied as doubles, because each count can reach 1e7 and their product would overflow an
    // int before it could be tested.
    return numerics::fits_integer(static_cast<double>(m_locations.Count) * m_linesPerRecord) ||
           Refuse("the grid has too many locations for one record");
}

// The field's samples: those of the input, or SpecifiedSampling down to SpecifiedDepth; none where that
// would be too many.
std::optional<std::pair<float, int>> SbInterpolateField::SamplingFor(const DatasetDescription& input) const
{
    if (!SetSampling)
        return std::pair(input.SampleInterval, input.SamplesPerTrace);
    // The extra 1 is the sample at time 0: 3000 ms at 4 ms gives 751. A last time between samples
    // is cut back, so 10 ms at 4 ms gives 3 samples, at 0, 4 and 8.
    const float count = SpecifiedDepth / SpecifiedSampling + 1;
    // Written as a negation so that NaN, as from 0 / 0, is refused too; a plain count > 1e6F would
    // let it through.
    if (!(count <= 1e6F))
        return std::nullopt;
    return std::pair(SpecifiedSampling, numerics::truncate_to(count));
}

bool SbInterpolateField::ChooseSampling()
{
    const std::optional<std::pair<float, int>> sampling = SamplingFor(InputData());
    if (!sampling)
        return Refuse("SpecifiedDepth gives too many samples");
    std::tie(m_interval, m_sampleCount) = *sampling;
    return true;
}

bool SbInterpolateField::SampleCard()
{
    const bool smooths = ApplyVerticalSmoothing && Cards.IsVelocityChosen();
    const auto prepare = [&](VelocityFunction& card) {
        // The card takes the length in samples of the output, rounded up: 50 ms at 4 ms is 12.5,
        // so 13. Any length above 0 therefore gives at least one sample.
        if (smooths)
            card.SetSmoothingLength(static_cast<int>(std::ceil(SmoothingLength / m_interval)));
        return true;
    };
    // CheckLinked must come first, as the chosen card is dereferenced only once it has passed.
    if (!Cards.CheckLinked(*this, "A card format parameter file must be specified") ||
        !m_card.Load(*this, *Cards.Chosen(), {.NoFile = Cards.NoFile(), .Prepare = prepare}))
        return false;
    if (m_card->FunctionCount() == 0)
        return Refuse(QString("the %1 card holds no functions").arg(Cards.Chosen()->Label));
    // The triangulation needs its vertices before the coefficients can be computed below.
    if (!m_card->SetGridVertices(*Project(), m_grid))
        return Fail("\n Survey geometry not correctly set for 2D or 3D.\n");

    // Eta and gamma come as they are, whatever kind is asked for.
    const VelocityKind kind = RMSVel        ? VelocityKind::Rms
                              : IntervalVel ? VelocityKind::Interval
                              : AverageVel  ? VelocityKind::Average
                                            : VelocityKind::Rms;
    // If more than one flag is set, RMS wins over interval, and interval over average; with none
    // set the kind is RMS.
    m_card->SampleFunctions({kind, m_interval}, m_sampleCount, m_functions);
    // Computed here once for the whole grid. Later calls pass only the sampled functions and, for
    // an area, a line index, so that index must count along the same axis as m_lines.
    if (m_isArea)
        m_grid.velocityCoefficients2(m_locations.First, m_locations.Step, m_locations.Count, m_lines.First,
                                     m_lines.Step, m_lines.Count);
    else
        m_grid.velocityCoefficients(m_locations.First, 1, m_locations.Count);
    return true;
}

void SbInterpolateField::DescribeField()
{
    using enum TraceHeaderKey;
    SeismicData& field =
        DescribeAsStack(DescribeOutput(), SectionKeys(CmpLine, m_isArea ? CmpLocation : Cmp),
                        Cards.IsVelocityChosen() ? DatasetKind::VelocityField : DatasetKind::ParameterField);
    // For an area this is the size of a full record: 200 locations and 3 lines give 600. The last
    // records may hold fewer traces or none.
    field.TracesPerRecord = m_isArea
                                ? m_locations.Count * m_linesPerRecord
                                : (m_locations.Count - 1) / std::max(InputData().NumberOfRecords(), 1) + 1;
    field.SetSamplesPerTrace(m_sampleCount);
    field.SampleInterval = m_interval;
    field.StartValue = 0;
    field.Grid.LocationIncrement = m_locations.Step;
    field.Grid.LineIncrement = numerics::truncate_to(m_lines.Step);
}

void SbInterpolateField::RegisterOutputHeaders()
{
    // AddTraces fills both keys for 2-D data too, where LayOutGrid has asked the input only for
    // CmpLine and Cmp.
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::CmpLine);
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::CmpLocation);
}

bool SbInterpolateField::ProcessRecord()
{
    Output().Clear();
    const int record = CurrentRecordNumber();
    if (!m_isArea) {
        // The whole 2-D section is made in one call, so the first record puts out all of it and
        // the others stay empty.
        if (record == 1) {
            KAJmat<float> section;
            m_grid.get2DSection(m_functions, section);
            AddTraces(section, m_lines.First, 1);
        }
        return true;
    }

    // Record numbers start at 1, line indices at 0. With 3 lines a record, record 2 takes indices
    // 3 to 5.
    const int first = (record - 1) * m_linesPerRecord;
    // Cuts the last share short. When the lines have run out, last is not above first and the loop
    // does not run.
    const int last = std::min(first + m_linesPerRecord, m_lines.Count);
    KAJmat<float> line;
    for (int index = first; index < last; ++index) {
        m_grid.interpolateGrid(m_functions, index, line, true);
        // With 200 locations, the line at index 2 starts at trace number 401.
        AddTraces(line, m_lines.At(index), index * m_locations.Count + 1);
    }
    return true;
}

// Trace numbers count the grid's nodes, line by line, so that they are the same at any thread count.
void SbInterpolateField::AddTraces(const KAJmat<float>& functions, float line, int firstNumber)
{
    const SeismicTrace* const model = Input().FirstTrace();
    for (int location = 0; location < m_locations.Count; ++location) {
        SeismicTrace& trace = Output().AddTrace();
        // An empty record has no trace to copy from. The copy has to precede the assignments
        // below, which it would otherwise overwrite.
        if (model)
            trace.Header = model->Header;
        trace.SetSampleCount(m_sampleCount);
        trace.Header.SampleInterval = m_interval;
        // The field is sampled from 0, wherever the input's traces start.
        trace.Header.StartTime = 0;
        trace.Header.CmpLine = line;
        trace.Header.CmpLocation = m_locations.At(location);
        if (!m_isArea)
            trace.Header.Cmp = trace.Header.CmpLocation;
        // The copied header may come from a trace of another type, but every node holds
        // interpolated values.
        trace.Header.TraceType = LiveTraceType;
        trace.Header.TraceNumber = firstNumber + location;
        trace.SetSamples(functions.rowSpan(location));
    }
}

// A velocity or parameter field, a trace a grid node, sampled from 0 as SamplingFor says.
bool SbInterpolateField::DescribeGiven(DatasetDescription& data) const
{
    const std::optional<std::pair<float, int>> sampling = SamplingFor(data);
    // The description is still untouched at this point, as it is changed only once the sampling is
    // known to be usable.
    if (!sampling)
        return false;
    data.Kind = Cards.IsVelocityChosen() ? DatasetKind::VelocityField : DatasetKind::ParameterField;
    std::tie(data.SampleInterval, data.SamplesPerTrace) = *sampling;
    data.StartValue = 0;
    return true;
}
