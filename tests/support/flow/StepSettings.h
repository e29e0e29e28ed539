// The settings of a step that a walk of the catalogue runs besides its row's own, drawn from what the step's
// rows declare: each flag flipped, each other code of a mode, the ends of a numeric range that are no larger
// than a record's reach, and the windows and spans that a record's shape gives. A port's flag is among them,
// marked as such: a walk over the record alone leaves it as the row has it, having nothing to link. A header
// key and a setting whose output is no record's samples are left as the row has them.
#pragma once

#include "engine/KajStep.h"
#include "engine/ParameterTable.h"
#include "steps/catalogue/Catalogue.h"
#include "support/flow/FlowBuilder.h"
#include "support/flow/TestJob.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

/// What one setting of a step changes in its row's: one row's value, or a time or span that the record's
/// shape gives.
struct StepSetting
{
    enum class Drawn {
        No,        ///< `Value` stands.
        TraceTime, ///< A time on the trace's own axis at which a window starts.
        SampleSpan ///< A span of milliseconds that the step counts in samples.
    };
    /// The row's name and what it is set to, as "UseNormalization on" or "WindowType 5"; the row's name
    /// alone where the record draws the value.
    std::string Label;
    QString Name;
    Drawn From = Drawn::No;
    QVariant Value = {};
    bool OfAPort = false; ///< The flag that says whether one of the step's ports is in use.
};

/// A value of a row that the record's shape gives: a window's start before the trace's first sample or
/// near its end, a span of one sample, of the whole trace or longer than it; and of a window's start and its
/// end drawn together, a start a third into the trace with an end past the trace's end, both after its end,
/// or both before its start.
enum class Drawn {
    Fixed,
    BeforeTheStart,
    NearTheEnd,
    OneSample,
    TheWholeTrace,
    LongerThanTheTrace,
    AThirdIn,
    PastTheEnd,
    AfterTheEnd,
    LongAfterTheEnd,
    LongBeforeTheStart,
    JustBeforeTheStart,
};

struct DrawnValue
{
    QString Name;
    Drawn Kind = Drawn::Fixed;
    QVariant Value = {};
};

/// The value at traces whose first sample lies at `start` ms, of `samples` samples `interval` ms apart.
inline QVariant ValueFor(const DrawnValue& value, double start, double interval, int samples)
{
    const double length = interval * samples;
    switch (value.Kind) {
    case Drawn::Fixed: return value.Value;
    case Drawn::BeforeTheStart: return start - 200;
    case Drawn::NearTheEnd: return start + length - 4 * interval;
    case Drawn::OneSample: return interval;
    case Drawn::TheWholeTrace: return length;
    case Drawn::LongerThanTheTrace: return 1.5 * length;
    case Drawn::AThirdIn: return start + interval * std::round(samples / 3.0);
    case Drawn::PastTheEnd: return start + length + 100;
    case Drawn::AfterTheEnd: return start + length + 50;
    case Drawn::LongAfterTheEnd: return start + length + 300;
    case Drawn::LongBeforeTheStart: return start - 300;
    case Drawn::JustBeforeTheStart: return start - 100;
    }
    return {};
}

/// The values that `setting` runs at, each with its label: its own value, or those that the record's shape
/// gives.
inline std::vector<std::pair<std::string, DrawnValue>> DrawnValuesOf(const StepSetting& setting)
{
    std::vector<std::pair<std::string, DrawnValue>> values;
    const auto add = [&](const std::string& what, Drawn kind) {
        values.push_back({setting.Label + " " + what, {setting.Name, kind}});
    };
    switch (setting.From) {
    case StepSetting::Drawn::No:
        values.push_back({setting.Label, {setting.Name, Drawn::Fixed, setting.Value}});
        break;
    case StepSetting::Drawn::TraceTime:
        add("before the trace's start", Drawn::BeforeTheStart);
        add("near the trace's end", Drawn::NearTheEnd);
        break;
    case StepSetting::Drawn::SampleSpan:
        add("of one sample", Drawn::OneSample);
        add("of the whole trace", Drawn::TheWholeTrace);
        add("longer than the trace", Drawn::LongerThanTheTrace);
        break;
    }
    return values;
}

