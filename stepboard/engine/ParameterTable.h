// The one declaration of a step's parameters. From it come what a flow file holds, how it is read
// back, what a worker's copy of the step receives, the step's ports and its entry in the help pages.
//
//     table.Add("Velocity", Velocity, "moveout velocity, m/s").Alias("Speed").Above(0);
//     table.Add("Output", Output, "what the step writes").OneOf({Result::Primaries, Result::Multiples});
//     table.Add("WindowLength", WindowLength, "ms").Samples();
//     table.Add("MinFrequency", MinFrequency, "Hz").AtLeast(0).Below("MaxFrequency");
//     table.Add("Scalar", Scalar, "applied to every sample").NotZero();
//     table.Add("StartTime", StartTime, "ms").Needs("a time within the input's traces");
//     table.Rising({"LowCut", "LowPass", "HighPass", "HighCut"});
//     table.Add("UseCard", VelocityPort, "take velocities from the linked card");
//     table.AddRows("Window%1Start", WindowStarts, "ms").Matching({"Start"});
//     table.AddPath("FileName", FileName, ProjectFolder::Report, "report file");
//     table.AddPath("AlarmFileName", AlarmFileName, ProjectFolder::Program, "alarm sound");
//
// A table refers to the step's members and is made afresh for each use. It must have the same entries
// whatever the values are: say WrittenIf, do not put an Add under an if.
#pragma once

#include "engine/AuxiliaryPort.h"
#include "engine/StepParameter.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <cmath>
#include <concepts>
#include <deque>
#include <functional>
#include <span>

class KajProject;
enum class ProjectFolder;
enum class TraceHeaderKey : qint32;

template <class T>
concept ParameterValue = std::same_as<T, QString> || std::same_as<T, bool> || std::same_as<T, int> ||
    std::same_as<T, float> || std::same_as<T, double> || std::is_enum_v<T>;

class ParameterTable
{
public:
    /// The input that a step's parameters are checked against: its interval in ms, samples per trace, and
    /// the time of the first sample, in ms on the trace's own axis.
    struct Trace
    {
        double Interval = 0;
        int Samples = 0;
        double Start = 0;

        /// Where the trace ends: a sample interval after its last sample.
        double End() const { return Start + Interval * Samples; }
        /// "from -100 to 1896 ms, the input's first and last samples"
        QString ReachText() const;
    };

    /// One parameter, or one column of numbered rows. The modifiers chain.
    class Entry
    {
    public:
        /// The type in the flow, where it is not the member's. An Integer drops a real's fraction.
        Entry& As(ParameterType type);
        /// Another name under which the parameter is read.
        Entry& Alias(const QString& name);
        /// Left out of the flow unless `condition` holds; still read and copied.
        Entry& WrittenIf(bool condition);
        Entry& OnlyRead() { return WrittenIf(false); }
        Entry& OnlyWritten();

        /// Rows: read from every name that contains all of `words`, not just from the name's own pattern.
        Entry& Matching(const QStringList& words);
        Entry& Matching(std::function<bool(const QString& name)> test);
        /// Rows: no more than `count` are written.
        Entry& FirstRows(int count);
        /// Rows: the number in the first row's name, if not 1.
        Entry& NumberedFrom(int first);
        /// Rows: written row by row together with the entry before, not as a block after it.
        Entry& Interleaved();
        /// Rows: those that a flow leaves out, up to the value of the parameter `count`, take `value`.
        template <ParameterValue T>
        Entry& LeftOut(const QString& count, T value)
        {
            m_leftOutValue = ToVariant(value);
            return LeftOut(count, [value](int) { return ToVariant(value); }, {});
        }
        /// Rows: those that a flow leaves out take the default rows, and beyond them have none.
        template <ParameterValue T>
        Entry& LeftOut(const QString& count, const std::vector<T>& defaults)
        {
            return LeftOut(
                count,
                [defaults](int row) {
                    return row < std::ssize(defaults) ? ToVariant(defaults[row]) : QVariant();
                },
                "its default above; a row beyond those has none");
        }
        /// Rows: row `row` (from 0) that a flow leaves out takes `fill(row)`, and with an invalid variant
        /// neither it nor any after it has a default; `rule` says how, for the help.
        template <std::invocable<int> Fill>
        Entry& LeftOut(const QString& count, Fill fill, const QString& rule)
        {
            m_count = count;
            m_fill = [fill](int row) { return ToVariant(fill(row)); };
            m_leftOutRule = rule;
            return *this;
        }
        /// Rows: have no defaults; a flow gives one for each of `count`.
        Entry& Required(const QString& count);

