#include "engine/ParameterTable.h"

#include "base/NumberText.h"
#include "base/VokConsole.h"
#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "voklib/seismic/TraceHeaderKey.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// "nan" and "inf" are no numbers, and like any other such text give 0.
double FiniteNumber(const QVariant& value)
{
    const double number = value.toDouble();
    return std::isfinite(number) ? number : 0.0;
}

bool FitsRowPattern(const QString& name, const QString& pattern)
{
    const QString prefix = pattern.section("%1", 0, 0);
    const QString suffix = pattern.section("%1", 1);
    const int digits = name.size() - prefix.size() - suffix.size();
    if (digits < 1 || !name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    return std::ranges::all_of(name.mid(prefix.size(), digits), [](QChar c) { return c.isDigit(); });
}

} // namespace

using Entry = ParameterTable::Entry;

Entry& Entry::As(ParameterType type)
{
    m_type = type;
    return *this;
}

Entry& Entry::Alias(const QString& name)
{
    m_aliases << name;
    return *this;
}

Entry& Entry::WrittenIf(bool condition)
{
    m_written = m_written && condition;
    return *this;
}

Entry& Entry::OnlyWritten()
{
    m_read = false;
    return *this;
}

Entry& Entry::Matching(const QStringList& words)
{
    return Matching([words](const QString& name) {
        return std::ranges::all_of(words, [&](const QString& word) { return name.contains(word); });
    });
}

Entry& Entry::Matching(std::function<bool(const QString&)> test)
{
    m_matches = std::move(test);
    return *this;
}

Entry& Entry::FirstRows(int count)
{
    m_mostRows = std::max(count, 0);
    return *this;
}

Entry& Entry::NumberedFrom(int first)
{
    m_firstNumber = first;
    return *this;
}

Entry& Entry::Interleaved()
{
    m_interleaved = true;
    return *this;
}

Entry& Entry::Required(const QString& count)
{
    m_count = count;
    m_required = true;
    return *this;
}

Entry& Entry::Above(double least)
{
    m_least = least;
    m_aboveLeast = true;
    return *this;
}

Entry& Entry::AtLeast(double least)
{
    m_least = least;
    m_aboveLeast = false;
    return *this;
}

Entry& Entry::AtMost(double most)
{
    m_most = most;
    m_belowMost = false;
    return *this;
}

Entry& Entry::Below(double most)
{
    m_most = most;
    m_belowMost = true;
    return *this;
}

Entry& Entry::NotZero()
{
    m_notZero = true;
    return *this;
}

Entry& Entry::Relative(Order kind, const QString& other)
{
    m_relations.push_back({kind, other});
    return *this;
}

Entry& Entry::Below(const QString& other) { return Relative(Order::Below, other); }
Entry& Entry::AtMost(const QString& other) { return Relative(Order::AtMost, other); }
Entry& Entry::Above(const QString& other) { return Relative(Order::Above, other); }
Entry& Entry::AtLeast(const QString& other) { return Relative(Order::AtLeast, other); }

Entry& Entry::Needs(const QString& words)
{
    m_needs = words;
    return *this;
}

Entry& Entry::Count()
{
    m_fit = Fit::Count;
    return *this;
}

Entry& Entry::Samples()
{
    m_fit = Fit::Samples;
    return *this;
}

Entry& Entry::InTrace()
{
    m_fit = Fit::InTrace;
    return *this;
}

Entry& Entry::Key()
{
    m_isKey = true;
    return *this;
}

Entry& Entry::CheckedIf(bool condition)
{
    m_checked = m_checked && condition;
    return *this;
}

Entry& Entry::CheckedIf(bool condition, const QString& when)
{
    if (!when.isEmpty())
        m_checkedWhen = m_checkedWhen.isEmpty() ? when : m_checkedWhen + " and " + when;
    return CheckedIf(condition);
}

Entry& Entry::Otherwise(const QString& problem)
{
    m_otherwise = problem;
    return *this;
}

Entry& Entry::RecordsLink()
{
    m_recordsLink = true;
    return *this;
}

Entry& Entry::Chooses(const AuxiliaryPort& port, bool used)
{
    m_chooses.emplace_back(&port, used);
    return *this;
}

Entry& Entry::Matches(const AuxiliaryPort& port, std::vector<ModeMatching> matchings)
{
    m_matchings.emplace_back(&port, std::move(matchings));
    return *this;
}

