// A 2-D line of shots into split spreads, with a static at every station, sorted into CMP gathers: the
// input of the surface-consistent statics steps.
#pragma once

#include "project/SurveyRecord.h"
#include "support/cards/StationCards.h"
#include "support/flow/DelayedShots.h"
#include "support/flow/TestJob.h"

#include <vector>

struct StaticsLine
{
    static constexpr int Stations = 121;
    static constexpr double Spacing = 25; ///< m.
    static constexpr int Spread = 24;     ///< Stations each side of a shot.

    /// Ms by station, from 1; uniform within 8 ms of 0, with a mean of 0.
    std::vector<double> SourceStatics, ReceiverStatics;

    StaticsLine();

    /// Shots at every second station; a flat 25 Hz Ricker at 1000 ms, every 4 ms, delayed by the statics.
    TestData CmpGathers() const;
    /// The survey of the line, its locations running east.
    static void Describe(SurveyRecord& survey);
};

/// The statics of line 1 by station, from 0; empty when a card does not load.
std::vector<double> LineStatics(const QString& file, bool isSource);

/// The RMS difference of card statics from the negated true ones, once a constant added to the sources and
/// taken from the receivers and a linear trend common to both are removed.
double StaticsMisfit(const StaticsLine& line, const std::vector<double>& sources,
                     const std::vector<double>& receivers);
