// row_sweep [--jobs N] [--seconds S] [--only CODE,...] [--known FILE] [--write-findings FILE] [--keep]
//           RUN_FLOW ROOT WORK
//
// Runs every numeric row of every step of the catalogue at 0, -1, a huge value and the limits of its range,
// and every pair of rows that bound one another crossed, each in a job of its own: `run_flow` in a
// process of its own, in a copy of the example projects of ROOT (as scripts/example lays them out) made in
// WORK of hard links, so that nothing that a job writes reaches ROOT or another job. A step is fed by the
// first example flow that holds it, else by a flow of its own that reads one of the examples' datasets
// and writes what the step gives, whichever completes at the step's defaults. Each run must end within
// the bound, stay within the memory of one record and the program beside it, end by its exit and not by a
// signal, print no "Error" where it completes, and, where it fails, name a row that it was given. What
// fails is a finding, unless the list of known findings (FILE) names it; the program exits 1 on any
// finding that the list does not name, and says which of the list's findings no longer fail.
#include "base/RecordBudget.h"
#include "engine/ParameterTable.h"
#include "engine/SbProcessingStep.h"
#include "steps/catalogue/Catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace {

// Steps that no example flow holds and that no dataset of the examples can feed, and why.
const std::map<int, QString> Unfed{
    {1312, "it waits for the shot files that a recorder writes into a folder, until it is stopped"},
    {1323, "it takes the shots that an acquisition server announces"},
    {1326, "it reads a tape drive"},
    {1603, "it computes nothing: a job with it is refused"},
    {603, "the examples make no FK mute card"},
    {1102, "the examples make no surgical mute card"},
    {1010, "the examples make no line definition card"},
    {911, "the examples make no 2-D traveltime tables, which 2D Paraxial ray tracing makes"},
    {914, "the examples make no 2-D traveltime tables, which 2D Paraxial ray tracing makes"},
    {916, "the examples make no frequency slices of a pre-stack line, and the Road's shots in slices by CMP "
          "and offset hold more traces a slice than it counts CMPs"},
    {638, "the examples make no velocity field of a 2-D line, over the receivers of its shots, whose sea "
          "bottom they pick"},
};

// What a step needs beside its defaults to run on the examples' data, given in every run but where the
// run gives the row itself.
const std::map<int, std::vector<std::pair<QString, QString>>> Feeds{
    // The shots are correlated already: a pilot of 1 s from each record's first trace.
    {520, {{"PilotLength", "1000"}}},
    // The trace analysis report writes a report of its own.
    {1214, {{"FileName", "sweep.txt"}}},
    // The largest offset of the examples' lines and the residual shift there, and the offset bin of their
    // CMPs, which these take no default for.
    {2017, {{"MaxOffset", "3000"}, {"MaxShift", "20"}}},
    {2310, {{"OffsetBin", "100"}}},
    {1213, {{"FileName", "sweep.txt"}}},
    // The sampling that its flag brings in, which has no default.
    {2020, {{"SpecifiedSampling", "4"}}},
    // A report and one window, each a row of a table that has no rows at the defaults.
    {521,
     {{"FileName", "sweep.txt"},
      {"SignalWindowStart1", "100"},
      {"SignalWindowEnd1", "1000"},
      {"SignalOffsetStart1", "0"},
      {"SignalOffsetEnd1", "5000"},
      {"NoiseWindowStart1", "1000"},
      {"NoiseWindowEnd1", "1500"},
      {"NoiseOffsetStart1", "0"},
      {"NoiseOffsetEnd1", "5000"},
      {"SNRatioMinimum1", "0"},
      {"OutputHeader1", "40"}}},
    {525,
     {{"FileName", "sweep.txt"},
      {"SignalWindowStart1", "100"},
      {"SignalWindowEnd1", "1000"},
      {"SignalOffsetStart1", "0"},
      {"SignalOffsetEnd1", "5000"},
      {"MinDomFrequency1", "0"},
      {"MaxDomFrequency1", "125"},
      {"OutputHeader1", "40"}}},
    {526,
     {{"FileName", "sweep.txt"},
      {"SignalWindowStart1", "100"},
      {"SignalWindowEnd1", "1000"},
      {"SignalOffsetStart1", "0"},
      {"SignalOffsetEnd1", "5000"},
      {"MinFrequency1", "0"},
      {"MaxFrequency1", "125"},
      {"MinOutputHeader1", "40"},
      {"MaxOutputHeader1", "41"}}},
    // Its default pilot is record 1 of a linked dataset, which a flow must switch on.
    {1330, {{"PilotLength", "1000"}, {"UseAuxiliaryPilot", "true"}}},
    {2013, {{"NumberOfWindows", "1"}, {"OffsetStart1", "0"}, {"OffsetStop1", "5000"}, {"Velocity1", "2000"}}},
};

// Four of the Example's shots, so that a value that makes a step slow makes a run slow only four times.
const QString FourShots = R"(    <StepParameter Name="LimitPrimary" Type="Boolean" Value="true"/>
    <StepParameter Name="MinPrimary" Type="Integer" Value="1"/>
    <StepParameter Name="MaxPrimary" Type="Integer" Value="4"/>
)";