namespace {

QString Number(double value) { return QString::number(value, 'g', 10); }

// As short as it can be and still read back as the same value, a float's as a float.
QString ValueText(const QVariant& value)
{
    if (value.userType() != QMetaType::Float)
        return value.toString();
    const float number = value.toFloat();
    for (int digits = 6;; ++digits) {
        const QString text = QString::number(number, 'g', digits);
        if (text.toFloat() == number || digits == 9)
            return text;
    }
}

} // namespace

double Entry::Least() const { return m_fit == Fit::Count ? std::max<double>(m_least, -MostCount) : m_least; }
double Entry::Most() const { return m_fit == Fit::Count ? std::min<double>(m_most, MostCount) : m_most; }

QString ParameterTable::Trace::ReachText() const
{
    const double last = Start + Interval * std::max(Samples - 1, 0);
    return QString("from %1 to %2 ms, the input's first and last samples")
        .arg(static_cast<float>(Start), 0, 'g', 7)
        .arg(static_cast<float>(last), 0, 'g', 7);
}

QString Entry::Takes() const
{
    const QString takes = TakesParts(nullptr, 0, nullptr).join(", and ");
    return takes.isEmpty() || m_checkedWhen.isEmpty() ? takes : takes + ", " + m_checkedWhen;
}

QStringList Entry::TakesParts(const ParameterTable* table, int row, const Trace* trace) const
{
    QStringList parts;
    if (m_isKey)
        parts << QString("the code of a header key, from 0 to %1").arg(TraceHeaderKeyCount - 1);
    if (!m_codes.empty()) {
        QStringList codes;
        for (const int code : m_codes)
            codes << QString::number(code);
        parts << (codes.size() == 1 ? codes[0] : "one of " + codes.join(", "));
    }
    // A count's own reach is part of its range.
    double least = m_least, most = m_most;
    if (m_fit == Fit::Count) {
        least = std::max<double>(least, -MostCount);
        most = std::min<double>(most, MostCount);
    }
    const bool hasLeast = std::isfinite(least), hasMost = std::isfinite(most);
    const bool closed = !m_aboveLeast && !m_belowMost;
    if (hasLeast && hasMost && closed)
        parts << QString("from %1 to %2").arg(Number(least), Number(most));
    else if (hasLeast)
        parts << QString(m_aboveLeast ? "above %1" : "at least %1").arg(Number(least));
    if (hasMost && (!hasLeast || !closed))
        parts << QString(m_belowMost ? "below %1" : "at most %1").arg(Number(most));
    const bool rangeHasZero = (m_aboveLeast ? least < 0 : least <= 0) && (m_belowMost ? most > 0 : most >= 0);
    if (m_notZero && rangeHasZero)
        parts << "other than 0";
    for (const Relation& relation : m_relations) {
        static const char* const words[] = {"below", "at most", "above", "at least"};
        const QVariant other = table ? table->ValueOf(relation.Other, row) : QVariant();
        // A row is measured against the same row of the other.
        const bool isRow = relation.Other.contains("%1");
        const QString otherName = !isRow            ? relation.Other
                                  : other.isValid() ? table->RowName(relation.Other, row)
                                                    : relation.Other.arg("N") + " of the same row";
        QString part = QString("%1 %2").arg(words[static_cast<int>(relation.Kind)], otherName);
        if (other.isValid())
            part += ", at " + ValueText(other);
        parts << part;
    }
    switch (m_fit) {
    case Fit::Any:
    case Fit::Count: break;
    case Fit::Samples:
        parts << (trace ? QString("a time within the trace's reach, %1 ms either way")
                              .arg(Number(MostCount * trace->Interval))
                        : QString("a time within the trace's reach"));
        break;
    case Fit::InTrace:
        parts << (trace ? QString("a time before the end of the trace, at %1 ms, of traces %2")
                              .arg(Number(trace->End()), trace->ReachText())
                        : QString("a time before the end of the trace"));
        break;
    }
    if (!m_needs.isEmpty())
        parts << m_needs;
    return parts;
}

bool Entry::Reads(const QString& name) const
{
    if (m_matches)
        return m_matches(name);
    const auto fits = [&](const QString& own) { return m_isRows ? FitsRowPattern(name, own) : name == own; };
    return fits(m_name) || std::ranges::any_of(m_aliases, fits);
}