        // What the parameter takes, each row of it alike. Before a step starts, the job refuses any other
        // value with "<name> must be <what it takes>, not <value>", and the help page shows the same.

        Entry& Above(double least);
        Entry& AtLeast(double least);
        Entry& AtMost(double most);
        Entry& Below(double most);
        Entry& Between(double least, double most) { return AtLeast(least).AtMost(most); }
        /// Anything but 0.
        Entry& NotZero();
        /// Below, at most, above or at least the value of the parameter `other` of the same table, named as
        /// the flow names it; row by row where both are rows.
        Entry& Below(const QString& other);
        Entry& AtMost(const QString& other);
        Entry& Above(const QString& other);
        Entry& AtLeast(const QString& other);
        /// A count of samples, traces or iterations, or an index: a whole number within MostCount either way.
        Entry& Count();
        /// Milliseconds that the step turns into a count of samples or an index at the input's interval,
        /// which must fit as a Count does.
        Entry& Samples();
        /// Milliseconds on the trace's own axis at which a window or gate starts, which must lie before the
        /// end of the trace, so that the window holds some of it; a time within it, as well, fits as
        /// Samples does.
        Entry& InTrace();
        /// A code from a list, such as the values of the member's enum.
        template <class Code>
        requires std::is_enum_v<Code> || std::same_as<Code, int> Entry&
        OneOf(std::initializer_list<Code> codes)
        {
            m_codes.clear();
            for (const Code code : codes)
                m_codes.push_back(static_cast<int>(code));
            return *this;
        }
        /// A whole number that holds a header key's code, which takes only the codes of keys as a member of
        /// the key's own type does.
        Entry& Key();
        /// What it takes is checked only where `condition` holds, as where the mode that reads it is chosen.
        Entry& CheckedIf(bool condition);
        /// As above, and the help page says when it is read, as "with IsMarineVsp on" after what it takes.
        Entry& CheckedIf(bool condition, const QString& when);
        /// The step's own words for a value that the entry does not take, in place of the common form.
        Entry& Otherwise(const QString& problem);
        /// What the value must be where only the input's data can tell, as the help page shows it. The
        /// step checks it itself.
        Entry& Needs(const QString& words);

        // Whether a port is used. A port's flag decides it, unless it says otherwise; a port without a flag
        // is always in use. A job warns of a step linked to a port that its parameters leave unused.

        /// For a port's flag: it only records whether something is linked, as the step takes what is linked
        /// to the port whether the flag is on or off.
        Entry& RecordsLink();
        /// The value chooses whether `port` is used, as a mode does: `used` says whether it is, at the values
        /// that the table was made with.
        Entry& Chooses(const AuxiliaryPort& port, bool used);
        /// One of the step's codes with how a dataset on a port is matched where the value is that code.
        struct ModeMatching
        {
            template <class Choice>
            ModeMatching(Choice code, AuxiliaryPort::Matching matches)
                : Code(static_cast<int>(code)), Matches(matches)
            {}
            int Code;
            AuxiliaryPort::Matching Matches;
        };
        /// The value chooses how a dataset on `port` is matched, as a mode that reads the first record alone
        /// does: each code with its matching; a code that is not listed leaves the port's own.
        Entry& Matches(const AuxiliaryPort& port, std::vector<ModeMatching> matchings);