/// What a step takes linked beside its input, as an example flow links it: a card of the project (by the code
/// of its card step) or one of its datasets (code 1317), each to the port of that name.
struct Link
{
    QString Port;
    int Code = 1317;
    QString File, Sort; ///< A dataset's file and the rows that sort it, as a Seismic File's in the flow.
};

// The cards and datasets of the examples that a step's ports take, in the order of its ports.
const std::map<int, std::vector<Link>> Links{
    // The shots whose offsets the tau-p gathers are brought back to.
    {647, {{"Seismic File", 1317, "shots-processed.sgy", FourShots}}},
    // Each compares, or correlates, the shots with themselves.
    {505, {{"Seismic File", 1317, "shots-processed.sgy", FourShots}}},
    {632, {{"Seismic File", 1317, "shots-processed.sgy"}}},
    {1217, {{"Seismic Pilot File", 1317, "shots-processed.sgy"}}},
    {1330, {{"Seismic Pilot File", 1317, "shots-processed.sgy"}}},
    {912, {{"Velocity Function", 319, "velocity.txt"}}},
    {1213, {{"Early Mute Function", 203, "mute.txt"}}},
    {2020, {{"Velocity Function", 319, "velocity.txt"}}},
    // The card that it writes.
    {2009, {{"Velocity Function", 319, "swept.txt"}}},
    {2311, {{"Residual spectra", 1317, "term-spectra.sgy"}}},
};

/// A dataset of a project, sorted as a job reads it, and the step of the catalogue that makes a step's
/// input of it, if any.
struct OwnInput
{
    QString Project, File, Sort;
    int Before = 0;
};