namespace stepsettings {

/// A setting whose output is no record's samples, or none that the record it is given is a reference for,
/// and why; the walks do not run it.
struct OtherProduct
{
    int Code;
    const char* Name;
    int Value;
    const char* Why;
};

inline constexpr const char* PhaseOfADecomposition =
    "the phase, which is undefined where the magnitude is near 0 and turns by 2 pi where it passes pi";

inline constexpr OtherProduct OtherProducts[] = {
    {1602, "OutputType", 1, PhaseOfADecomposition},
    {1604, "OutputType", 1, PhaseOfADecomposition},
    {1605, "OutputType", 1, PhaseOfADecomposition},
    {1606, "OutputType", 1, PhaseOfADecomposition},
    {1606, "OutputType", 3, "the daughter wavelets, the same whatever the record holds"},
    {1607, "OutputType", 1, PhaseOfADecomposition},
    {1608, "OutputType", 1, PhaseOfADecomposition},
    {617, "UseVSPUpgoingOnly", 1, "only the traces of VSP component 1, of which the record holds none"},
    {2311, "OutputType", 1, "the operators, designed from the spectra of each station"},
    {2311, "OutputType", 2, "the minimum-phase wavelets of each station's spectrum"},
    {1811, "OutputPilot", 1, "each gather's pilot trace, one a gather"},
};

} // namespace stepsettings

inline bool IsOtherProduct(int code, const QString& name, const QVariant& value)
{
    return std::ranges::any_of(stepsettings::OtherProducts, [&](const stepsettings::OtherProduct& other) {
        return other.Code == code && name == other.Name && value.toInt() == other.Value;
    });
}

/// The step's table of rows at `settings`.
inline ParameterTable TableAt(KajStep& step, const Settings& settings)
{
    StepParameterList given;
    for (const Setting& setting : settings)
        given.push_back({setting.Name, setting.Value.toString()});
    step.SetParameters(given);
    return step.Parameters();
}

/// Values inside the range from `least` to `most` of a row that holds `current`, besides its ends: a third
/// and two thirds of the way, or, where the range spans two decades or more above 0, a third and two thirds
/// of its decades. An end that is infinite is the row's own value, where that lies inside; a range without
/// a finite end has none. Whole numbers for an integer row, and none beyond a record's reach of 1000.
inline std::vector<double> InsideTheRange(double least, double most, double current, bool whole)
{
    if (!std::isfinite(least) && std::isfinite(most) && current < most)
        least = current;
    if (!std::isfinite(most) && std::isfinite(least) && current > least)
        most = current;
    if (!std::isfinite(least) || !std::isfinite(most) || !(most > least))
        return {};
    const bool decades = most / std::max(least, 1.0) >= 100 && least >= 0;
    const double low = decades ? std::log10(std::max(least, 1.0)) : least;
    const double high = decades ? std::log10(most) : most;
    std::vector<double> inside;
    for (const double part : {1.0 / 3, 2.0 / 3}) {
        double value = low + part * (high - low);
        if (decades)
            value = std::pow(10.0, value);
        if (whole)
            value = std::round(value);
        else
            value = std::round(value * 1000) / 1000;
        if (value > least && value < most && std::abs(value) <= 1000 && value != current &&
            std::ranges::find(inside, value) == inside.end())
            inside.push_back(value);
    }
    return inside;
}

/// The settings of the step of `code` besides `settings`, its row's, in the order of the step's rows; each
/// changes one row. With `insideTheRanges`, values inside a numeric row's range too.
inline std::vector<StepSetting> OtherSettingsOf(int code, const Settings& settings,
                                                bool insideTheRanges = false)
{
    const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
    const ParameterTable table = TableAt(*step, settings);
    std::vector<StepSetting> others;
    for (const ParameterTable::Entry& entry : table.Entries()) {
        if (!entry.Member() || entry.IsKey())
            continue;
        const QString name = table.RowName(entry.Name(), 0);
        const std::string label = name.toStdString();
        const QVariant current = table.ValueOf(entry.Name());
        const bool ofAPort = std::ranges::any_of(
            table.Ports(), [&](const AuxiliaryPort* port) { return entry.Member() == &port->InUse; });
        const auto add = [&](const std::string& what, const QVariant& value) {
            if (!IsOtherProduct(code, name, value))
                others.push_back({label + " " + what, name, StepSetting::Drawn::No, value, ofAPort});
        };
        if (entry.Type() == ParameterType::Boolean) {
            add(current.toBool() ? "off" : "on", !current.toBool());
        } else if (!entry.Codes().empty()) {
            for (const int other : entry.Codes())
                if (other != current.toInt())
                    add(std::to_string(other), other);
        } else if (entry.IsTraceTime()) {
            others.push_back({label, name, StepSetting::Drawn::TraceTime});
        } else if (entry.IsSampleSpan()) {
            others.push_back({label, name, StepSetting::Drawn::SampleSpan});
        } else if (entry.Type() == ParameterType::Integer || entry.Type() == ParameterType::Float ||
                   entry.Type() == ParameterType::Double) {
            for (const double end : {entry.Least(), entry.Most()})
                if (std::isfinite(end) && std::abs(end) <= 1000 &&
                    (end != entry.Least() || entry.TakesLeast()) && end != current.toDouble()) {
                    std::ostringstream text;
                    text << "at " << end;
                    add(text.str(), end);
                }
            for (const double inside : insideTheRanges
                                           ? InsideTheRange(entry.Least(), entry.Most(), current.toDouble(),
                                                            entry.Type() == ParameterType::Integer)
                                           : std::vector<double>{}) {
                std::ostringstream text;
                text << "at " << inside << " inside its range";
                add(text.str(), inside);
            }
        }
    }
    return others;
}

