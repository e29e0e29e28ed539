// The mute cards: functions of (offset, time) picks at a line and location, interpolated to any trace.
// An early or tail mute is a curve; a surgical mute is an outline, and so is an FK mute, whose picks are
// (wavenumber, frequency) in the fields Offset and Attribute.
#pragma once

#include "voklib/cards/KajCardData.h"
#include "voklib/cards/Outline.h"

class SeismicTrace;

class MuteCard : public KajCardData
{
public:
    /// In milliseconds; 0 for a card without functions. `dimension` is the survey's.
    float MuteTimeAtTrace(const SeismicTrace& trace, int dimension) const;
    /// 0 to 0 where the trace lies outside the outlines. Interpolated along the line in any survey.
    OutlineWindow MuteWindowAtTrace(const SeismicTrace& trace) const;
    /// The lowest and highest frequency at a wavenumber in cycles per metre. `traceIndex` is limited to
    /// the record's traces.
    OutlineWindow FkMuteAtTrace(const SeismicRecord& record, int traceIndex, float wavenumber) const;

    /// Linear between the picks in offset order, and level beyond the outermost.
    float TimeAtOffset(int function, double offset) const;
    OutlineWindow WindowAtOffset(int function, double offset) const;

    std::vector<SeismicPick> PicksAtTrace(const SeismicRecord& record) const override;
    /// A row for each trace, with its mute time; none for a record that has a function of its own.
    std::vector<SeismicPick> NeighbourPicksAtTrace(const SeismicRecord& record,
                                                   NeighbourMode mode) const override;

    /// A curve takes picks only under the record flags "On Primary" to "On Tertiary Sort Key".
    bool AddPick(SeismicPick pick) override;
    /// A pick that is not there is no failure.
    bool DeletePick(const SeismicPick& pick) override;

    /// A mute is a curve of times, or an outline in (offset, time) or in (wavenumber, frequency).
    enum class Shape { Curve, Outline, FkOutline };

protected:
    MuteCard(VokConsole* console, QString fileName, const CardTexts& texts, Shape shape,
             CardColumnLayout layout);

private:
    int PickKeyCount() const override;
    float InterpolateTime(const SeismicPick& probe, const FunctionWeights& weights) const;
    OutlineWindow InterpolateWindow(const SeismicPick& probe) const;
};

class EarlyMuteCard : public MuteCard
{
public:
    EarlyMuteCard(VokConsole* console, QString fileName,
                  CardColumnLayout layout = CardColumnLayout().SetMuteDefaults());
};

class TailMuteCard : public MuteCard
{
public:
    TailMuteCard(VokConsole* console, QString fileName,
                 CardColumnLayout layout = CardColumnLayout().SetMuteDefaults());
};

class SurgicalMuteCard : public MuteCard
{
public:
    SurgicalMuteCard(VokConsole* console, QString fileName,
                     CardColumnLayout layout = CardColumnLayout().SetMuteDefaults());
};

class FKMuteCard : public MuteCard
{
public:
    FKMuteCard(VokConsole* console, QString fileName,
               CardColumnLayout layout = CardColumnLayout().SetMuteDefaults());

    QStringList GetColumnNames() const override;
};