// The examples' dataset that a step which no example flow holds takes as its input, where it takes none of
// the kinds that the others take.
const std::map<int, OwnInput> Inputs{
    // The Cube's stack by line and location, a record for each line, within the range of its grid, by which
    // the step knows the grid.
    {531, {"Cube", "stack.sgy", R"(    <StepParameter Name="PrimarySortKey" Type="Integer" Value="4"/>
    <StepParameter Name="SecondarySortKey" Type="Integer" Value="5"/>
    <StepParameter Name="RecordKey" Type="Integer" Value="0"/>
    <StepParameter Name="OverrideSort" Type="Boolean" Value="true"/>
    <StepParameter Name="LimitPrimary" Type="Boolean" Value="true"/>
    <StepParameter Name="MinPrimary" Type="Integer" Value="1"/>
    <StepParameter Name="MaxPrimary" Type="Integer" Value="15"/>
    <StepParameter Name="LimitSecondary" Type="Boolean" Value="true"/>
    <StepParameter Name="MinSecondary" Type="Integer" Value="1"/>
    <StepParameter Name="MaxSecondary" Type="Integer" Value="72"/>
)"}},
    // The Cube's velocity field, of which it writes a card.
    {2009, {"Cube", "velocity-cube.sgy", ""}},
    // The gathers of a forward transform of four of the Example's shots, whose offsets are the shots'.
    {647, {"Example", "shots-processed.sgy", FourShots, 644}},
};

/// A dataset that a step of the catalogue makes of an example's dataset, once before the runs, for a port
/// that takes what no example makes: its file, and the step's own flow from the project's dataset.
struct Made
{
    QString File, Project;
    int Code;
    QString Input, Sort;
};

const std::vector<Made> MadeDatasets{
    // The term spectra of four of the Example's shots, the residual spectra of the decon's port.
    {"term-spectra.sgy", "Example", 2310, "shots-processed.sgy", FourShots},
};

/// The memory that a run may map beyond one record: the program, its libraries, its input and output.
constexpr qint64 ProgramBytes = qint64{512} << 20;

struct Template
{
    QString Project, Flow, Text;
    bool Example = false;
};

/// One job: the step's rows given these values in its template.
struct Run
{
    int Code = 0;
    QString Title;
    const Template* Flow = nullptr;
    std::vector<std::pair<QString, QString>> Values; ///< Row name and text, as the flow gives them.
    QString What() const
    {
        QStringList parts;
        for (const auto& [name, value] : Values)
            parts << name + " " + value;
        return parts.isEmpty() ? QString("its defaults") : parts.join(", ");
    }
};

struct Outcome
{
    bool Ended = false, TimedOut = false, StopEnded = false;
    int Exit = -1, Signal = 0;
    qint64 PeakBytes = 0;
    double Seconds = 0;
    QString Console, Folder;
};

QString TypeName(ParameterType type)
{
    switch (type) {
    case ParameterType::Integer: return "Integer";
    case ParameterType::Float: return "Float";
    case ParameterType::Double: return "Double";
    case ParameterType::Boolean: return "Boolean";
    case ParameterType::String: break;
    }
    return "String";
}

QString Text(double value, ParameterType type)
{
    if (type == ParameterType::Integer)
        return QString::number(static_cast<qint64>(std::clamp(value, -2147483648.0, 2147483647.0)));
    return QString::number(value, 'g', 9);
}

/// The flow's text with the first step of `code` given `values`, each in place of what the flow gave it.
QString Given(const QString& flow, int code, const std::vector<std::pair<QString, QString>>& values,
              const std::map<QString, ParameterType>& types)
{
    static const QStringList kinds{"ProcessingStep", "Auxiliary", "DisplayType"};
    static const QStringList parameters{"StepParameter", "FormatParameter", "DisplayParameter"};
    const QRegularExpression start(QString("<(%1)\\b[^>]*\\bID=\"%2\"").arg(kinds.join('|')).arg(code));
    const QRegularExpressionMatch found = start.match(flow);
    if (!found.hasMatch())
        return {};
    const QString kind = found.captured(1);
    const QString parameter = parameters[kinds.indexOf(kind)];
    const qsizetype end = flow.indexOf("</" + kind + ">", found.capturedStart());
    if (end < 0)
        return {};
    QString element = flow.mid(found.capturedStart(), end - found.capturedStart());
    QString added;
    for (const auto& [name, value] : values) {
        element.remove(QRegularExpression(QString("[ \\t]*<%1\\s+Name=\"%2\"[^>]*/>[^\\n]*\\n?")
                                              .arg(parameter, QRegularExpression::escape(name))));
        added += QString("    <%1 Name=\"%2\" Type=\"%3\" Value=\"%4\"/>\n")
                     .arg(parameter, name, TypeName(types.at(name)), value);
    }
    return flow.left(found.capturedStart()) + element + added + flow.mid(end);
}

/// The flow's text with `links` linked to the first step of `code`, each a step of the flow's own after the
/// others.
QString Linked(const QString& flow, int code, const std::vector<Link>& links)
{
    const QRegularExpression start(QString("<(ProcessingStep|DisplayType)\\b[^>]*\\bID=\"%1\"").arg(code));
    const QRegularExpressionMatch found = start.match(flow);
    const qsizetype end = flow.lastIndexOf("</StepBoard>");
    if (links.empty() || !found.hasMatch() || end < 0)
        return flow;
    static const QRegularExpression index(R"re(\bProcessIndex="(\d+)")re"),
        unique(R"re(\bUniqueID="(\d+)")re");
    const QString stepIndex = index.match(flow, found.capturedStart()).captured(1);
    int nextIndex = 0, nextUnique = 0;
    for (auto [pattern, next] : {std::pair{&index, &nextIndex}, std::pair{&unique, &nextUnique}})
        for (QRegularExpressionMatchIterator each = pattern->globalMatch(flow); each.hasNext();)
            *next = std::max(*next, each.next().captured(1).toInt() + 1);
    QString added;
    for (const Link& link : links) {
        if (link.Code == 1317)
            added += QString(R"(  <ProcessingStep Name="%1" ID="1317" UniqueID="%2" IconType="1">
    <ProcessNode X_Coordinate="250" Y_Coordinate="100" ProcessState="Auxiliary" ProcessIndex="%3"/>
    <ProcessLink FromIndex="HeadNode" ToIndex="%4"/>
    <StepParameter Name="FileName" Type="String" Value="%5"/>
%6  </ProcessingStep>
)")
                         .arg(link.Port.toHtmlEscaped())
                         .arg(nextUnique++)
                         .arg(nextIndex++)
                         .arg(stepIndex, link.File.toHtmlEscaped(), link.Sort);
        else
            added += QString(R"(  <Auxiliary Name="%1" ID="%2" UniqueID="%3">
    <AuxiliaryNode X_Coordinate="250" Y_Coordinate="100"/>
    <AuxiliaryLink ToIndex="%4"/>
    <FormatParameter Name="FileName" Type="String" Value="%5"/>
  </Auxiliary>
)")
                         .arg(link.Port.toHtmlEscaped())
                         .arg(link.Code)
                         .arg(nextUnique++)
                         .arg(stepIndex, link.File.toHtmlEscaped());
    }
    return flow.left(end) + added + flow.mid(end);
}

/// A flow of the step between a dataset of a project and an output of its own; after the step that makes
/// its input, where `before` names one.
QString OwnFlow(const KajStep& step, const QString& input, const QString& sort, int before = 0)
{
    QString text = QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<StepBoard Version="4.0.1010">
  <ProcessingStep Name="Seismic File" ID="1317" UniqueID="1" IconType="1">
    <ProcessNode X_Coordinate="100" Y_Coordinate="50" ProcessState="Primary" ProcessIndex="0"/>
    <ProcessLink FromIndex="HeadNode" ToIndex="1"/>
    <StepParameter Name="FileName" Type="String" Value="%1"/>
%2  </ProcessingStep>
)")
                       .arg(input, sort);
    std::vector<int> codes{step.GetInfo().Code};
    if (before != 0)
        codes.insert(codes.begin(), before);
    int index = 1;
    for (const int code : codes) {
        text += QString(R"(  <ProcessingStep Name="%1" ID="%2" UniqueID="%3">
    <ProcessNode X_Coordinate="100" Y_Coordinate="%4" ProcessState="Primary" ProcessIndex="%5"/>
    <ProcessLink FromIndex="%6" ToIndex="%3"/>
  </ProcessingStep>
)")
                    .arg(QString(BuiltInSteps().Make(code)->GetInfo().Title).toHtmlEscaped())
                    .arg(code)
                    .arg(index + 1)
                    .arg(50 + 50 * index)
                    .arg(index)
                    .arg(index - 1);
        ++index;
    }
    return text + QString(R"(  <ProcessingStep Name="Seismic File" ID="1317" UniqueID="%1" IconType="1">
    <ProcessNode X_Coordinate="100" Y_Coordinate="%2" ProcessState="Primary" ProcessIndex="%3"/>
    <ProcessLink FromIndex="%4" ToIndex="TailNode"/>
    <StepParameter Name="FileName" Type="String" Value="swept.sgy"/>
  </ProcessingStep>
</StepBoard>
)")
                      .arg(index + 1)
                      .arg(50 + 50 * index)
                      .arg(index)
                      .arg(index - 1);
}