/// A setting that changes several rows at once, with its label.
struct DrawnSetting
{
    std::string Label;
    std::vector<DrawnValue> Values;
};

/// The windows of the step of `code` at `settings` that a start row and the row that bounds it from above
/// give, where both are times in ms (a start on the trace's axis, or a row that its meaning gives in ms):
/// a window from a third into the trace to past its end, one wholly after the trace and one wholly before
/// it. Where the window is read only with a flag that the row leaves off, the flag is turned on too.
inline std::vector<DrawnSetting> WindowSettingsOf(int code, const Settings& settings)
{
    const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
    const ParameterTable table = TableAt(*step, settings);
    const auto numeric = [](const ParameterTable::Entry& entry) {
        return entry.Type() == ParameterType::Integer || entry.Type() == ParameterType::Float ||
               entry.Type() == ParameterType::Double;
    };
    const auto inMs = [](const ParameterTable::Entry& entry) {
        return entry.IsTraceTime() || entry.Meaning().contains(" ms") || entry.Meaning().contains("ms ");
    };
    // The flags that are off at `settings`, any of which may be the one that a window is read with.
    std::vector<QString> offFlags;
    for (const ParameterTable::Entry& entry : table.Entries())
        if (entry.Member() && entry.Type() == ParameterType::Boolean && !table.ValueOf(entry.Name()).toBool())
            offFlags.push_back(entry.Name());
    std::vector<DrawnSetting> windows;
    for (const ParameterTable::Entry& entry : table.Entries()) {
        if (!entry.Member() || entry.IsRows() || !numeric(entry) || !inMs(entry))
            continue;
        for (const ParameterTable::Entry::Bound& bound : entry.Bounds()) {
            if (!bound.FromAbove)
                continue;
            const auto end = std::ranges::find_if(table.Entries(), [&](const ParameterTable::Entry& other) {
                return other.Name() == bound.Other && other.Member() && !other.IsRows() && numeric(other);
            });
            if (end == table.Entries().end())
                continue;
            std::optional<QString> flag;
            if (!entry.IsChecked())
                for (const QString& name : offFlags) {
                    Settings on = settings;
                    on.push_back({name, true});
                    const std::unique_ptr<KajStep> flagged = BuiltInSteps().Make(code);
                    const ParameterTable onTable = TableAt(*flagged, on);
                    if (std::ranges::any_of(onTable.Entries(), [&](const ParameterTable::Entry& other) {
                            return other.Name() == entry.Name() && other.IsChecked();
                        })) {
                        flag = name;
                        break;
                    }
                }
            const std::string label = entry.Name().toStdString() + " to " + end->Name().toStdString();
            const auto add = [&](const std::string& what, Drawn start, Drawn stop) {
                DrawnSetting window{label + " " + what, {{entry.Name(), start}, {end->Name(), stop}}};
                if (flag)
                    window.Values.push_back({*flag, Drawn::Fixed, true});
                windows.push_back(std::move(window));
            };
            add("from a third into the trace to past its end", Drawn::AThirdIn, Drawn::PastTheEnd);
            add("wholly after the trace", Drawn::AfterTheEnd, Drawn::LongAfterTheEnd);
            add("wholly before the trace", Drawn::LongBeforeTheStart, Drawn::JustBeforeTheStart);
        }
    }
    return windows;
}

/// A hash of a step's code and a text, such as a setting's label or a row's name, by which a walk draws what
/// it runs, so that a failure is reproduced.
inline std::uint32_t Hash(int code, const std::string& text)
{
    std::uint32_t hash = 2166136261U ^ static_cast<std::uint32_t>(code);
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    return hash;
}