QVariantList Entry::ValuesToWrite() const
{
    if (!m_written)
        return {};
    QVariantList values = m_get().mid(0, m_mostRows);
    for (QVariant& value : values)
        value = m_writtenText ? m_writtenText(value.toString()) : Converted(value, m_type);
    return values;
}

QVariant ParameterTable::Converted(const QVariant& value, ParameterType type)
{
    const bool isReal = value.userType() == QMetaType::Float || value.userType() == QMetaType::Double;
    switch (type) {
    case ParameterType::String: return value.toString();
    case ParameterType::Boolean: return value.toBool();
    case ParameterType::Integer: return isReal ? numerics::truncate_to(value.toDouble()) : value.toInt();
    case ParameterType::Float:
        return static_cast<float>(std::clamp<double>(FiniteNumber(value), -FLT_MAX, FLT_MAX));
    case ParameterType::Double: break;
    }
    return FiniteNumber(value);
}

Entry& ParameterTable::AddEntry(const QString& name, ParameterType type, const QString& meaning,
                                std::function<QVariantList()> get,
                                std::function<void(const QVariantList&)> set)
{
    Entry& entry = m_entries.emplace_back();
    entry.m_name = name;
    entry.m_type = type;
    entry.m_meaning = meaning;
    entry.m_get = std::move(get);
    entry.m_set = std::move(set);
    return entry;
}

Entry& ParameterTable::Add(const QString& name, AuxiliaryPort& port, const QString& meaning)
{
    AddPort(port);
    return Add(name, port.InUse, meaning);
}

// A port that is never read first; then the flag, as the user switches it; then what chooses among the
// ports.
QString ParameterTable::WhyUnused(const AuxiliaryPort& port) const
{
    if (port.Matches == AuxiliaryPort::Matching::NotRead)
        return "the step never reads it";
    const auto flag = std::ranges::find(m_entries, &port.InUse, &Entry::Member);
    if (flag != m_entries.end() && !flag->m_recordsLink && !port.InUse)
        return flag->Name() + " is off";
    for (const Entry& entry : m_entries) {
        for (const auto& [chosen, used] : entry.m_chooses) {
            if (chosen != &port || used)
                continue;
            const QVariant value = entry.Values().value(0);
            return QString("%1 is %2")
                .arg(entry.Name(), value.userType() == QMetaType::Bool ? (value.toBool() ? "on" : "off")
                                                                       : ValueText(value));
        }
    }
    return {};
}

ParameterTable::PortModes ParameterTable::ModesMatching(const AuxiliaryPort& port) const
{
    for (const Entry& entry : m_entries)
        for (const auto& [chosen, matchings] : entry.m_matchings)
            if (chosen == &port)
                return {&entry, matchings};
    return {};
}

AuxiliaryPort::Matching ParameterTable::MatchingOf(const AuxiliaryPort& port) const
{
    const PortModes modes = ModesMatching(port);
    if (!modes.Mode)
        return port.Matches;
    const int value = modes.Mode->Values().value(0).toInt();
    const auto mode = std::ranges::find(modes.Matchings, value, &Entry::ModeMatching::Code);
    return mode != modes.Matchings.end() ? mode->Matches : port.Matches;
}

void ParameterTable::AddPort(AuxiliaryPort& port)
{
    if (std::ranges::count(m_ports, &port) > 0)
        return;
    m_ports.push_back(&port);
    Copy(port);
}

Entry& ParameterTable::AddPath(const QString& name, QString& member, ProjectFolder folder,
                               const QString& meaning)
{
    if (folder == ProjectFolder::Program) {
        // Every occurrence of the program folder, which may differ from one installation to the next.
        const QString program = m_project ? m_project->GetProgramFolder() : QString();
        Entry& entry = AddComputed<QString>(
            name, [&member] { return member; },
            [&member, program](QString path) {
                if (!program.isEmpty())
                    path.replace(ProgramFolderWord, program);
                member = path;
            },
            meaning);
        if (!program.isEmpty())
            entry.m_writtenText = [program](QString path) {
                return path.replace(program, ProgramFolderWord);
            };
        return entry;
    }
    Entry& entry = AddComputed<QString>(
        name, [&member] { return member; },
        [&member](const QString& path) { member = QFileInfo(path).filePath(); }, meaning);
    if (m_project)
        entry.m_writtenText = [project = m_project, folder](const QString& path) {
            return project->MakeRelative(folder, path);
        };
    return entry;
}