        const QString& Name() const { return m_name; }
        const QString& Meaning() const { return m_meaning; }
        const QStringList& Aliases() const { return m_aliases; }
        ParameterType Type() const { return m_type; }
        bool IsRows() const { return m_isRows; }
        /// Rows: the number in the first row's name.
        int FirstNumber() const { return m_firstNumber; }
        /// The member's value; for rows, one for each.
        QVariantList Values() const { return m_get(); }
        /// Rows: the parameter that counts them, where a flow must give them all or they have defaults.
        const QString& CountName() const { return m_count; }
        bool IsRequired() const { return m_required; }
        /// Rows: what a row that a flow leaves out takes. A value, when it is the same for every row;
        /// otherwise the rule's text is not empty.
        const QVariant& LeftOutValue() const { return m_leftOutValue; }
        const QString& LeftOutRule() const { return m_leftOutRule; }
        /// Whether the member is an enum of the step's codes, which OneOf lists; a header key is none.
        bool IsChoice() const { return m_isChoice; }
        /// Whether the member is a header key, which takes only the codes of the trace header's keys.
        bool IsKey() const { return m_isKey; }
        const std::vector<int>& Codes() const { return m_codes; }
        /// What the value must be where only the input's data can tell; empty for nothing of the kind.
        const QString& DataCheck() const { return m_needs; }
        /// What the entry takes, as the help page shows it; empty for anything of its type.
        QString Takes() const;
        /// The least and the most value that the entry takes by its own range, a count's reach included;
        /// infinite where it has none. Whether the least itself is taken.
        double Least() const;
        double Most() const;
        bool TakesLeast() const { return !m_aboveLeast; }
        /// Whether the job checks what the entry takes, at the values that the table was made with.
        bool IsChecked() const { return m_checked; }
        /// Whether the entry is a time on the trace's own axis at which a window starts (InTrace), or a
        /// span of milliseconds that the step counts in samples (Samples).
        bool IsTraceTime() const { return m_fit == Fit::InTrace; }
        bool IsSampleSpan() const { return m_fit == Fit::Samples; }
        /// A parameter of the same table that bounds this one, and whether from above (Below, AtMost) or
        /// from below (Above, AtLeast, Rising).
        struct Bound
        {
            QString Other;
            bool FromAbove = false;
        };
        std::vector<Bound> Bounds() const;
        /// The step's member that the entry reads and writes; none for a computed entry.
        const void* Member() const { return m_member; }

    private:
        friend class ParameterTable;

        bool Reads(const QString& name) const;
        QVariantList ValuesToWrite() const;

        QString m_name, m_meaning;
        QStringList m_aliases;
        ParameterType m_type = ParameterType::String;
        bool m_written = true, m_read = true, m_isRows = false, m_interleaved = false;
        int m_mostRows = INT_MAX, m_firstNumber = 1;
        std::function<bool(const QString&)> m_matches;
        std::function<QVariantList()> m_get;
        std::function<void(const QVariantList&)> m_set;
        std::function<QString(const QString&)> m_writtenText;
        QString m_count, m_leftOutRule;
        QVariant m_leftOutValue;
        bool m_required = false;
        std::function<QVariant(int row)> m_fill;

        enum class Fit { Any, Count, Samples, InTrace };
        enum class Order { Below, AtMost, Above, AtLeast };
        struct Relation
        {
            Order Kind;
            QString Other;
        };
        Entry& Relative(Order kind, const QString& other);
        /// What it takes, with the values that it is measured against where the table and the input are
        /// known.
        QStringList TakesParts(const ParameterTable* table, int row, const Trace* trace) const;

        double m_least = -HUGE_VAL, m_most = HUGE_VAL;
        bool m_aboveLeast = false, m_belowMost = false, m_checked = true, m_isChoice = false, m_isKey = false,
             m_notZero = false;
        Fit m_fit = Fit::Any;
        std::vector<int> m_codes;
        std::vector<Relation> m_relations;
        QString m_otherwise, m_needs, m_checkedWhen;
        const void* m_member = nullptr;
        bool m_recordsLink = false;
        std::vector<std::pair<const AuxiliaryPort*, bool>> m_chooses;
        std::vector<std::pair<const AuxiliaryPort*, std::vector<ModeMatching>>> m_matchings;
    };

    /// The largest count, and number of samples, that a parameter may give: room for the sums of a few
    /// of them in an int, and more than any trace or record holds.
    static constexpr int MostCount = 1 << 24;
    /// The longest sample interval, ms, that a row may give the traces that a step makes: a SEG-Y file
    /// holds the interval in signed 16-bit words of microseconds.
    static constexpr double MostSampleInterval = 32.767;
    /// The most samples that a row may give the traces that a step makes: a SEG-Y file holds the count in
    /// unsigned 16-bit words.
    static constexpr int MostTraceSamples = 65535;

    explicit ParameterTable(const KajProject* project) : m_project(project) {}

    template <ParameterValue T>
    Entry& Add(const QString& name, T& member, const QString& meaning)
    {
        Entry& entry = AddComputed<T>(
            name, [&member] { return member; }, [&member](T value) { member = value; }, meaning);
        entry.m_isChoice = IsStepChoice<T>;
        entry.m_isKey = std::same_as<T, TraceHeaderKey>;
        entry.m_member = &member;
        return entry;
    }