/// The drawing of TraceTimeInside, for a row that holds `current` and takes from `least` to `most`.
inline std::optional<double> TraceTimeWithin(int code, const QString& name, double current, double from,
                                             double to, double least, double most, double interval)
{
    const std::uint32_t drawn = Hash(code, name.toStdString());
    const auto steps = [&](std::uint32_t count) { return interval * static_cast<double>(count); };
    std::vector<double> candidates;
    if (current >= from + 40 && current <= to - 40) {
        const double shift = 40 + steps(drawn % static_cast<std::uint32_t>(60 / interval + 1));
        const double sign = drawn / 64 % 2 == 0 ? -1 : 1;
        candidates = {current + sign * shift, current - sign * shift};
    } else {
        candidates = {from + 20 + steps(drawn % static_cast<std::uint32_t>(160 / interval))};
    }
    for (const double time : candidates)
        if (time >= least && time <= most && time != current)
            return time;
    return std::nullopt;
}

/// A time on the trace's axis for the row `name` of the step of `code` at `settings`, other than the one
/// that it holds there, within the span from `from` to `to` that every trace of a walk holds, on a multiple
/// of `interval`: 40 to 100 ms from the row's time where that lies 40 ms inside the span, and otherwise
/// within 180 ms after its start. It is drawn by a hash of the code and the name and held below and above by
/// the rows that bound it; none where they leave none.
inline std::optional<double> TraceTimeInside(int code, const Settings& settings, const QString& name,
                                             double from, double to, double interval)
{
    const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
    const ParameterTable table = TableAt(*step, settings);
    for (const ParameterTable::Entry& entry : table.Entries())
        for (int row = 0; row < std::ssize(entry.Values()); ++row)
            if (table.RowName(entry.Name(), row) == name) {
                double least = std::max(from, entry.Least()), most = std::min(to, entry.Most());
                for (const ParameterTable::Entry::Bound& bound : entry.Bounds()) {
                    const double other = table.ValueOf(bound.Other, row).toDouble();
                    if (bound.FromAbove)
                        most = std::min(most, other);
                    else
                        least = std::max(least, other);
                }
                return TraceTimeWithin(code, name, table.ValueOf(entry.Name(), row).toDouble(), from, to,
                                       least, most, interval);
            }
    return std::nullopt;
}

/// The names of the rows after the first of the entry whose first row is `first`, at `settings`: a
/// setting of OtherSettingsOf names its entry's first row alone.
inline std::vector<QString> LaterRowsOf(int code, const Settings& settings, const QString& first)
{
    const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
    const ParameterTable table = TableAt(*step, settings);
    std::vector<QString> later;
    for (const ParameterTable::Entry& entry : table.Entries())
        if (entry.IsRows() && table.RowName(entry.Name(), 0) == first)
            for (int row = 1; row < std::ssize(entry.Values()); ++row)
                later.push_back(table.RowName(entry.Name(), row));
    return later;
}

/// The line of a job's console that says why it failed, or its last line. `continued`: with the lines that
/// carry the message on, up to an empty one.
inline std::string WhyItFailed(const JobOutput& output, bool continued = false)
{
    std::istringstream lines(output.Console);
    std::string line, last;
    while (std::getline(lines, line)) {
        if (line.find("rror") != std::string::npos || line.find("must") != std::string::npos) {
            for (std::string more;
                 continued && line.size() < 200 && std::getline(lines, more) && !more.empty();)
                line += " " + more;
            return line;
        }
        if (!line.empty())
            last = line;
    }
    return last;
}

/// Whether a job of the step of `code` failed for want of something that the fixture does not bring (a file
/// or a card to read, another setting, the offset range that a transform read back from a file records), or
/// refused the setting, naming one of the step's rows, as one that the fixture cannot take.
inline bool WantsMoreThanTheRecord(int code, const JobOutput& output)
{
    if (!output.Failed())
        return false;
    const std::string why = WhyItFailed(output);
    for (const char* const want : {" must be ", " choose ", "file", "File", "linked", " needs ",
                                   "job initialization failed", " does not contain the offset range"})
        if (why.find(want) != std::string::npos)
            return true;
    const ParameterTable table = BuiltInSteps().Make(code)->Parameters();
    return std::ranges::any_of(table.Entries(), [&](const ParameterTable::Entry& entry) {
        return why.find(table.RowName(entry.Name(), 0).toStdString()) != std::string::npos;
    });
}