Entry& ParameterTable::AddPathRows(const QString& pattern, std::vector<QString>& rows, ProjectFolder folder,
                                   const QString& meaning)
{
    Entry& entry = AddRows(pattern, rows, meaning);
    if (m_project)
        entry.m_writtenText = [project = m_project, folder](const QString& path) {
            return project->MakeRelative(folder, path);
        };
    return entry;
}

void ParameterTable::Write(StepParameterList& parameters) const
{
    for (size_t first = 0, end = 1; first < m_entries.size(); first = end++) {
        while (end < m_entries.size() && m_entries[end].m_interleaved)
            ++end;
        WriteTogether(first, end, parameters);
    }
}

void ParameterTable::WriteTogether(size_t first, size_t end, StepParameterList& parameters) const
{
    std::vector<QVariantList> columns;
    int rows = 0;
    for (size_t index = first; index < end; ++index)
        rows = std::max(rows, columns.emplace_back(m_entries[index].ValuesToWrite()).size());

    for (int row = 0; row < rows; ++row) {
        for (size_t index = first; index < end; ++index) {
            const Entry& entry = m_entries[index];
            const QVariantList& values = columns[index - first];
            if (row >= values.size())
                continue;
            const QString name = entry.m_isRows ? entry.m_name.arg(row + entry.m_firstNumber) : entry.m_name;
            parameters.push_back({name, values[row], entry.m_type});
        }
    }
}

namespace {

QString Refusal(const QString& name, const QString& text, const QString& problem)
{
    return QString("%1 holds \"%2\", which %3").arg(Printable(name), Printable(text), problem);
}

} // namespace

ParameterTable::TextReading ParameterTable::ReadText(ParameterType type, const QString& text)
{
    const QString trimmed = text.trimmed();
    switch (type) {
    case ParameterType::String: return {text};
    case ParameterType::Boolean: {
        // As it converts: true unless empty, "0" or "false". Only "true", "false", "1" and "0" say which.
        const QString flag = trimmed.toLower();
        const bool fits = flag == "true" || flag == "false" || flag == "1" || flag == "0";
        return {QVariant(trimmed).toBool(), fits ? QString() : "is neither true nor false"};
    }
    case ParameterType::Integer:
    case ParameterType::Float:
    case ParameterType::Double: break;
    }
    const bool isInteger = type == ParameterType::Integer;
    const NumberText number = ReadNumberText(text, isInteger                      ? NumberKind::Whole
                                                   : type == ParameterType::Float ? NumberKind::Single
                                                                                  : NumberKind::Double);
    const QVariant value = isInteger ? QVariant(static_cast<int>(number.Value)) : QVariant(number.Value);
    return {value, number.Problem, number.Refused, number.Empty};
}

QString ParameterTable::Misfit(const QString& name, ParameterType type, const QString& text,
                               const QVariant& readAs)
{
    const TextReading reading = ReadText(type, text);
    if (reading.Problem.isEmpty() || reading.Refused)
        return {};
    const QString value =
        readAs.userType() == QMetaType::Bool ? (readAs.toBool() ? "true" : "false") : readAs.toString();
    return QString("parameter %1; it is read as %2.").arg(Refusal(name, text, reading.Problem), value);
}

