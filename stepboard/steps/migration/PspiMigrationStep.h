// What the two PSPI migrations share of their setup: their link rule, the reading of the frequency slices'
// axis, the check of the settings that both hold, the output's extent in time or depth, the velocity card
// or the constant velocity, and the card's functions sampled at the top of every migration step.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/UnheldSamples.h"
#include "steps/migration/PspiParameters.h"
#include "voklib/cards/VelocityFunction.h"
#include "voklib/containers/KAJmat.h"

#include <complex>
#include <optional>

namespace kaj {
class trigrid;
}

/// The page's paragraph on where the image's times stand.
#define STEPBOARD_PSPI_TIMES_HTML                                                                            \
    "<p>The image's times and depths count from 0 ms, the surface, whatever the delay of the traces that "   \
    "the slices came from. Each slice holds the spectrum of the window that starts at the time which "       \
    "Frequency Slices records in the slices' description (the delay of the traces, unless it transforms "    \
    "selected times); the migration shifts it by that start, so that every event is imaged at its own "      \
    "time. The transform is periodic over its length, the density factor times the traces' length, so a "    \
    "window that ends beyond that length from 0 ms folds its last times into the image's first: Frequency "  \
    "Slices says so, and the density factor that keeps them apart.</p>\n"

class PspiMigrationStep : public SbProcessingStep, public PspiParameters
{
public:
    using SbProcessingStep::SbProcessingStep;

    /// The primary input, and a velocity card on the port.
    bool CanConnect(const KajStep& other) const override;
    void EndOfData() override { m_unheld.Report(*this); }

protected:
    static constexpr double TwoPi = 6.283185307179586;

    /// Starts the count of samples that overflow, reads the slices' frequency axis and checks the settings.
    bool ReadSlicesAndSettings();
    /// The output's interval and count of samples, and the migration steps that cover them.
    bool CountOutput();
    /// The interval of the output's times or depths, on slices of `input`.
    float OutputStep(const DatasetDescription& input) const;
    /// The output's count of times or depths on slices of `input`, truncated as a count; none where it
    /// is no count, or fewer than 2.
    std::optional<int> OutputCount(const DatasetDescription& input) const;
    /// The card on the port, or the constant velocity that stands in for it.
    bool LoadVelocity();
    /// The card's interval velocities at the top of each migration step, a row for each function, once the
    /// functions are placed on the survey's grid; false, with the error said, where they cannot be.
    bool SampleCardFunctions(kaj::trigrid& grid, KAJmat<float>& functions);
    /// The frequency of the record's slice; none, with the job refused, where it lies outside the slices.
    std::optional<float> SliceFrequency();
    /// 2 for a slice above 0 Hz and below Nyquist, else 1: the slices hold the spectrum's non-negative
    /// frequencies alone, at 1 / nfft, and such a frequency stands for itself and its negative twin, whose
    /// real parts are the same, so it counts twice in an image of real parts, which is then at the data's
    /// own scale.
    float SpectrumSideWeight(float frequency) const;
    /// The factor that turns a slice at `frequency`, the spectrum of a window that starts at the slices'
    /// start time, into the spectrum of the same samples on an axis from 0 ms, at which the image's times
    /// and depths count: a shift by the start time.
    std::complex<float> FromTimeZero(float frequency) const;

    UnheldSamples m_unheld;
    LinkedCard<VelocityFunction> m_card;
    bool m_depth = false;
    float m_outputStep = 0; ///< ms, or a depth.
    int m_outputCount = 0;
    int m_steps = 0;
    float m_firstFrequency = 0;
    float m_frequencyStep = 0;
    float m_lastFrequency = 0;
    float m_windowStart = 0; ///< ms: that of the window whose spectra the slices hold.
};