    /// A port, and the flag that says whether it is in use.
    Entry& Add(const QString& name, AuxiliaryPort& port, const QString& meaning);
    /// A port that has no flag in the flow. Ports count in the order of their declaration.
    void AddPort(AuxiliaryPort& port);

    /// The word that stands for the program folder in a flow.
    static constexpr const char* ProgramFolderWord = "$$USERHOME$$";

    /// A file name, written relative to `folder` when it lies inside it. In the program folder, every
    /// occurrence of the folder is written as ProgramFolderWord, and read back.
    Entry& AddPath(const QString& name, QString& member, ProjectFolder folder, const QString& meaning);

    /// One parameter for each element, with its number in place of "%1". Reading replaces all rows, and
    /// takes them in their order of arrival whatever their numbers.
    template <ParameterValue T>
    Entry& AddRows(const QString& pattern, std::vector<T>& rows, const QString& meaning)
    {
        const auto get = [&rows] {
            QVariantList values;
            for (const T& value : rows)
                values << ToVariant(value);
            return values;
        };
        const auto set = [&rows](const QVariantList& values) {
            rows.clear();
            for (const QVariant& value : values)
                rows.push_back(FromVariant<T>(value));
        };
        Entry& entry = AddEntry(pattern, TypeOf<T>(), meaning, get, set);
        entry.m_isRows = true;
        entry.m_isChoice = IsStepChoice<T>;
        entry.m_isKey = std::same_as<T, TraceHeaderKey>;
        entry.m_member = &rows;
        return entry;
    }

    /// Rows of file names, each written relative to `folder` when it lies inside it, as AddPath writes one.
    Entry& AddPathRows(const QString& pattern, std::vector<QString>& rows, ProjectFolder folder,
                       const QString& meaning);

    /// A parameter that is no member of its own. A worker's copy receives set(get()).
    template <ParameterValue T, class Get, class Set>
    Entry& AddComputed(const QString& name, Get get, Set set, const QString& meaning)
    {
        return AddEntry(
            name, TypeOf<T>(), meaning, [get] { return QVariantList{ToVariant<T>(get())}; },
            [set](const QVariantList& values) { set(FromVariant<T>(values.last())); });
    }

    /// Parameters of the table that must rise, each at least the one before it, such as the corners of a
    /// band. They must have been added.
    void Rising(const QStringList& names);

    /// A member that worker copies receive but flows do not hold.
    template <std::copyable T>
    void Copy(T& member)
    {
        m_copied.push_back({&member, [](void* to, const void* from) {
                                *static_cast<T*>(to) = *static_cast<const T*>(from);
                            }});
    }

    /// Runs when a whole list has been read.
    void AfterReading(std::function<void()> action) { m_afterReading.push_back(std::move(action)); }

    /// Rows that a flow leaves out are filled up to their count no further than this; the step refuses more.
    static constexpr int MostFilledRows = 1000;

    void Write(StepParameterList& parameters) const;

    /// What reading found in the texts of a list, beside the values.
    struct Misreading
    {
        /// By parameter name, why the job refuses its text, as "<name> holds "<text>", which <problem>".
        QMap<QString, QString> Refused;
        /// The numbers that the list left empty, which are read as 0.
        QSet<QString> Empty;
        /// The rows that the list left out, which take what their rule gives.
        QSet<QString> Filled;
        /// By a row's own name, the name in the list that its value was read from, where the two differ:
        /// rows are taken in their order, whatever their numbers.
        QMap<QString, QString> ReadFrom;
        /// The names that the list gave, as it spelled them.
        QSet<QString> Given;
    };
    /// A number that is not one, lies beyond its type or is not whole for an Integer is read as 0, and
    /// `misreading` hears of it for the job to refuse. An empty number is read as 0, and a Boolean that is
    /// neither true nor false as it converts; `warn` hears of these once for each parameter.
    void Read(const StepParameterList& parameters,
              const std::function<void(const QString& warning)>& warn = {},
              Misreading* misreading = nullptr) const;

