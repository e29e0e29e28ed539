/*
 * Prepares a PSPI migration and answers the questions it asks for each slice. Setup leaves its
 * results in shared members, so order matters: the slices' frequency axis and window start are
 * read first, and the output interval and step count must be set, and a card loaded, before the
 * card's functions are sampled. The per-slice helpers then turn a slice number into a frequency,
 * and a frequency into an image weight and a phase factor, from those members. A setup stage that
 * fails returns false.
 */
#include "steps/migration/PspiMigrationStep.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/FrequencySlices.h"
#include "steps/kit/PortWarnings.h"
#include "steps/kit/SampledFunction.h"
#include "steps/migration/PspiSettings.h"
#include "steps/migration/PspiSlices.h"
#include "voklib/kernels/trigrid.h"

bool PspiMigrationStep::CanConnect(const KajStep& other) const
{
    // The cast only lets the pointer be looked up among the inputs; a step that is already linked
    // is refused before its kind is considered.
    if (GetInputSteps().contains(const_cast<KajStep*>(&other)))
        return false;
    if (other.IsProcessingStep())
        return !HasPrimaryInput();
    return other.GetTypeCode() == VelocityPort.Code;
}

bool PspiMigrationStep::ReadSlicesAndSettings()
{
    // A velocity so small or so large that the extrapolation overflows leaves samples without a value.
    m_unheld.Start(*this, "%1 migrated samples overflowed, and were written as 0.");
    const DatasetDescription& data = InputData();
    if (QString problem; !FrequencySliceLayout::Read(data, problem))
        return Fail(problem);
    m_frequencyStep = data.FrequencyIncrement;
    // SliceFrequency and the Nyquist tolerance in SpectrumSideWeight both rest on a step above 0.
    if (!IsPositive("the frequency step of the slices", m_frequencyStep))
        return false;
    m_firstFrequency = data.FirstFrequency();
    m_lastFrequency = data.LastFrequency();
    m_windowStart = data.StartValue;
    // The depth extent against the step and interval, which no single row can check.
    if (DepthMigration && !(MaxDepth > static_cast<float>(MigrationStep) * DzOut))
        return Refuse(QString("MaxDepth must exceed MigrationStep times DzOut, %1, not %2")
                          .arg(static_cast<double>(MigrationStep) * DzOut)
                          .arg(MaxDepth));
    return true;
}

// With a window start of 100 ms and 5 Hz the angle is −π, so the factor is −1; a start of 0 gives
// 1.
std::complex<float> PspiMigrationStep::FromTimeZero(float frequency) const
{
    // The slices transform with e^(-iωt) over times from the window's start.
    return std::polar(1.0F, static_cast<float>(-TwoPi * frequency * (double{m_windowStart} / 1000)));
}

// Takes the interval from the settings and `input`, not from m_outputStep, so it needs no earlier
// CountOutput.
float PspiMigrationStep::OutputStep(const DatasetDescription& input) const
{
    return DepthMigration ? DzOut : input.SampleInterval;
}

std::optional<int> PspiMigrationStep::OutputCount(const DatasetDescription& input) const
{
    const float last = DepthMigration ? MaxDepth / DzOut : MaxTime / input.SampleInterval;
    // One for the sample at 0 and a half to round: 2000 ms at 4 ms gives 501.5, truncated to 501.
    const double count = double{last} + 1.5;
    // Negated so that NaN or infinity, as from a DzOut of 0, fails before the truncation.
    if (!(std::abs(count) <= ParameterTable::MostCount) || numerics::truncate_to(count) < 2)
        return std::nullopt;
    return numerics::truncate_to(count);
}

bool PspiMigrationStep::CountOutput()
{
    m_depth = DepthMigration;
    m_outputStep = m_depth ? DzOut : SampleInterval();
    const float last = m_depth ? MaxDepth / DzOut : MaxTime / SampleInterval();
    const std::optional<int> outputCount =
        CountOf(m_depth ? "MaxDepth / DzOut" : "MaxTime", double{last} + 1.5);
    if (!outputCount)
        return false;
    m_outputCount = *outputCount;
    if (m_outputCount < 2)
        return Refuse(QString("the output holds fewer than 2 samples: %1 gives %2")
                          .arg(m_depth ? QString("MaxDepth %1 over DzOut %2").arg(MaxDepth).arg(DzOut)
                                       : QString("MaxTime %1 ms").arg(MaxTime))
                          .arg(m_outputCount));
    // Rounds the intervals between samples up to whole steps: with MigrationStep 10, 501 samples
    // take 50 steps and 502 take 51. It relies on the count being at least 2.
    m_steps = (m_outputCount - 2) / MigrationStep + 1;
    return true;
}

bool PspiMigrationStep::LoadVelocity()
{
    WarnIfUnlinked(*this, VelocityPort);
    if (!m_card.Load(*this, VelocityPort))
        return false;
    if (m_card && m_card->FunctionCount() == 0)
        return Refuse(QString("the %1 card holds no functions").arg(VelocityPort.Label));
    // Without a card the product is what counts; the negated test also refuses NaN.
    if (!m_card && !(ConstantVelocityValue * VelocityScalar > 0))
        return Refuse(
            QString("the constant velocity must be above 0: ConstantVelocityValue %1 times VelocityScalar "
                    "%2 is %3")
                .arg(ConstantVelocityValue)
                .arg(VelocityScalar)
                .arg(ConstantVelocityValue * VelocityScalar));
    return true;
}

bool PspiMigrationStep::SampleCardFunctions(kaj::trigrid& grid, KAJmat<float>& functions)
{
    if (!m_card->SetGridVertices(*Project(), grid)) {
        Console()->Error("Survey geometry not correctly set for 2D or 3D.", true);
        return false;
    }
    // One value per migration step: 10 samples of 4 ms put them 40 ms apart.
    m_card->SampleFunctions(
        {VelocityKind::Interval, static_cast<float>(MigrationStep) * m_outputStep, m_depth}, m_steps,
        functions);
    return true;
}

std::optional<float> PspiMigrationStep::SliceFrequency()
{
    // The first trace's header speaks for the whole input, which must not be empty.
    const int slice = Input()[0].Header.SliceNumber;
    const std::optional<float> frequency =
        PspiSliceFrequency(slice, m_firstFrequency, m_frequencyStep, m_lastFrequency);
    if (!frequency)
        Refuse(QString("slice %1 lies outside the frequencies of the dataset").arg(slice));
    return frequency;
}

float PspiMigrationStep::SpectrumSideWeight(float frequency) const
{
    const double nyquist = 500.0 / SampleInterval();
    // Half a frequency step of tolerance absorbs rounding: at 4 ms Nyquist is 125 Hz, and with a
    // 0.5 Hz step anything within 0.25 Hz of it counts once.
    const bool own = frequency <= 0 || std::abs(frequency - nyquist) < m_frequencyStep / 2;
    return own ? 1.0F : 2.0F;
}
