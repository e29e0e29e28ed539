// What the two Radon demultiple steps share: the horizon port that they keep for the flow, and the run
// values that their parameters give.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/radon_taup/ParabolicRadon.h"

#include <optional>

/// The type code of the horizon-picks card step.
inline constexpr int HorizonPicksCode = 207;

/// What the transform pair models is a quarter of the band-limited amplitude, as each of its two ways back to
/// time takes the band's positive frequencies alone.
inline constexpr float ModelledScale = 4;

/// The file names of the linked horizon steps, written as "HorizonFile" and never read back.
void AppendHorizonFiles(const KajStep& step, StepParameterList& parameters);

struct RadonBand
{
    float LowCut, LowPass, HighPass, HighCut;

    /// A high cut above the Nyquist frequency becomes half of it; then each corner that does not lie below
    /// the next becomes three quarters of it.
    RadonBand Clamped(float nyquist) const;
};

/// The parameters of a Radon demultiple that its job starts from.
struct RadonJobParameters
{
    bool DefineReference;
    float MaxOffset;
    bool DoAGC;
    float AgcLength;
    RadonBand Band;
    float PercentPreWhiten;
    bool SetNumberOfRayParameters;
    int NumberOfRayParameters;
};

/// The members behind the rows that both Radon demultiples give alike.
struct RadonRows
{
    bool& DefineReference;
    float& MaxOffset;
    bool& DoAGC;
    float& AgcLength;
    float &FilterLowCut, &FilterLowPass, &FilterHighPass, &FilterHighCut;
    bool& SetNumberOfRayParameters;
    int& NumberOfRayParameters;
    float& PercentPreWhiten;
    int& MinLiveTraces;

    RadonJobParameters Job() const;
};

/// The rows of a Radon demultiple step, whose members bear the rows' names.
template <class Step>
RadonRows RadonRowsOf(Step& step)
{
    return {step.DefineReference,
            step.MaxOffset,
            step.DoAGC,
            step.AgcLength,
            step.FilterLowCut,
            step.FilterLowPass,
            step.FilterHighPass,
            step.FilterHighCut,
            step.SetNumberOfRayParameters,
            step.NumberOfRayParameters,
            step.PercentPreWhiten,
            step.MinLiveTraces};
}

/// The rows from DefineReference to FilterHighCut.
void DescribeReferenceAndBand(ParameterTable& table, const RadonRows& rows);
/// SetNumberOfRayParameters and NumberOfRayParameters.
void DescribeMoveoutCount(ParameterTable& table, const RadonRows& rows);
/// PercentPreWhiten and MinLiveTraces.
void DescribePreWhiteningAndFold(ParameterTable& table, const RadonRows& rows);

/// What a Radon demultiple derives for its job: the design without its moveouts, which the moveout grid
/// measures at the input's largest offset (or MaxOffset where the input has none), and the offset at
/// which the multiple threshold is measured.
struct RadonJob
{
    RadonDesign Design;
    float MultipleOffset = 0;
    int AgcSamples = 0;
};

/// False, with the job refused, for parameters that would divide by zero or leave no band.
bool PrepareRadonJob(SbProcessingStep& step, const RadonJobParameters& parameters, RadonJob& job);

/// The most moveouts that a model may have: each frequency's system is of their order, and its solve
/// takes their square.
inline constexpr int MostMoveouts = 2000;

/// What the rows of the moveout range need beside their order, as their help shows it.
inline constexpr const char* MoveoutRangeNeeds =
    "without SetNumberOfRayParameters, a range of at most 2000 moveouts at the high cut as the data's "
    "Nyquist frequency holds it: the range in ms times twice the high cut in kHz";

/// The moveouts of a record: as given, or from the moveout range and the high cut, at least the traces.
int AutomaticMoveoutCount(float minMoveout, float maxMoveout, float highCut, int traces);
/// Empty where the moveout range and the high cut give no more than MostMoveouts; else the refusal, which
/// names `rows`, the rows that give the range, as "MinMoveout -20 and MaxMoveout 1e+09 ms".
QString MoveoutRangeObjection(float minMoveout, float maxMoveout, float highCut, const QString& rows);

/// The traces of a record as the transform takes them, each live one times its AGC gain when there is one.
struct RadonRecordRows
{
    numerics::WorkArray<float, 2> Rows;
    numerics::WorkArray<float, 2> Gains; ///< Empty without an AGC.
    std::vector<float> Offsets;
    std::vector<char> Live;
    int LiveCount = 0;
    float LargestOffset = 0; ///< Absolute, of the live traces.

    int Lead = 0; ///< Where each row holds its trace's first sample.

    /// Rows as `radon` takes them. `agcSamples` 0 applies no AGC. A sample that the gain makes no number
    /// becomes 0.
    void Load(const SeismicRecord& record, const ParabolicRadon& radon, int agcSamples);
    /// Sample `sample` of trace `trace`'s row.
    float Sample(int trace, int sample) const { return Rows[trace][Lead + sample]; }
    RadonGather Gather() { return {.Rows = Rows, .Offsets = Offsets, .Live = Live}; }
    /// Takes the gain out of a sample: 0 where the gain is 0.
    float WithoutGain(int trace, int sample, float value) const;
};

/// The largest absolute offset of the live traces.
float LargestLiveOffset(const SeismicRecord& record);

/// As a demultiple step gives out a dead trace: zero samples, trace type 2 and User defined 6 of 2.
void MarkDead(SeismicTrace& trace);

/// The side of the multiple threshold whose model traces a record is modelled back from. The multiples
/// lie beyond it, the primaries before it; neither holds the threshold itself.
enum class RadonModelSide { Primaries, Multiples };

/// Transforms the record's rows and models them back from `side` of the threshold, `multipleMoveout` ms
/// at `multipleOffset`. False where `givesUp` gives up the record.
bool ModelBack(const ParabolicRadon& radon, RadonRecordRows& rows, const RadonSharing& share,
               const std::function<bool()>& givesUp, float multipleMoveout, float multipleOffset,
               RadonModelSide side);

/// The transform of a record's design, made again only when that changes.
class RadonForCount
{
public:
    const ParabolicRadon& For(RadonDesign design, int moveouts);

private:
    std::optional<ParabolicRadon> m_radon;
};