    /// A parameter's text, read as `type` reads it.
    struct TextReading
    {
        QVariant Value;
        /// Why the text does not fit the type, as "is not a number"; empty when it fits.
        QString Problem;
        /// Whether no one would have written the text for the type, so that a job refuses it.
        bool Refused = false;
        bool Empty = false;
    };
    static TextReading ReadText(ParameterType type, const QString& text);
    /// Why `text`, given for the parameter `name`, does not fit `type`, as a warning that names the value
    /// `readAs` that it is read as; empty when it fits, or when the job refuses it instead.
    static QString Misfit(const QString& name, ParameterType type, const QString& text,
                          const QVariant& readAs);
    /// Whether an entry of the table reads `name`, or would if it were read at all.
    bool Knows(const QString& name) const;
    /// False when `other` is not the table of the same class.
    bool CopyFrom(const ParameterTable& other) const;
    /// The first value that an entry does not take, as "<name> must be <what it takes>, not <value>" or in
    /// the entry's own words; empty when all fit. Samples and InTrace are checked only with a `trace`. A
    /// value that the flow left `empty` is named as such, and a row that it left out, `filled` by its rule,
    /// with the rule; a row that it gave under another name, `readFrom`, by that name. Where `given` names
    /// what the flow gave, a value that it gave is named before one that it left at its default.
    QString Objection(const Trace* trace, const QSet<QString>& empty = {}, const QSet<QString>& filled = {},
                      const QMap<QString, QString>& readFrom = {}, const QSet<QString>& given = {}) const;

    /// The value of the parameter `name`, of row `row` where it is rows; invalid where there is none.
    QVariant ValueOf(const QString& name, int row = 0) const;
    /// The name in the flow of row `row` (from 0) of the parameter `name`, or `name` where it is no rows.
    QString RowName(const QString& name, int row) const;

    const std::deque<Entry>& Entries() const { return m_entries; }
    const std::vector<AuxiliaryPort*>& Ports() const { return m_ports; }
    /// Why the parameters leave `port` unused, as "UseCard is off" or "Mode is 2"; empty where they use
    /// it.
    QString WhyUnused(const AuxiliaryPort& port) const;
    /// The row whose value chooses how a dataset on `port` is matched, with its codes' matchings; no row
    /// where the port's own matching holds at every value.
    struct PortModes
    {
        const Entry* Mode = nullptr;
        std::span<const Entry::ModeMatching> Matchings;
    };
    PortModes ModesMatching(const AuxiliaryPort& port) const;
    /// How a dataset on `port` is matched at the table's values: as the mode that chooses it says, or as the
    /// port declares.
    AuxiliaryPort::Matching MatchingOf(const AuxiliaryPort& port) const;

private:
    struct CopiedMember
    {
        void* Address;
        void (*Assign)(void* to, const void* from);
    };

    // A header key is no choice of the step's: it names a key of the trace header's table.
    template <class T>
    static constexpr bool IsStepChoice = std::is_enum_v<T> && !std::same_as<T, TraceHeaderKey>;

    template <class T>
    static constexpr ParameterType TypeOf()
    {
        return std::same_as<T, QString>  ? ParameterType::String
               : std::same_as<T, bool>   ? ParameterType::Boolean
               : std::same_as<T, float>  ? ParameterType::Float
               : std::same_as<T, double> ? ParameterType::Double
                                         : ParameterType::Integer;
    }

    template <class T>
    static QVariant ToVariant(const T& value)
    {
        if constexpr (std::is_enum_v<T>)
            return static_cast<int>(value);
        else
            return value;
    }

    template <class T>
    static T FromVariant(const QVariant& value)
    {
        using Held = std::conditional_t<std::is_enum_v<T>, int, T>;
        return static_cast<T>(Converted(value, TypeOf<T>()).template value<Held>());
    }

    static QVariant Converted(const QVariant& value, ParameterType type);

    Entry& AddEntry(const QString& name, ParameterType type, const QString& meaning,
                    std::function<QVariantList()> get, std::function<void(const QVariantList&)> set);
    void WriteTogether(size_t first, size_t end, StepParameterList& parameters) const;
    void FillLeftOutRows(Misreading* misreading) const;
    /// Why `entry` does not take row `row` of its `values`, as Objection says it; empty when it does.
    QString RowObjection(const Entry& entry, const QVariantList& values, int row, const Trace* trace,
                         const QSet<QString>& empty, const QSet<QString>& filled,
                         const QMap<QString, QString>& readFrom) const;

    const KajProject* m_project;
    std::deque<Entry> m_entries;
    std::vector<AuxiliaryPort*> m_ports;
    std::vector<CopiedMember> m_copied;
    std::vector<std::function<void()>> m_afterReading;
};