/// Makes `to` a tree of hard links to the files of `from`, but its lock files; symbolic links to what is
/// not a folder of it.
/// The descriptions (XML) are copies, in which `root` becomes `newRoot`, so that the copy's project and
/// survey lie in the copy.
bool LinkTree(const QString& from, const QString& to, const QString& root, const QString& newRoot)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator files(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QFileInfo info = files.fileInfo();
        const QString target = to + path.mid(from.size());
        if (info.isSymLink())
            QFile::link(info.symLinkTarget(), target);
        else if (info.isDir())
            QDir().mkpath(target);
        // A lock file is locked by its inode: linked, it would make every run wait for every other's jobs
        // of the same project. Each run's jobs make their own.
        else if (info.fileName().endsWith(".lock"))
            continue;
        else if (path.endsWith(".xml") && info.size() < (1 << 22)) {
            QFile in(path), out(target);
            if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
                return false;
            out.write(QString::fromUtf8(in.readAll()).replace(root, newRoot).toUtf8());
        } else if (::link(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
            return false;
    }
    return true;
}

/// Makes the datasets of `project`'s Seismic folder that a step of `flow` appends to copies of their own, in
/// place of the links that LinkTree made, so that the records it adds do not reach the projects of ROOT
/// through them.
bool CopyAppended(const QString& flow, const QString& project)
{
    static const QRegularExpression steps("<ProcessingStep\\b.*?</ProcessingStep>",
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression appends(R"(Name="AppendOutput"[^>]*Value="true")");
    static const QRegularExpression named(R"re(Name="FileName"[^>]*Value="([^"]*)")re");
    const QDir seismic(project + "/Seismic");
    for (QRegularExpressionMatchIterator found = steps.globalMatch(flow); found.hasNext();) {
        const QString text = found.next().captured();
        const QRegularExpressionMatch name = named.match(text);
        if (!appends.match(text).hasMatch() || !name.hasMatch())
            continue;
        const QString base = QFileInfo(name.captured(1)).completeBaseName();
        for (const QString& entry : seismic.entryList({base + ".*"}, QDir::Files)) {
            const QString path = seismic.filePath(entry), copy = path + ".copy";
            if (!QFile::copy(path, copy) || !QFile::remove(path) || !QFile::rename(copy, path))
                return false;
        }
    }
    return true;
}

class Sweep
{
public:
    QString RunFlow, Root, Work;
    int Jobs = 1;
    double Seconds = 60;
    std::set<int> Only;
    bool Keep = false;

    /// The example flows and the datasets that feed the steps that none holds.
    void FindTemplates()
    {
        // The 2-D projects first, whose flows feed the steps that take 2-D data alone, then the cube.
        QStringList projects = QDir(Root + "/Projects").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::ranges::stable_partition(projects, [](const QString& project) { return project != "Cube"; });
        for (const QString& project : projects) {
            const QString jobs = Root + "/Projects/" + project + "/Flows/Jobs";
            for (const QString& name : QDir(jobs).entryList({"*.xml"}, QDir::Files, QDir::Name)) {
                QFile file(jobs + "/" + name);
                if (file.open(QIODevice::ReadOnly))
                    m_examples.push_back({project, name, QString::fromUtf8(file.readAll()), true});
            }
        }
    }

    /// The datasets that steps make for the ports of others, each in WORK/made/PROJECT, from which every
    /// run of the project links them.
    void Make()
    {
        std::deque<Template> flows;
        std::vector<Run> runs;
        for (const Made& made : MadeDatasets) {
            // Only for the steps that are swept.
            const bool wanted = std::ranges::any_of(Links, [&](const auto& links) {
                return (Only.empty() || Only.contains(links.first)) &&
                       std::ranges::any_of(links.second,
                                           [&](const Link& link) { return link.File == made.File; });
            });
            if (!wanted)
                continue;
            const std::unique_ptr<KajStep> step = BuiltInSteps().Make(made.Code);
            std::vector<std::pair<QString, QString>> feeds;
            if (const auto found = Feeds.find(made.Code); found != Feeds.end())
                feeds = found->second;
            const ParameterTable table = step->Parameters();
            for (const auto& [name, value] : feeds)
                for (const ParameterTable::Entry& entry : table.Entries())
                    if (entry.Name() == name)
                        m_types[made.Code][name] = entry.Type();
            flows.push_back(
                {made.Project, "",
                 Given(OwnFlow(*step, made.Input, made.Sort), made.Code, feeds, m_types[made.Code])
                     .replace("\"swept.sgy\"", "\"" + made.File + "\""),
                 false});
            runs.push_back({made.Code, step->GetInfo().Title, &flows.back(), {}});
        }
        RunAll(runs, [this](const Run& run, const Outcome& outcome) {
            const Made& made = *std::ranges::find_if(MadeDatasets, [&](const Made& each) {
                return run.Flow->Text.contains('"' + each.File + '"');
            });
            const QString to = Work + "/made/" + made.Project;
            const QDir seismic(outcome.Folder + "/Projects/" + made.Project + "/Seismic");
            bool done = outcome.Ended && outcome.Exit == 0 && QDir().mkpath(to);
            for (const QString& entry :
                 seismic.entryList({QFileInfo(made.File).completeBaseName() + ".*"}, QDir::Files))
                done = done && QFile::copy(seismic.filePath(entry), to + "/" + entry);
            if (!done)
                std::printf("not made: %s by %s: %s\n", qPrintable(made.File), qPrintable(run.Title),
                            qPrintable(ErrorLine(outcome.Console)));
        });
    }

    /// Each step's runs, once its defaults have completed in a template.
    void Plan()
    {
        std::vector<Run> defaults;
        for (const int code : BuiltInSteps().Codes()) {
            if (!Only.empty() && !Only.contains(code))
                continue;
            const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
            if (NumericRows(*step).empty())
                continue;
            m_titles[code] = step->GetInfo().Title;
            if (Unfed.contains(code))
                continue;
            std::vector<std::pair<QString, QString>> feeds;
            if (const auto found = Feeds.find(code); found != Feeds.end()) {
                feeds = found->second;
                const ParameterTable table = step->Parameters();
                for (const auto& [name, value] : feeds)
                    for (const ParameterTable::Entry& entry : table.Entries())
                        for (int row = 0; row < (entry.IsRows() ? 100 : 1); ++row)
                            if ((entry.IsRows() ? table.RowName(entry.Name(), row) : entry.Name()) == name)
                                m_types[code][name] = entry.Type();
            }
            const std::vector<Link> links = Links.contains(code) ? Links.at(code) : std::vector<Link>{};
            const auto fed = [&](const QString& text) {
                return Linked(Given(text, code, feeds, m_types[code]), code, links);
            };
            for (const Template& flow : m_examples)
                if (!Given(flow.Text, code, {}, {}).isEmpty()) {
                    m_own.push_back({flow.Project, flow.Flow, fed(flow.Text), true});
                    m_candidates[code].push_back(&m_own.back());
                }
            if (step->IsProcessingStep() && step->GetInfo().Links == RequiredLinks::InputAndOutput) {
                const auto own = Inputs.find(code);
                for (const auto& [project, input, sort, before] :
                     own != Inputs.end() ? std::vector<OwnInput>{own->second} : OwnInputs) {
                    m_own.push_back({project, "", fed(OwnFlow(*step, input, sort, before)), false});
                    m_candidates[code].push_back(&m_own.back());
                }
            }
        }
        // The candidates in turn, all steps at once: a step's first candidate that completes feeds it.
        std::map<int, std::size_t> tried;
        while (true) {
            std::vector<Run> runs;
            for (const auto& [code, candidates] : m_candidates)
                if (!m_fed.contains(code) && tried[code] < candidates.size())
                    runs.push_back({code, m_titles[code], candidates[tried[code]++], {}});
            if (runs.empty())
                break;
            RunAll(runs, [this](const Run& run, const Outcome& outcome) {
                if (outcome.Ended && outcome.Exit == 0 && !outcome.TimedOut)
                    m_fed[run.Code] = run.Flow;
                else
                    m_whyUnfed[run.Code] = ErrorLine(outcome.Console);
            });
        }
        for (const auto& [code, title] : m_titles) {
            if (Unfed.contains(code))
                std::printf("not fed: %d %s: %s\n", code, qPrintable(title), qPrintable(Unfed.at(code)));
            else if (!m_fed.contains(code))
                Finding({code, title, nullptr, {}},
                        m_candidates[code].empty()
                            ? QString("no example flow holds it and it takes no dataset")
                            : "no flow completes at its defaults: " + m_whyUnfed[code]);
        }
        for (const auto& [code, flow] : m_fed) {
            const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
            for (std::vector<std::pair<QString, QString>> values : Values(*step))
                m_runs.push_back({code, m_titles[code], flow, std::move(values)});
        }
    }

    void RunAll()
    {
        std::printf("%zu steps fed, %zu runs\n", m_fed.size(), m_runs.size());
        std::fflush(stdout);
        RunAll(m_runs, [this](const Run& run, const Outcome& outcome) { Judge(run, outcome); });
    }

    void ReadKnown(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.trimmed().isEmpty() || line.startsWith('#'))
                continue;
            const QStringList fields = line.split('\t');
            if (fields.size() >= 3)
                m_known.push_back({fields[0].toInt(), fields[1], fields[2], fields.value(3), false});
        }
    }

    /// Writes the findings in the list's form, with the problem in place of the item.
    void WriteFindings(const QString& path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return;
        QTextStream out(&file);
        for (const auto& [run, problem] : m_findings) {
            QStringList rows, values;
            for (const auto& [name, value] : run.Values) {
                rows << name;
                values << value;
            }
            out << run.Code << '\t' << (rows.isEmpty() ? "*" : rows.join(',')) << '\t'
                << (values.isEmpty() ? "*" : values.join(',')) << '\t' << problem.left(200) << '\n';
        }
    }

    int Report()
    {
        int unknown = 0;
        for (const auto& [run, problem] : m_findings) {
            Known* const known = KnownFor(run);
            if (known)
                known->Seen = true;
            std::printf("%s %d %s, %s (%s): %s\n", known ? "known" : "FINDING", run.Code,
                        qPrintable(run.Title), qPrintable(run.What()),
                        run.Flow ? qPrintable(run.Flow->Project + " " + run.Flow->Flow) : "",
                        qPrintable(problem + (known ? " [" + known->Item + "]" : QString())));
            unknown += known ? 0 : 1;
        }
        for (const Known& known : m_known)
            if (!known.Seen && (Only.empty() || Only.contains(known.Code)))
                std::printf("no longer fails: %d %s %s [%s]\n", known.Code, qPrintable(known.Rows),
                            qPrintable(known.Value), qPrintable(known.Item));
        std::printf("%zu runs, %zu findings, %d not in the list of known findings\n", m_runs.size(),
                    m_findings.size(), unknown);
        return unknown == 0 ? 0 : 1;
    }

private:
    // A dataset of each kind that the examples make: shots, a stack, frequency slices.
    const std::vector<OwnInput> OwnInputs{
        {"Example", "shots-processed.sgy", FourShots},
        {"Road", "stack.sgy", ""},
        {"Road", "frequency-slices.sgy", ""},
    };

    struct Known
    {
        int Code;
        QString Rows, Value, Item;
        bool Seen;
    };

    static std::vector<const ParameterTable::Entry*> NumericRows(const KajStep& step,
                                                                 const ParameterTable& table)
    {
        std::vector<const ParameterTable::Entry*> rows;
        for (const ParameterTable::Entry& entry : table.Entries()) {
            const ParameterType type = entry.Type();
            if ((type == ParameterType::Integer || type == ParameterType::Float ||
                 type == ParameterType::Double) &&
                !entry.IsChoice() && !entry.IsKey() && entry.Codes().empty() && entry.Member())
                rows.push_back(&entry);
        }
        (void)step;
        return rows;
    }
    static std::vector<QString> NumericRows(const KajStep& step)
    {
        const ParameterTable table = const_cast<KajStep&>(step).Parameters();
        std::vector<QString> names;
        for (const ParameterTable::Entry* entry : NumericRows(step, table))
            names.push_back(entry->Name());
        return names;
    }

    /// The values of each run of a step: each row alone, then each pair of rows that bound one another,
    /// crossed; and the same again for the rows that a flag, off at the defaults, brings under their ranges,
    /// with the flag on.
    std::vector<std::vector<std::pair<QString, QString>>> Values(KajStep& step)
    {
        using Values = std::vector<std::pair<QString, QString>>;
        const int code = step.GetInfo().Code;
        std::map<QString, ParameterType>& types = m_types[code];
        std::vector<Values> runs;
        const auto sweep = [&](const ParameterTable& table, const ParameterTable::Entry& entry,
                               const Values& given) {
            const QString name = table.RowName(entry.Name(), 0);
            types[name] = entry.Type();
            const auto with = [&](Values values) {
                values.insert(values.begin(), given.begin(), given.end());
                runs.push_back(std::move(values));
            };
            std::vector<double> values{0, -1, 1e9};
            for (const double limit : {entry.Least(), entry.Most()})
                if (std::isfinite(limit))
                    values.push_back(limit);
            std::set<QString> texts;
            for (const double value : values)
                if (texts.insert(Text(value, entry.Type())).second)
                    with({{name, Text(value, entry.Type())}});
            for (const ParameterTable::Entry::Bound& bound : entry.Bounds()) {
                const QString other = table.RowName(bound.Other, 0);
                const auto found =
                    std::ranges::find(table.Entries(), bound.Other, &ParameterTable::Entry::Name);
                if (found == table.Entries().end())
                    continue;
                types[other] = found->Type();
                const double own = table.ValueOf(entry.Name()).toDouble();
                const double theirs = table.ValueOf(bound.Other).toDouble();
                // Swapped where they differ; else one beyond the other.
                double mine = theirs, yours = own;
                if (own == theirs) {
                    mine = bound.FromAbove ? own + 1 : own - 1;
                    yours = own;
                }
                if ((bound.FromAbove && mine <= yours) || (!bound.FromAbove && mine >= yours))
                    std::swap(mine, yours);
                with({{name, Text(mine, entry.Type())}, {other, Text(yours, found->Type())}});
            }
        };
        const ParameterTable table = step.Parameters();
        for (const ParameterTable::Entry* entry : NumericRows(step, table))
            sweep(table, *entry, {});
        for (const ParameterTable::Entry& flag : table.Entries()) {
            if (flag.Type() != ParameterType::Boolean || flag.IsRows() || !flag.Member() ||
                flag.Values().value(0).toBool())
                continue;
            const std::unique_ptr<KajStep> flagged = BuiltInSteps().Make(code);
            flagged->SetParameters({{flag.Name(), true, ParameterType::Boolean}});
            const ParameterTable on = flagged->Parameters();
            const std::vector<const ParameterTable::Entry*> rows = NumericRows(*flagged, on);
            for (const ParameterTable::Entry* entry : rows) {
                const auto before =
                    std::ranges::find(table.Entries(), entry->Name(), &ParameterTable::Entry::Name);
                if (before == table.Entries().end() || before->IsChecked() || !entry->IsChecked())
                    continue;
                types[flag.Name()] = ParameterType::Boolean;
                sweep(on, *entry, {{flag.Name(), "true"}});
            }
        }
        return runs;
    }

    /// The console's first line that says "Error", or else its last lines.
    static QString ErrorLine(const QString& console)
    {
        for (const QString& line : console.split('\n'))
            if (line.contains("Error"))
                return line.trimmed();
        return LastLines(console, 2);
    }

    static QString LastLines(const QString& console, int count)
    {
        QStringList lines = console.trimmed().split('\n');
        lines = lines.mid(std::max<qsizetype>(0, lines.size() - count));
        return lines.join(" / ");
    }

    void Judge(const Run& run, const Outcome& outcome)
    {
        if (outcome.TimedOut) {
            Finding(run, QString("did not end within %1 s%2")
                             .arg(Seconds)
                             .arg(outcome.StopEnded ? "" : ", nor within 5 s of a stop"));
            return;
        }
        if (outcome.Signal != 0) {
            Finding(run, QString("killed by signal %1 at %2 MB: %3")
                             .arg(outcome.Signal)
                             .arg(outcome.PeakBytes >> 20)
                             .arg(LastLines(outcome.Console, 2)));
            return;
        }
        if (outcome.PeakBytes > RecordBudgetBytes + ProgramBytes) {
            Finding(run, QString("took %1 MB").arg(outcome.PeakBytes >> 20));
            return;
        }
        static const QRegularExpression error("\\bError\\b");
        if (outcome.Exit == 0) {
            if (const QRegularExpressionMatch found = error.match(outcome.Console); found.hasMatch()) {
                const qsizetype start = outcome.Console.lastIndexOf('\n', found.capturedStart()) + 1;
                const qsizetype end = outcome.Console.indexOf('\n', found.capturedStart());
                Finding(run, "printed \"Error\" in a job that completed: " +
                                 outcome.Console.mid(start, end < 0 ? -1 : end - start).trimmed());
            }
            return;
        }
        if (outcome.Exit != 1) {
            Finding(run, QString("ended %1: %2").arg(outcome.Exit).arg(LastLines(outcome.Console, 2)));
            return;
        }
        const bool named = std::ranges::any_of(run.Values, [&](const auto& value) {
            return outcome.Console.contains(
                QRegularExpression("\\b" + QRegularExpression::escape(value.first) + "\\b"));
        });
        if (!named)
            Finding(run, "failed naming no row that it was given: " + ErrorLine(outcome.Console));
    }

    void Finding(const Run& run, const QString& problem) { m_findings.push_back({run, problem}); }

    Known* KnownFor(const Run& run)
    {
        QStringList rows;
        QStringList values;
        for (const auto& [name, value] : run.Values) {
            rows << name;
            values << value;
        }
        for (Known& known : m_known) {
            if (known.Code != run.Code)
                continue;
            if (known.Rows != "*" && known.Rows != rows.join(','))
                continue;
            if (known.Value != "*" && known.Value != values.join(','))
                continue;
            return &known;
        }
        return nullptr;
    }

    /// Runs each in its own copy of the projects, `Jobs` at a time, and hands each outcome to `judge`.
    template <class Judge>
    void RunAll(const std::vector<Run>& runs, Judge judge)
    {
        struct Running
        {
            std::size_t Index;
            pid_t Process;
            QString Folder;
            QElapsedTimer Clock;
            bool Stopped = false;
            double StoppedAt = 0;
        };
        std::vector<Running> running;
        std::size_t next = 0, done = 0;
        while (done < runs.size()) {
            while (running.size() < static_cast<std::size_t>(Jobs) && next < runs.size()) {
                const std::size_t index = next++;
                Running job{index, 0, QString("%1/run-%2").arg(Work).arg(m_serial++), {}};
                job.Process = Start(runs[index], job.Folder);
                job.Clock.start();
                if (job.Process <= 0) {
                    Outcome outcome;
                    outcome.Console = "could not start the run";
                    judge(runs[index], outcome);
                    ++done;
                    continue;
                }
                running.push_back(std::move(job));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            for (auto job = running.begin(); job != running.end();) {
                int status = 0;
                rusage usage{};
                const pid_t ended = ::wait4(job->Process, &status, WNOHANG, &usage);
                const double seconds = job->Clock.elapsed() / 1000.0;
                if (ended == job->Process) {
                    Outcome outcome;
                    outcome.Ended = true;
                    outcome.Seconds = seconds;
                    outcome.TimedOut = job->Stopped;
                    outcome.StopEnded = job->Stopped && seconds - job->StoppedAt <= 5;
                    outcome.PeakBytes = qint64{usage.ru_maxrss} * 1024;
                    if (WIFEXITED(status))
                        outcome.Exit = WEXITSTATUS(status);
                    else if (WIFSIGNALED(status) && !job->Stopped)
                        outcome.Signal = WTERMSIG(status);
                    outcome.Folder = job->Folder;
                    QFile console(job->Folder + "/console.txt");
                    if (console.open(QIODevice::ReadOnly))
                        outcome.Console = QString::fromLocal8Bit(console.readAll());
                    judge(runs[job->Index], outcome);
                    if (!Keep)
                        QDir(job->Folder).removeRecursively();
                    ++done;
                    job = running.erase(job);
                    continue;
                }
                if (!job->Stopped && seconds > Seconds) {
                    job->Stopped = true;
                    job->StoppedAt = seconds;
                    ::kill(-job->Process, SIGTERM);
                } else if (job->Stopped && seconds - job->StoppedAt > 5) {
                    ::kill(-job->Process, SIGKILL);
                }
                ++job;
            }
        }
    }

    /// The run's projects, flow and process; 0 where they cannot be made.
    pid_t Start(const Run& run, const QString& folder)
    {
        QDir(folder).removeRecursively();
        const QString project = folder + "/Projects/" + run.Flow->Project;
        if (!LinkTree(Root + "/Projects/" + run.Flow->Project, project, Root, folder) ||
            !LinkTree(Root + "/ProjectFiles", folder + "/ProjectFiles", Root, folder))
            return 0;
        for (const QString& entry : QDir(Root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry != "Projects" && entry != "ProjectFiles")
                QFile::link(Root + "/" + entry, folder + "/" + entry);
        std::map<QString, ParameterType>& types = m_types[run.Code];
        const QString text = Given(run.Flow->Text, run.Code, run.Values, types);
        const QString flow = project + "/Flows/Jobs/swept.xml";
        QFile file(flow);
        if (text.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(text.toUtf8());
        file.close();
        if (!CopyAppended(text, project))
            return 0;
        // What steps made for the ports of others, as the project's own datasets.
        const QDir made(Work + "/made/" + run.Flow->Project);
        for (const QString& entry : made.entryList(QDir::Files))
            if (::link(QFile::encodeName(made.filePath(entry)).constData(),
                       QFile::encodeName(project + "/Seismic/" + entry).constData()) != 0)
                return 0;
        QDir().mkpath(folder + "/displays");

        const QByteArray program = QFile::encodeName(RunFlow),
                         displays = QFile::encodeName(folder + "/displays"), root = QFile::encodeName(folder),
                         name = run.Flow->Project.toLocal8Bit(), path = QFile::encodeName(flow),
                         console = QFile::encodeName(folder + "/console.txt");
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        ::setpgid(0, 0);
        const rlimit memory{static_cast<rlim_t>(RecordBudgetBytes + ProgramBytes),
                            static_cast<rlim_t>(RecordBudgetBytes + ProgramBytes)};
        ::setrlimit(RLIMIT_DATA, &memory);
        const int out = ::open(console.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        const char* const arguments[] = {program.constData(), "--display-host", displays.constData(),
                                         root.constData(),    name.constData(), "1",
                                         path.constData(),    nullptr};
        ::execv(program.constData(), const_cast<char* const*>(arguments));
        ::_exit(127);
    }

    std::deque<Template> m_examples, m_own;
    std::map<int, QString> m_titles;
    std::map<int, std::vector<const Template*>> m_candidates;
    std::map<int, const Template*> m_fed;
    std::map<int, QString> m_whyUnfed;
    std::map<int, std::map<QString, ParameterType>> m_types;
    std::vector<Run> m_runs;
    std::vector<std::pair<Run, QString>> m_findings;
    std::vector<Known> m_known;
    int m_serial = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    Sweep sweep;
    sweep.Jobs = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    QString known, findings;
    QStringList arguments = application.arguments().mid(1);
    while (!arguments.isEmpty() && arguments.first().startsWith("--")) {
        const QString option = arguments.takeFirst();
        if (option == "--keep") {
            sweep.Keep = true;
            continue;
        }
        if (arguments.isEmpty())
            break;
        const QString value = arguments.takeFirst();
        if (option == "--jobs")
            sweep.Jobs = std::max(1, value.toInt());
        else if (option == "--seconds")
            sweep.Seconds = value.toDouble();
        else if (option == "--known")
            known = value;
        else if (option == "--write-findings")
            findings = value;
        else if (option == "--only")
            for (const QString& code : value.split(','))
                sweep.Only.insert(code.toInt());
    }
    if (arguments.size() != 3) {
        std::fputs("Usage: row_sweep [--jobs N] [--seconds S] [--only CODE,...] [--known FILE] "
                   "[--write-findings FILE] [--keep] RUN_FLOW ROOT WORK\n",
                   stderr);
        return 2;
    }
    sweep.RunFlow = QFileInfo(arguments[0]).absoluteFilePath();
    sweep.Root = QFileInfo(arguments[1]).absoluteFilePath();
    sweep.Work = QFileInfo(arguments[2]).absoluteFilePath();
    QDir(sweep.Work).removeRecursively();
    QDir().mkpath(sweep.Work);
    if (!known.isEmpty())
        sweep.ReadKnown(known);
    sweep.FindTemplates();
    sweep.Make();
    sweep.Plan();
    sweep.RunAll();
    if (!findings.isEmpty())
        sweep.WriteFindings(findings);
    return sweep.Report();
}