void ParameterTable::Read(const StepParameterList& parameters,
                          const std::function<void(const QString&)>& warn, Misreading* misreading) const
{
    QStringList warned;
    for (const Entry& entry : m_entries) {
        if (!entry.m_read)
            continue;
        // A real passes through double, so that the member takes all the precision that it can hold; a
        // float's text must still fit a float.
        const ParameterType type =
            entry.m_type == ParameterType::Float ? ParameterType::Double : entry.m_type;
        const bool isReal = type == ParameterType::Double;
        const bool isSingle = entry.m_type == ParameterType::Float;
        QVariantList values;
        // Reading replaces all rows, and what was known of earlier ones.
        if (misreading && entry.m_isRows)
            for (auto row = misreading->ReadFrom.begin(); row != misreading->ReadFrom.end();)
                row = FitsRowPattern(row.key(), entry.m_name) ? misreading->ReadFrom.erase(row)
                                                              : std::next(row);
        for (const StepParameter& parameter : parameters) {
            if (!entry.Reads(parameter.Name))
                continue;
            if (misreading && entry.m_isRows) {
                if (const QString own = entry.m_name.arg(values.size() + entry.m_firstNumber);
                    own != parameter.Name)
                    misreading->ReadFrom.insert(own, parameter.Name);
            }
            if (misreading) {
                misreading->Given.insert(parameter.Name);
                misreading->Refused.remove(parameter.Name);
                misreading->Empty.remove(parameter.Name);
                misreading->Filled.remove(parameter.Name);
            }
            if (parameter.Value.userType() != QMetaType::QString) {
                // A number that a program put in the list, rather than a text of the flow.
                values << Converted(parameter.Value, type);
                const double number = parameter.Value.toDouble();
                if (misreading && isReal && !std::isfinite(number))
                    misreading->Refused.insert(
                        parameter.Name,
                        Refusal(parameter.Name, parameter.Value.toString(), "is not a finite number"));
                else if (misreading && isSingle && std::abs(number) > FLT_MAX)
                    misreading->Refused.insert(
                        parameter.Name,
                        Refusal(parameter.Name, parameter.Value.toString(), SingleRangeProblem()));
                continue;
            }
            const QString text = parameter.Value.toString();
            const TextReading reading = ReadText(isSingle ? ParameterType::Float : type, text);
            values << reading.Value;
            if (misreading && reading.Refused)
                misreading->Refused.insert(parameter.Name, Refusal(parameter.Name, text, reading.Problem));
            if (misreading && reading.Empty)
                misreading->Empty.insert(parameter.Name);
            if (!warn || reading.Refused || reading.Problem.isEmpty() || warned.contains(parameter.Name))
                continue;
            warned << parameter.Name;
            warn(Misfit(parameter.Name, type, text, reading.Value));
        }
        if (entry.m_isRows || !values.isEmpty())
            entry.m_set(values);
    }
    FillLeftOutRows(misreading);
    for (const auto& action : m_afterReading)
        action();
}

// After the whole list, so that a row's default may depend on any parameter.
void ParameterTable::FillLeftOutRows(Misreading* misreading) const
{
    for (const Entry& entry : m_entries) {
        if (!entry.m_read || !entry.m_fill)
            continue;
        const auto counter = std::ranges::find_if(
            m_entries, [&](const Entry& other) { return !other.m_isRows && other.m_name == entry.m_count; });
        if (counter == m_entries.end())
            continue;
        const int count = std::min(counter->m_get().value(0).toInt(), MostFilledRows);
        QVariantList rows = entry.m_get();
        if (rows.size() >= count)
            continue;
        for (int row = static_cast<int>(rows.size()); row < count && entry.m_fill(row).isValid(); ++row) {
            rows << entry.m_fill(row);
            if (misreading)
                misreading->Filled.insert(entry.m_name.arg(row + entry.m_firstNumber));
        }
        entry.m_set(rows);
    }
}

bool ParameterTable::Knows(const QString& name) const
{
    return std::ranges::any_of(m_entries, [&](const Entry& entry) { return entry.Reads(name); });
}

bool ParameterTable::CopyFrom(const ParameterTable& other) const
{
    if (!std::ranges::equal(m_entries, other.m_entries, {}, &Entry::m_name, &Entry::m_name) ||
        !std::ranges::equal(m_copied, other.m_copied, {}, &CopiedMember::Assign, &CopiedMember::Assign))
        return false;

    for (size_t index = 0; index < m_entries.size(); ++index)
        m_entries[index].m_set(other.m_entries[index].m_get());
    for (size_t index = 0; index < m_copied.size(); ++index)
        m_copied[index].Assign(m_copied[index].Address, other.m_copied[index].Address);
    return true;
}

std::vector<ParameterTable::Entry::Bound> ParameterTable::Entry::Bounds() const
{
    std::vector<Bound> bounds;
    for (const Relation& relation : m_relations)
        bounds.push_back({relation.Other, relation.Kind == Order::Below || relation.Kind == Order::AtMost});
    return bounds;
}

void ParameterTable::Rising(const QStringList& names)
{
    for (int index = 1; index < names.size(); ++index) {
        const auto entry = std::ranges::find(m_entries, names[index], &Entry::m_name);
        Q_ASSERT_X(entry != m_entries.end(), "ParameterTable::Rising", qPrintable(names[index]));
        if (entry != m_entries.end())
            entry->AtLeast(names[index - 1]);
    }
}

QVariant ParameterTable::ValueOf(const QString& name, int row) const
{
    const auto entry = std::ranges::find(m_entries, name, &Entry::m_name);
    if (entry == m_entries.end())
        return {};
    const QVariantList values = entry->m_get();
    return values.value(entry->m_isRows ? row : 0);
}

