/*
 * Builds the parameter form of the dispersion-image step and runs it as a dialog. Each control is
 * bound to a field of the step, and its name is the key by which CheckValues reads the typed
 * number back, so a control and its check must be renamed together. While the check runs, the
 * step's fields serve as the values from before the edit.
 */
#include "steps/kit/StepDialog.h"
#include "steps/velocity/SbMasw.h"

namespace Ui {

Form SbMaswUi(SbMasw& step)
{
    const auto whole = [](Words name, Words label, int& value) {
        return Number(name, label, value).Tip(label);
    };
    const auto real = [](Words name, Words label, float& value) {
        return Number(name, label, value).Tip(label);
    };
    const char* const normalize = "Normalize by amplitude spectrum";

    return Column{
        Group{"Frequency range", whole("MinFrequency", "Minimum frequency (Hz)", step.MinFrequency),
              whole("MaxFrequency", "Maximum frequency (Hz)", step.MaxFrequency),
              real("FrequencyIncrement", "Frequency increment", step.FrequencyIncrement)}
            .Named("frequencyRangeBox"),
        Group{"Velocity range", whole("FirstVelocity", "First velocity (m/s)", step.FirstVelocity),
              whole("LastVelocity", "Last velocity (m/s)", step.LastVelocity),
              real("VelocityIncrement", "Velocity increment (m/s)", step.VelocityIncrement)}
            .Named("velocityRangeBox"),
        Group{"Normalization and Coherency",
              Number("Coherencyfactor", "Coherency factor", step.Coherencyfactor),
              Check("Normalize", normalize, step.Normalize).Tip(normalize)}
            .Named("normalisationBox"),
    };
}

} // namespace Ui

class SbMaswDlg : public StepDialog
{
public:
    explicit SbMaswDlg(SbMasw& step) : StepDialog(step, Ui::SbMaswUi(step)), m_step(step) {}

private:
    // A range typed the wrong way round is refused, not swapped; one that the flow gave so is left to the
    // job.
    bool CheckValues() override
    {
        // The pairs are checked one after the other, so a refused frequency range ends the check
        // before the velocities are looked at.
        return InOrder("MinFrequency", "MaxFrequency", m_step.MinFrequency, m_step.MaxFrequency,
                       "minimum frequency") &&
               InOrder("FirstVelocity", "LastVelocity", m_step.FirstVelocity, m_step.LastVelocity,
                       "first velocity");
    }

    bool InOrder(const char* low, const char* high, int storedLow, int storedHigh, const char* what)
    {
        const int first = Value<int>(low), last = Value<int>(high);
        // Equal ends pass. A reversed pair passes only while both ends still match the step: with
        // 200 and 100 stored, leaving them alone is accepted, but changing 200 to 150 is refused.
        if (first <= last || (first == storedLow && last == storedHigh))
            return true;
        return Refuse(QString("The %1, %2, must not exceed %3.").arg(what).arg(first).arg(last));
    }

    SbMasw& m_step;
};

void SbMasw::EditParameters() { SbMaswDlg(*this).exec(); }