QString ParameterTable::RowName(const QString& name, int row) const
{
    const auto entry = std::ranges::find(m_entries, name, &Entry::m_name);
    return entry != m_entries.end() && entry->m_isRows ? name.arg(row + entry->m_firstNumber) : name;
}

QString ParameterTable::Objection(const Trace* trace, const QSet<QString>& empty, const QSet<QString>& filled,
                                  const QMap<QString, QString>& readFrom, const QSet<QString>& given) const
{
    // A value that the flow left at its default is named only where none that it gave is refused.
    QString leftAtDefault;
    for (const Entry& entry : m_entries) {
        if (!entry.m_read || !entry.m_checked)
            continue;
        const QVariantList values = entry.m_get();
        for (int row = 0; row < std::ssize(values); ++row) {
            QString objection = RowObjection(entry, values, row, trace, empty, filled, readFrom);
            if (objection.isEmpty())
                continue;
            const QString name = entry.m_isRows ? entry.m_name.arg(row + entry.m_firstNumber) : entry.m_name;
            if (given.isEmpty() || given.contains(readFrom.value(name, name)))
                return objection;
            if (leftAtDefault.isEmpty())
                leftAtDefault = std::move(objection);
        }
    }
    return leftAtDefault;
}

QString ParameterTable::RowObjection(const Entry& entry, const QVariantList& values, int row,
                                     const Trace* trace, const QSet<QString>& empty,
                                     const QSet<QString>& filled,
                                     const QMap<QString, QString>& readFrom) const
{
    const double value = values[row].toDouble();
    const bool isCode = (entry.m_codes.empty() || std::ranges::count(entry.m_codes, values[row].toInt())) &&
                        (!entry.m_isKey || IsKnownKey(TraceHeaderKey{values[row].toInt()}));
    const bool inRange = (entry.m_aboveLeast ? value > entry.m_least : value >= entry.m_least) &&
                         (entry.m_belowMost ? value < entry.m_most : value <= entry.m_most) &&
                         (!entry.m_notZero || value != 0);
    const bool isCount = entry.m_fit != Entry::Fit::Count || std::abs(value) <= MostCount;
    const bool fitsSamples = !trace ||
                             (entry.m_fit != Entry::Fit::Samples && entry.m_fit != Entry::Fit::InTrace) ||
                             std::abs(value / trace->Interval) <= MostCount;
    const bool inTrace = !trace || entry.m_fit != Entry::Fit::InTrace || value < trace->End();
    const bool inOrder = std::ranges::all_of(entry.m_relations, [&](const Entry::Relation& relation) {
        const QVariant other = ValueOf(relation.Other, row);
        if (!other.isValid())
            return true;
        const double bound = other.toDouble();
        switch (relation.Kind) {
        case Entry::Order::Below: return value < bound;
        case Entry::Order::AtMost: return value <= bound;
        case Entry::Order::Above: return value > bound;
        case Entry::Order::AtLeast: break;
        }
        return value >= bound;
    });
    if (isCode && inRange && isCount && fitsSamples && inTrace && inOrder)
        return {};
    if (!entry.m_otherwise.isEmpty())
        return entry.m_otherwise;
    const QString name = entry.m_isRows ? entry.m_name.arg(row + entry.m_firstNumber) : entry.m_name;
    const QString given = readFrom.value(name, name);
    QString objection = QString("%1 must be %2, not %3")
                            .arg(given, entry.TakesParts(this, row, trace).join(", and "),
                                 empty.contains(given) ? QString("an empty value") : ValueText(values[row]));
    // Rows are taken in their order: the flow's name may hold another number.
    if (given != name)
        objection +=
            QString(": the flow's %1 is read as %2, its rows being taken in their order").arg(given, name);
    // A row that the flow leaves out has the value its rule gives, which the flow does not show;
    // the count that asks for the row is what the flow gave.
    if (filled.contains(name)) {
        const QVariant count = ValueOf(entry.m_count);
        objection +=
            count.isValid() ? QString(": %1 is %2, and").arg(entry.m_count, ValueText(count)) : QString(":");
        objection += entry.m_leftOutRule.isEmpty()
                         ? QString(" the flow leaves %1 out, so it takes its default").arg(name)
                         : QString(" the flow leaves %1 out, so it takes %2 (%3)")
                               .arg(name, ValueText(values[row]), entry.m_leftOutRule);
    }
    return objection;
}
