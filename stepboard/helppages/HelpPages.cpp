/*
 * Builds the HTML help: hand-written pages are merged with text generated from the registered
 * steps, their parameter tables, the header keys and the survey parameters. WriteHelpPages gathers
 * everything in one map from file name to page, adds the generated pages and then the index, which
 * needs the titles of the others, and writes the map to the docs folder. Below it, small functions
 * each return a piece of HTML that their callers join. Examples of flow and survey files come from
 * the program's own writers, so that they show the format as it is written.
 */
#include "helppages/HelpPages.h"

#include "engine/XmlFlow.h"
#include "helppages/SurveyFilePages.h"
#include "project/SurveyDescriptionXml.h"
#include "project/SurveyRecord.h"
#include "voklib/segy/SegyFormatXml.h"
#include "voklib/segy/SegyKeyWord.h"
#include "voklib/segy/SegyTraceDecoder.h"
#include "voklib/seismic/TraceHeaderKey.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

namespace {

/// The hundreds of a type code give its category.
const std::map<int, QString> Categories{
    {1, "Amplitude adjustment"},
    {2, "Auxiliary data"},
    {3, "Auxiliary data"},
    {4, "Display"},
    {5, "Editing"},
    {6, "Filtering"},
    {7, "Geometry"},
    {9, "Migration"},
    {10, "Multicomponent"},
    {11, "Mute"},
    {12, "Quality"},
    {13, "Seismic data"},
    {15, "Spectral attributes"},
    {16, "Spectral decomposition"},
    {17, "Stacking"},
    {18, "Statics"},
    {19, "Trace attributes"},
    {20, "Velocity"},
    {22, "VSP"},
    {23, "Wavelet shaping"},
};

// The index, header key and survey pages are generated. The flow file and SEG-Y format pages are
// only linked to from here, so that their text has to come from the hand-written folder.
const QString IndexPage = "index.html";
const QString FlowFilePage = "flowfiles.html";
const QString HeaderKeyPage = "headerkeys.html";
const QString SegyFormatPage = "segyformats.html";
const QString SurveyPage = "surveyfile.html";

// Owns a live step, made just to be asked about itself. An entry can be moved but not copied,
// which is why pages are passed by reference.
struct StepEntry
{
    std::unique_ptr<KajStep> Step;
    QString Anchor; ///< Empty when the step asks for the page alone.
};

// Either part may be empty, but a page without steps needs an h1 heading in its text, since its
// title has no other source.
struct Page
{
    QString Written; ///< The hand-written text, if any.
    std::vector<StepEntry> Steps;
};

using Pages = std::map<QString, Page>;

// Turns the characters that mean something in HTML into entities. It is applied once, where plain
// text enters the HTML; a second pass would show the entities themselves.
QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// Takes plain text for both arguments and escapes them itself, so that callers hand over titles
// and file names as they are.
QString Link(const QString& target, const QString& text)
{
    return QString("<a href=\"%1\">%2</a>").arg(Escaped(target), Escaped(text));
}

const StepInfo& InfoOf(const StepEntry& entry) { return entry.Step->GetInfo(); }

// The integer division drops the last two digits: 1203 gives 12, "Quality". A code such as 805
// gives 8, which has no entry, and falls under "Other".
QString CategoryOf(int code)
{
    const auto found = Categories.find(code / 100);
    return found == Categories.end() ? QString("Other") : found->second;
}

// The category of most of the page's steps; the step's own title when it has the page alone.
QString StepPageTitle(const Page& page)
{
    if (page.Steps.size() == 1 && page.Steps.front().Anchor.isEmpty())
        return InfoOf(page.Steps.front()).Title;
    // Counting by name puts codes of the 200s and 300s together, since both are "Auxiliary data".
    // The map is ordered by name and max_element keeps the first of equals, so that two
    // "Filtering" and two "Mute" steps give "Filtering steps".
    std::map<QString, int> counts;
    for (const StepEntry& entry : page.Steps)
        ++counts[CategoryOf(InfoOf(entry).Code)];
    const auto most = std::ranges::max_element(counts, {}, [](const auto& count) { return count.second; });
    return most->first + " steps";
}

QString TitleOf(const Page& page)
{
    // The shortest match is taken, so that a second heading on the page is not swallowed, and the
    // dot also matches line breaks, since a heading may run over several lines. The expression is
    // compiled once.
    static const QRegularExpression heading("<h1>(.*?)</h1>", QRegularExpression::DotMatchesEverythingOption);
    // Inner tags are dropped and white space is folded, so that a heading broken over two lines
    // becomes a title of one line. Without such a heading the title comes from the steps.
    if (const QRegularExpressionMatch match = heading.match(page.Written); match.hasMatch())
        return match.captured(1).remove(QRegularExpression("<[^>]*>")).simplified();
    return StepPageTitle(page);
}

FileResult CollectWrittenPages(const QString& writtenFolder, Pages& pages)
{
    // The file name becomes the key, which is also the name of the page in the docs folder. A
    // folder that does not exist lists no files and so adds no pages.
    for (const QFileInfo& file : QDir(writtenFolder).entryInfoList({"*.html"}, QDir::Files, QDir::Name)) {
        QFile source(file.filePath());
        // One unreadable page ends the run with its path and the system's reason, before anything
        // in the docs folder is changed.
        if (!source.open(QIODevice::ReadOnly))
            return FileResult::Failure(file.filePath() + ": " + source.errorString());
        pages[file.fileName()].Written = QString::fromUtf8(source.readAll());
    }
    return {};
}

// A step that asks for a page without an anchor gets one of its own where the page has other steps. Two
// steps that ask for one anchor would both open the first one's heading, so the pages are not written.
FileResult CollectStepPages(const StepRegistry& steps, Pages& pages)
{
    std::map<QString, int> anchorOwners;
    for (const int code : steps.Codes()) {
        std::unique_ptr<KajStep> step = steps.Make(code);
        // A copy of the text, which stays usable after the step has been moved into its entry.
        const QString help = step->GetInfo().Help;
        if (!help.section('#', 1).isEmpty()) {
            // The key is the whole request, page and anchor, so that two pages may use the same
            // anchor. emplace leaves an existing entry alone, and the message can therefore name
            // the first owner.
            const auto [owner, isNew] = anchorOwners.emplace(help, code);
            if (!isNew)
                return FileResult::Failure(
                    QString("steps %1 and %2 both ask for %3").arg(owner->second).arg(code).arg(help));
        }
        // "filters.html#BandPass" goes to the page filters.html with the anchor BandPass. Indexing
        // makes the page if no hand-written text brought it in.
        pages[help.section('#', 0, 0)].Steps.push_back({std::move(step), help.section('#', 1)});
    }
    // A second pass, because how many steps share a page is known only once all are placed. A step
    // with code 601 and no anchor gets "Step601" there, while a step alone on its page keeps an
    // empty anchor, which StepPageTitle relies on.
    for (auto& [name, page] : pages) {
        for (StepEntry& entry : page.Steps) {
            if (entry.Anchor.isEmpty() && page.Steps.size() > 1)
                entry.Anchor = QString("Step%1").arg(InfoOf(entry).Code);
        }
    }
    return {};
}

// Asks the flow writer for the name, so that the help shows the word that stands in a flow file.
// Only the type of the parameter matters there.
QString TypeName(ParameterType type) { return XmlFlow::ParameterTypeName({{}, {}, type}); }

QString ValueText(const QVariant& value, ParameterType type)
{
    // The default appears just as the flow writer puts it, for example 100 as "100.00" for a
    // double. An empty text would leave a blank cell, so it is spelled out.
    const QString text = XmlFlow::ParameterValueText({{}, value, type});
    return text.isEmpty() ? QString("<i>empty</i>") : "<code>" + Escaped(text) + "</code>";
}

QString NameCell(const ParameterTable::Entry& entry)
{
    QString name = "<code>" + Escaped(entry.Name()) + "</code>";
    // The name of a row entry holds a place for the row's number. A name "Gate%1" whose first
    // number is 1 is shown as Gate1, Gate2 and so on, which tells the reader where the numbering
    // starts.
    if (entry.IsRows()) {
        const QString first = QString::number(entry.FirstNumber());
        name = QString("<code>%1</code>, <code>%2</code> and so on")
                   .arg(Escaped(entry.Name().arg(first)), Escaped(entry.Name().arg(entry.FirstNumber() + 1)));
    }
    for (const QString& alias : entry.Aliases())
        name += QString("<br>also read as <code>%1</code>").arg(Escaped(alias));
    return name;
}

// Rows either have defaults, which those that a flow leaves out take, or must all be given.
QString LeftOutRowsText(const ParameterTable::Entry& entry)
{
    const QString count = "<code>" + Escaped(entry.CountName()) + "</code>";
    // A required entry has no default to name, so this case comes before any look at the left-out
    // value.
    if (entry.IsRequired())
        return QString("none: a flow gives one row for each of %1").arg(count);
    // Without a count there is no number of rows to fill up to, and the cell says nothing about
    // rows left out.
    if (entry.CountName().isEmpty())
        return {};
    // A rule in words, where the entry has one, takes the place of the plain value.
    const QString value = entry.LeftOutRule().isEmpty() ? ValueText(entry.LeftOutValue(), entry.Type())
                                                        : Escaped(entry.LeftOutRule());
    return QString("each row that a flow leaves out, up to %1, takes %2").arg(count, value);
}

QString DefaultCell(const ParameterTable::Entry& entry)
{
    const QVariantList values = entry.Values();
    if (entry.IsRequired())
        return LeftOutRowsText(entry);
    QStringList texts;
    for (const QVariant& value : values)
        texts << ValueText(value, entry.Type());
    // Tells a row entry that starts out empty from one whose default is an empty text, which
    // ValueText marks in its own way.
    if (entry.IsRows() && values.isEmpty())
        texts << "no rows";
    const QString leftOut = entry.IsRows() ? LeftOutRowsText(entry) : QString();
    // Values come first and the note on rows after a semicolon, as in "0.00, 100.00; each row that
    // a flow leaves out, up to a count, takes 0.00".
    return texts.join(", ") + (leftOut.isEmpty() ? QString() : "; " + leftOut);
}

QString ParametersHtml(const ParameterTable& table)
{
    if (table.Entries().empty())
        return "<p>It has no parameters.</p>\n";
    QString html = "<h3>Parameters</h3>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
                   "<tr><th>Name</th><th>Type</th><th>Default</th><th>Meaning</th><th>Takes</th></tr>\n";
    // The five cells are filled by one call of arg. With one call for each, a %1 inside a cell's
    // own text would be taken for a place still to be filled.
    for (const ParameterTable::Entry& entry : table.Entries())
        html += QString("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>\n")
                    .arg(NameCell(entry), TypeName(entry.Type()), DefaultCell(entry),
                         Escaped(entry.Meaning()), Escaped(entry.Takes()));
    return html + "</table>\n";
}

} // namespace

namespace {

// Says which record and trace of the linked dataset serve a trace of the input. Each text starts
// with a space, since it is appended to a finished sentence. An undeclared matching gives an empty
// text, which MatchingText takes as the sign to say nothing at all.
QString DeclaredMatchingText(const AuxiliaryPort& port)
{
    using enum AuxiliaryPort::Matching;
    switch (port.Matches) {
    case RecordsByNumber:
        return " Its records pair with the input's by their number and its traces by their place in the "
               "record; a dataset of another sampling, or whose records or traces lie at other keys, is "
               "refused.";
    case FirstRecord:
        return " The first trace of its first record serves every trace; one of another sample interval is "
               "refused.";
    case TracesOfFirstRecord:
        return " Its first record serves every record, its trace k for the record's trace k; one of another "
               "sample interval, or with fewer traces than a record or one at other trace keys than the "
               "record's trace of its place, is refused.";
    case FirstTraceOfRecord:
        return " Its records pair with the input's by their number, and the first trace of each serves every "
               "trace of its record; one of another sample interval, or whose records lie at other keys, is "
               "refused.";
    case CmpOfTrace:
        return " It holds a record for each CMP line and a trace for each CMP; each trace takes its own CMP's, "
               "a CMP between two of its line the values that run linearly between theirs, and a CMP past the "
               "last of its line that one's, so that a field of one CMP a line is a function for the whole "
               "line. A field that has no CMP at or before a trace's, that is sampled at another interval or "
               "that ends before the data is refused.";
    case LocationsOfLine:
        return " It holds a record for each CMP line, whose traces give the CMP locations that are output; "
               "the locations that a line lacks are named, and a line that shares none is refused.";
    case GeometryOfOutput:
        return " It is the geometry of the output, which takes its records and traces, or its CMPs, with their "
               "keys and places, whatever their number; one that lacks the keys by which it is read is "
               "refused.";
    case TermSpectra:
        return " It holds a decomposition's spectra of terms: each trace takes those of its own source, "
               "receiver, CMP and offset, of each kind that it holds; one that lacks a term of a trace, or "
               "whose frequencies are not those of a decomposition of data at the input's sample interval, "
               "is refused.";
    case NotRead:
        return " The step never reads it: it gives the same output with any dataset linked here or none, and a "
               "job that links one is warned that the dataset is not used.";
    case TablesAtPlaces:
        return " It holds traveltime tables, a record for each position and a trace for each node; each source, "
               "receiver and image point takes the tables at its own place. Tables whose records or nodes lie "
               "elsewhere than the data's stations and CMPs, or than their description places them, are "
               "refused, naming this port and both places; data that lie beyond the tables are named in a "
               "warning or refused, as the step's page says.";
    case ModelAtPlaces:
        return " It holds a velocity model, a trace for each CMP at its place; the model must reach under every "
               "source and receiver of the data, and one that does not, or that is too small, is refused, "
               "naming this port and how far the model and the stations reach.";
    case PositionsToTrace:
        return " Its traces give the source or receiver positions that the step traces tables for, read from "
               "its index: each distinct position gets the table of its own place, whatever the records, "
               "their keys and their order. Positions beyond the velocity model, or that do not lie on one "
               "spacing along the line, are refused, naming this port and the positions.";
    case Undeclared: break;
    }
    return {};
}

// How the port reads the traces themselves: dead ones, two at one place, and their time axis.
QString TracesText(AuxiliaryPort::Matching matching)
{
    using enum AuxiliaryPort::Matching;
    // Shared by the cases that add it. The matchings by record number and by trace of the first
    // record leave it out, and the one by CMP has wording of its own.
    const QString twice = " Two traces of a record at the same keys are refused.";
    switch (matching) {
    case RecordsByNumber:
    case TracesOfFirstRecord:
        return " Its traces must start where the input's do and, unless the step's page says that it takes them "
               "whole, hold as many samples; a dead trace that the step would take is refused, naming this "
               "port, the record and the trace.";
    case FirstRecord:
    case FirstTraceOfRecord:
        return " Its traces must start where the input's do and, unless the step's page says that it takes them "
               "whole, hold as many samples; a dead trace that the step would take is refused, naming this "
               "port, the record and the trace." +
               twice;
    case CmpOfTrace:
        return " A dead trace is left out, its CMP taking the values of the live ones beside it, and two traces "
               "at one CMP are refused; the field must hold each of the data's times from 0 ms on.";
    case TablesAtPlaces:
    case ModelAtPlaces: return " A dead trace that the step would take is refused, naming this port." + twice;
    case TermSpectra:
        return " A dead spectrum is refused, naming this port, and so are spectra that do not start at 0 Hz." +
               twice;
    case GeometryOfOutput:
    case LocationsOfLine: return " A dead trace gives its place as a live one does." + twice;
    // Covers the ports that are not read, those that give positions and the undeclared ones, for
    // which the first text already says what there is to say.
    default: return {};
    }
}

} // namespace

// Stands outside the unnamed namespaces, so that other source files can call it. Both parts are
// joined here, and an undeclared matching stays empty instead of getting a text on its traces
// alone.
QString MatchingText(const AuxiliaryPort& port)
{
    const QString declared = DeclaredMatchingText(port);
    return declared.isEmpty() ? declared : declared + TracesText(port.Matches);
}

namespace {

// A port whose matching a mode chooses says each mode's.
QString ModeMatchingText(const ParameterTable& table, const AuxiliaryPort& port)
{
    const ParameterTable::PortModes modes = table.ModesMatching(port);
    // No mode chooses the matching, so the port's own holds.
    if (!modes.Mode)
        return MatchingText(port);
    QString text;
    for (const ParameterTable::Entry::ModeMatching& mode : modes.Matchings) {
        // The port is const and shared with the table. A copy takes the matching of each mode in
        // turn, so that MatchingText can be used unchanged.
        AuxiliaryPort at = port;
        at.Matches = mode.Matches;
        // The text of the matching brings its own leading space, which is why none follows the
        // colon in the pattern.
        text += QString(" With %1 %2:%3").arg(modes.Mode->Name()).arg(mode.Code).arg(MatchingText(at));
    }
    return text;
}

QString PortsHtml(const ParameterTable& table, const StepRegistry& steps)
{
    // Without ports the whole section is left out, heading included.
    if (table.Ports().empty())
        return {};
    QString html = "<h3>Ports</h3>\n<ul>\n";
    for (const AuxiliaryPort* port : table.Ports()) {
        // The bare code is the fallback for a port whose code the registry makes no step for.
        // Otherwise the reader gets a link to that step's help.
        QString served = QString("type code %1").arg(port->Code);
        if (const std::unique_ptr<KajStep> step = steps.Make(port->Code))
            served = QString("%1 (type code %2)")
                         .arg(Link(step->GetInfo().Help, step->GetInfo().Title))
                         .arg(port->Code);
        const char* kind = port->Accepts == AuxiliaryPort::Kind::Card      ? "the card step"
                           : port->Accepts == AuxiliaryPort::Kind::Dataset ? "the dataset"
                                                                           : "the display";
        html += QString("<li>%1: %2 %3.%4</li>\n")
                    .arg(Escaped(port->Label), kind, served, ModeMatchingText(table, *port));
    }
    return html + "</ul>\n";
}

// Worded to follow "In the flow editor it needs", so that each text has to be a phrase and not a
// sentence.
QString LinksText(RequiredLinks links)
{
    switch (links) {
    case RequiredLinks::InputAndOutput: return "a step before it and a step after it";
    case RequiredLinks::Output: return "a step after it";
    case RequiredLinks::Input: return "a step before it";
    case RequiredLinks::None: break;
    }
    return "no links";
}

QString FactsHtml(const KajStep& step)
{
    const StepInfo& info = step.GetInfo();
    const XmlFlow::ElementNames& names = XmlFlow::NamesOf(step.GetKind());
    QStringList facts;
    // The code fills both places marked %1 at once, in the sentence and in the sample element. The
    // element names come from the same table that the flow reader uses.
    facts << QString("Type code %1: <code>&lt;%2 ID=\"%1\"&gt;</code>, with its parameters in "
                     "<code>&lt;%3&gt;</code> elements.")
                 .arg(info.Code)
                 .arg(names.Step, names.Parameter);
    if (step.IsProcessingStep()) {
        facts << QString("In the flow editor it needs %1.").arg(LinksText(info.Links));
        // The first property that applies decides: a step that runs in copies is described so even
        // if it also shares the work on a record. A step with neither is said to hold its segment
        // to one worker.
        facts << (info.MultiThread ? "Its copies run side by side on every worker."
                  : info.SharesRecordWork
                      ? "A segment that holds it takes one record at a time, and the work "
                        "of each is shared among the job's threads."
                      : "A segment that holds it runs on one worker.");
    }
    if (info.TakesSection)
        facts << "It takes each record as one 2-D section: in 3-D data it refuses a record whose traces lie "
                 "on more than one CMP line. Read such data a record to a CMP line.";
    if (info.Dataset)
        facts << "It stands for a dataset: its element has <code>IconType=\"1\"</code>.";
    // Adds one sentence listing the survey parameters, or nothing where the step declares none. It
    // is used twice, with only the verb and the keys differing.
    const auto surveyFact = [&](const QStringList& keys, const char* verb) {
        if (keys.isEmpty())
            return;
        QStringList codes;
        for (const QString& key : keys)
            codes << "<code>" + Escaped(key) + "</code>";
        facts << QString("It %1 these parameters of the %2: %3.")
                     .arg(verb, Link(SurveyPage, "survey description"), codes.join(", "));
    };
    surveyFact(step.SurveyReads(), "reads");
    surveyFact(step.SurveyWrites(), "writes");
    return "<p>" + facts.join("<br>\n") + "</p>\n";
}

// Puts one step's entry together: title, summary, details, facts, ports, parameters and survey
// files. The caller decides whether the heading carries the anchor, because an anchor may be
// opened only once on a page.
QString StepHtml(const StepEntry& entry, bool opensAnchor, const StepRegistry& steps)
{
    const KajStep& step = *entry.Step;
    const ParameterTable table = step.Parameters();
    const QString anchor =
        opensAnchor ? QString("<a name=\"%1\"></a>").arg(Escaped(entry.Anchor)) : QString();
    // The details are HTML already and go in as they are, whereas the title and the summary are
    // plain text and are escaped.
    const QString details = step.GetInfo().Details;
    return QString("<h2>%1%2</h2>\n<p>%3</p>\n")
               .arg(anchor, Escaped(step.GetInfo().Title), Escaped(step.GetInfo().Summary)) +
           (details.isEmpty() ? QString() : details + "\n") + FactsHtml(step) + PortsHtml(table, steps) +
           ParametersHtml(table) + SurveyFileHtml(step.GetInfo().Code);
}

// The step's element as the flow writer makes it for a flow of this step alone, at its defaults.
QString FlowElement(int code, const StepRegistry& steps)
{
    // The folder is deleted with its contents when the function returns, so that no example file
    // is left behind.
    const QTemporaryDir folder;
    const std::unique_ptr<KajStep> step = steps.Make(code);
    const StepInfo& info = step->GetInfo();
    // The step gets defaults as if it were newly placed, with a silent console, since building
    // help should print no messages of the step's own.
    step->SetDefaults(VokConsole::Silent(), {.Name = info.Title,
                                             .ID = info.Code,
                                             .IconType = info.Dataset ? FlowNode::DatasetIcon : 0,
                                             .UniqueID = 1});
    // Any position other than 0 would do. A coordinate of 0 would give an example that the flow
    // reader leaves out as having no place in the chart.
    step->SetPosition(100, 100);
    const QString path = folder.filePath("flow.xml");
    QFile file(path);
    // The order counts: the file must be written before it is opened. If either fails, the example
    // is empty and the page is still made.
    if (!XmlFlow(path).WriteFlow({step.get()}) || !file.open(QIODevice::ReadOnly))
        return {};

    const QString xml = QString::fromUtf8(file.readAll());
    const QString tag = XmlFlow::NamesOf(step->GetKind()).Step;
    // The space after the tag name keeps "Auxiliary" from matching "AuxiliaryNode" or
    // "AuxiliaryLink". The search for the end tag starts at the element, not at the top of the
    // file.
    const qsizetype start = xml.indexOf("<" + tag + " ");
    const qsizetype end = xml.indexOf("</" + tag + ">", start);
    if (start < 0 || end < 0)
        return {};
    // The end tag is three characters longer than its name, for the two brackets and the slash:
    // "Auxiliary" has 9, its end tag 12. Without them the cut would stop in front of the end tag.
    QString element = xml.mid(start, end - start + tag.size() + 3);
    // The cut starts at the bracket, so the first line has no indent. The others lose one level of
    // four spaces, which brings the end tag to the margin and the inner elements to four.
    return element.replace("\n    ", "\n");
}

// The first step stands as the example for the whole page, so that the page must have at least
// one. WriteHelpPages asks for step sections only where that holds.
QString FlowExampleHtml(const Page& page, const StepRegistry& steps)
{
    const KajStep& step = *page.Steps.front().Step;
    return QString(
               "<h2>In a flow file</h2>\n<p>Each step is one element of the flow file, with its type code in "
               "<code>ID</code> and one element for each parameter. This is %1 at its defaults, as a "
               "flow of this step alone holds it:</p>\n<pre>%2</pre>\n<p>A parameter that a flow leaves "
               "out keeps its default. Rows that it leaves out take the defaults that their entry gives, as "
               "many as their count asks for; where the entry gives none, the flow must give every row, and "
               "where it names no count, rows left out are none. %3 tells how steps are linked "
               "and which attributes count.</p>\n")
        .arg(Escaped(step.GetInfo().Title), Escaped(FlowElement(step.GetInfo().Code, steps)),
             Link(FlowFilePage, "Flow files"));
}

QString StepsHtml(const Page& page, const StepRegistry& steps)
{
    // One pass fills both the list of contents and the entries. They are kept in two texts because
    // the contents and the example stand ahead of all entries.
    QString contents = "<p>";
    QString entries;
    QStringList anchors;
    for (const StepEntry& entry : page.Steps) {
        // Only the first entry with a given anchor opens it, so that a name is not defined twice
        // on the page.
        const bool opensAnchor = !entry.Anchor.isEmpty() && !anchors.contains(entry.Anchor);
        if (opensAnchor)
            anchors << entry.Anchor;
        // A step without an anchor is alone on its page; its title then stands in the contents as
        // plain text, with no link.
        const QString target = entry.Anchor.isEmpty() ? QString() : "#" + entry.Anchor;
        contents += (target.isEmpty() ? Escaped(InfoOf(entry).Title) : Link(target, InfoOf(entry).Title)) +
                    QString(" (%1)<br>\n").arg(InfoOf(entry).Code);
        entries += StepHtml(entry, opensAnchor, steps);
    }
    return contents + "</p>\n" + FlowExampleHtml(page, steps) + entries;
}

// Wraps a finished body in the frame that all pages share and ends it with a link to the index.
// The title is plain text and is escaped here, the body is HTML and is not. The three texts go in
// by one call, so that a percent sign with a number inside the body stays as it is.
QString Document(const QString& title, const QString& body)
{
    return QString("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
                   "\"http://www.w3.org/TR/html4/strict.dtd\">\n<html>\n<head>\n"
                   "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
                   "<style type=\"text/css\">pre, code { font-family: monospace; }</style>\n"
                   "<title>%1</title>\n</head>\n<body>\n%2<hr>\n<p>%3</p>\n</body>\n</html>\n")
        .arg(Escaped(title), body, Link(IndexPage, "All help pages"));
}

// Each step page with its steps, so that a step can be found by its title.
QString IndexBody(const Pages& pages)
{
    QString steps, others;
    for (const auto& [name, page] : pages) {
        // The index does not list itself, even where the hand-written folder brought in a page of
        // that name.
        if (name == IndexPage)
            continue;
        // Pages without steps, such as those on dialogs or files, go into the second list by title
        // alone.
        if (page.Steps.empty()) {
            others += Link(name, TitleOf(page)) + "<br>\n";
            continue;
        }
        QStringList titles;
        // The links lead to the step's own entry where it has an anchor, including those given by
        // CollectStepPages, and else to the page.
        for (const StepEntry& entry : page.Steps)
            titles << Link(entry.Anchor.isEmpty() ? name : name + "#" + entry.Anchor, InfoOf(entry).Title);
        steps += QString("<p><b>%1</b>: %2</p>\n").arg(Link(name, TitleOf(page)), titles.join(", "));
    }
    return "<h1>StepBoard help</h1>\n<h2>Steps</h2>\n" + steps + "<h2>Dialogs, tools and files</h2>\n<p>" +
           others + "</p>\n";
}

// "189-192", or "208" for a single byte.
QString BytesText(SegyWordLocation word)
{
    // The last byte is included in the range: a word that starts at 109 and is 2 bytes wide ends
    // at 109 + 2 - 1 = 110 and gives "109-110".
    const int last = word.StartByte + word.Width() - 1;
    return last == word.StartByte ? QString::number(last) : QString("%1-%2").arg(word.StartByte).arg(last);
}

QString ScalarNote(WordCoding coding)
{
    // The bytes of the scalar are looked up in its own entry, so that the note follows the layout
    // table. The text starts with a comma because it continues the cell after the data type.
    const auto scaledBy = [](SegyKeyWord scalar) {
        return QString(", scaled by the %1 of bytes %2")
            .arg(KeyWordInfo(scalar).Name().toLower(), BytesText(KeyWordInfo(scalar).Default));
    };
    switch (coding) {
    case WordCoding::Coordinate: return scaledBy(SegyKeyWord::CoordinateScalar);
    case WordCoding::Elevation: return scaledBy(SegyKeyWord::ElevationScalar);
    case WordCoding::Time: return scaledBy(SegyKeyWord::TimeScalar);
    case WordCoding::FloatBits: return ", holding the bits of an IEEE float";
    case WordCoding::Plain: break;
    }
    return {};
}

struct StandardWordCells
{
    QString Bytes;   ///< Empty for a key without a word.
    QString Fields;  ///< The standard layout's fields at those bytes.
    QString MovedBy; ///< The name of the field that moves the key in a layout file.
};

QString FieldsAt(SegyWordLocation word)
{
    QStringList names;
    for (const SegyHeaderField& field : StandardHeaderFields()) {
        // Only the first byte is compared, not the width. Several fields may start there, and then
        // all their names are given.
        if (field.Location.StartByte == word.StartByte)
            names << Escaped(field.LongName);
    }
    return names.join(" or ");
}

// Where the standard layout reads the key.
StandardWordCells WordCells(TraceHeaderKey key)
{
    // Empty cells make HeaderKeysBody write "none" for the bytes.
    if (key == TraceHeaderKey::None)
        return {};
    // The trace type is described by its own constant rather than by an entry among the key words,
    // and no field name is given that would move it.
    if (key == TraceHeaderKey::TraceType)
        return {QString("%1, %2").arg(BytesText(TraceTypeWord),
                                      SegyFormatXml::DataTypeText(TraceTypeWord.DataType)),
                FieldsAt(TraceTypeWord),
                {}};
    // Held in a variable of its own, since the iterator found below points into it.
    const auto words = SegyKeyWords();
    const auto word = std::ranges::find(words, key, &SegyKeyWordInfo::Key);
    if (word == words.end())
        return {};
    // A float's bits in a word of the float type need no note.
    const bool plainFloat =
        word->Coding == WordCoding::FloatBits && word->Default.DataType == SegyDataType::IeeeFloat;
    // The first cell is put together as plain text and escaped as a whole. The other two are HTML
    // already, so that HeaderKeysBody adds them without escaping.
    return {Escaped(QString("%1, %2%3")
                        .arg(BytesText(word->Default), SegyFormatXml::DataTypeText(word->Default.DataType),
                             ScalarNote(plainFloat ? WordCoding::Plain : word->Coding))),
            FieldsAt(word->Default),
            word->NameInFormatFiles ? "<code>" + Escaped(word->NameInFormatFiles) + "</code>" : QString()};
}

// The keys that a trace holds in single precision, by name.
QString SinglePrecisionKeys()
{
    QStringList names;
    for (const TraceHeaderKeyInfo& key : TraceHeaderKeys()) {
        if (key.Holds<float>())
            names << Escaped(key.Name);
    }
    // Puts "and" before the last name, so that three keys read "A, B, and C". The list must not be
    // empty, as last() needs an element.
    names.last().prepend("and ");
    return names.join(", ");
}

QString HeaderKeysBody()
{
    QString rows;
    // One row for each key, in the order of the key table. The code is the number that parameters
    // such as PrimarySortKey hold.
    for (const TraceHeaderKeyInfo& key : TraceHeaderKeys()) {
        const StandardWordCells word = WordCells(key.Key);
        rows += QString("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>\n")
                    .arg(static_cast<int>(key.Key))
                    .arg(Escaped(key.Name), Escaped(key.ShortName),
                         word.Bytes.isEmpty() ? "none" : word.Bytes, word.Fields, word.MovedBy);
    }
    // The figures in this text can be checked by hand. At 4 ms, a mute at 800 ms on a trace
    // starting at 500 ms lies (800 - 500) / 4 = 75 intervals in, which is the 76th sample counted
    // from 1. A float has 24 significant bits, so that whole numbers are exact up to 2 to the
    // power of 24, which is 16,777,216; the next one, 16,777,217, is already rounded.
    return "<h1>Header keys</h1>\n<p>Steps, cards and indexes name a trace header value by the code of its "
           "key: a parameter such as <code>PrimarySortKey</code> holds one of these codes.</p>\n"
           "<p>Every time that a parameter, a card or a header holds is a time on the trace's own axis: a "
           "trace's first sample stands at its start time, the delay that a SEG-Y trace header holds in bytes "
           "109-110, and sample i at the start time plus i sample intervals. An early mute card's 800 ms on a "
           "trace that starts at 500 ms is its 76th sample at 4 ms, and a pick on the first sample is a pick at "
           "500 ms. Early mute time (14) holds a sample, counted from the trace's first, not a time.</p>\n"
           "<p>A bin of a 3-D survey is the pair of CMP line (4) and CMP location (5): binning writes the bin's "
           "line and its location there, and writes the location into CMP (3) as well, so that CMP numbers "
           "repeat on every line. Gather, sort and stack 3-D data by CMP line and CMP location, never by "
           "CMP alone. Along a 2-D line CMP line holds the line's number, and CMP and CMP location hold the "
           "same number.</p>\n"
           "<p>A SEG-Y file holds a key's value in the bytes of its trace header that the table gives, "
           "counted from 1 at the start of each trace header, in the standard layout. The fields of the "
           "standard layout file, <code>SegyFormats/SEGY Standard.xml</code>, have names of their own, which "
           "the table gives beside the bytes: they are the layout's names for those bytes, and may differ "
           "from the key's. A layout file moves a key to other bytes with a trace header field of the name "
           "in the last column (in any letter case); the names of the other fields move no key. A key "
           "without bytes has no word in the trace header: an indexed dataset keeps its values in its "
           "index, where the index has a column for the key. " +
           Link(SegyFormatPage, "SEG-Y layout files") +
           " tells how such a file is written.</p>\n"
           "<p>A trace keeps every value of a key's word in the standard layout exactly, through an import, "
           "the index, sorting, the steps and a copy. These keys are held in single precision: " +
           SinglePrecisionKeys() +
           ". That holds every value of the words that the standard layout gives them, 2-byte integers "
           "and the bits of a float; a layout file that moves one of them to a 4-byte integer word keeps "
           "its values up to 16,777,216 exactly and rounds larger ones to about seven digits.</p>\n"
           "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
           "<tr><th>Code</th><th>Name</th><th>Short name</th><th>Bytes in the standard layout</th>"
           "<th>The standard layout's field there</th><th>Field that moves it in a layout file</th></tr>\n" +
           rows + "</table>\n";
}

// The steps whose Info names the key, as links to their entries.
QString StepsNaming(const StepRegistry& steps, const QString& key, QStringList (KajStep::*declared)() const)
{
    // The shortcut holds for reading alone. For writing, the steps that declare such a key are
    // still looked up and listed.
    if (std::ranges::find(SeenByEveryStep, key) != SeenByEveryStep.end() && declared == &KajStep::SurveyReads)
        return "every step that reads the survey";
    QStringList links;
    for (const int code : steps.Codes()) {
        const std::unique_ptr<KajStep> step = steps.Make(code);
        // The member pointer chooses which declaration is asked, reads or writes, so that both
        // columns of the survey table share this function. Each call makes every registered step
        // anew and drops it again.
        if ((step.get()->*declared)().contains(key))
            links << Link(step->GetInfo().Help, step->GetInfo().Title) + QString(" (%1)").arg(code);
    }
    return links.isEmpty() ? QString("none") : links.join(",<br>\n");
}

QString SurveyRowHtml(const SurveyParameter& parameter, const StepRegistry& steps)
{
    QString meaning = Escaped(parameter.Meaning);
    if (!parameter.SharesWith.isEmpty())
        meaning +=
            "; the same value as <code>" + Escaped(parameter.SharesWith.join("</code>, <code>")) + "</code>";
    return QString(
               "<tr><td><a name=\"%1\"></a><code>%1</code></td><td>%2</td><td>%3</td><td>%4</td><td>%5</td>"
               "<td>%6</td><td>%7</td><td>%8</td></tr>\n")
        .arg(Escaped(parameter.Key), Escaped(parameter.Type), Escaped(parameter.Unit), meaning,
             parameter.Unassigned.isEmpty() ? "<i>empty</i>"
                                            : "<code>" + Escaped(parameter.Unassigned) + "</code>",
             Escaped(parameter.Sections.join(", ")), StepsNaming(steps, parameter.Key, &KajStep::SurveyReads),
             StepsNaming(steps, parameter.Key, &KajStep::SurveyWrites));
}

// The numbers depend on each other and must change together: 192 bins of 12.5 are 2400, so the
// line ends at easting 500000 + 2400 = 502400. The northing does not change, which makes the
// azimuth 90. Numbered from 101 by 1, the last bin is 292. SurveyBody states the count, the bin
// size and the first number in words.
SurveyRecord ExampleLine()
{
    SurveyRecord line;
    line.ProjectName = "Line1";
    line.SurveyDimension = SurveyType::TwoD;
    line.StartLineEasting = 500000;
    line.StartLineNorthing = 6000000;
    line.EndLineEasting = 502400;
    line.EndLineNorthing = 6000000;
    line.FirstInline = 1;
    line.LineAzimuth = 90;
    line.FirstCrossline = 101;
    line.MidpointIncrement = 1;
    line.MidpointDimension = 12.5;
    // In all three examples these are minus the sine and the cosine of the inline azimuth: -1 and
    // 0 at 90 degrees, 0 and 1 at 0 degrees.
    line.InlineSine = -1;
    line.InlineCosine = 0;
    return line;
}

// 48 bins of 12.5 from the origin north to corner two, 30 of 25 east to corner three.
SurveyRecord ExampleGrid()
{
    // The corners follow from the bins: 48 x 12.5 = 600 north and 30 x 25 = 750 east, the same
    // figures as the two ranges, and corner four adds both to the origin. Going from north to east
    // turns clockwise, so CoordinateOrientation is false here, unlike in the land survey, where
    // the inlines run east and the crosslines north.
    SurveyRecord grid;
    grid.ProjectName = "Area1";
    grid.SurveyDimension = SurveyType::ThreeD;
    grid.SurveyOrientationMethod = LayoutMethod::ThreeCorners;
    grid.BinDefinition = BinReference::Corner;
    grid.CoordinateOrientation = false;
    grid.OriginEasting = 500000;
    grid.OriginNorthing = 6000000;
    grid.CornerTwoEasting = 500000;
    grid.CornerTwoNorthing = 6000600;
    grid.CornerThreeEasting = 500750;
    grid.CornerThreeNorthing = 6000000;
    grid.CornerFourEasting = 500750;
    grid.CornerFourNorthing = 6000600;
    grid.InlineAzimuth = 0;
    grid.InlineRange = 600;
    grid.CrosslineAzimuth = 90;
    grid.CrosslineRange = 750;
    grid.InlineBinSize = 12.5;
    grid.FirstInline = 1;
    grid.CrosslineBinSize = 25;
    grid.FirstCrossline = 1;
    grid.InlineSine = 0;
    grid.InlineCosine = 1;
    return grid;
}

// The grid of a 3-D land survey, as a batch user writes it before the first job that reads it: 15 lines of
// bins 25 m apart northwards, each of 72 locations 12.5 m apart eastwards, numbered from 1 at the origin.
SurveyRecord ExampleLandSurvey()
{
    // Only the origin, the counts and the spacings are given; the rest is worked out below. The
    // origin is the outer corner of the first bin, not its centre, which lies half a bin further
    // in each direction, at 600143.75 + 6.25 = 600150 east and 4999950 + 12.5 = 4999962.5 north.
    constexpr double west = 600143.75, south = 4999950, locations = 72, lines = 15;
    constexpr double alongLine = 12.5, acrossLines = 25;
    // East is 600143.75 + 72 x 12.5 = 601043.75 and north is 4999950 + 15 x 25 = 5000325, so that
    // the ranges below come to 900 and 375.
    constexpr double east = west + locations * alongLine, north = south + lines * acrossLines;
    SurveyRecord survey;
    survey.ProjectName = "Cube";
    survey.SurveyIsDefined = true;
    survey.SurveyDimension = SurveyType::ThreeD;
    survey.SurveyOrientationMethod = LayoutMethod::ThreeCorners;
    survey.BinDefinition = BinReference::Corner;
    survey.CoordinateOrientation = true;
    survey.OriginEasting = west;
    survey.OriginNorthing = south;
    survey.CornerTwoEasting = east;
    survey.CornerTwoNorthing = south;
    survey.CornerThreeEasting = west;
    survey.CornerThreeNorthing = north;
    survey.CornerFourEasting = east;
    survey.CornerFourNorthing = north;
    survey.InlineAzimuth = 90;
    survey.InlineRange = east - west;
    survey.CrosslineAzimuth = 0;
    survey.CrosslineRange = north - south;
    survey.InlineBinSize = alongLine;
    survey.FirstInline = 1;
    survey.InlineIncrement = 1;
    survey.CrosslineBinSize = acrossLines;
    survey.FirstCrossline = 1;
    survey.CrosslineIncrement = 1;
    survey.InlineSine = -1;
    survey.InlineCosine = 0;
    return survey;
}

// Lets the survey writer make the text, as FlowElement does with the flow writer, so that the
// examples keep to its format. The temporary folder goes away on return, and a failure gives an
// empty text.
QString SurveyFileText(const SurveyRecord& survey)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("Survey.xml");
    QFile file(path);
    if (!SurveyDescriptionXml(path).Write(survey) || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString SurveyBody(const StepRegistry& steps)
{
    // The rows are added to the page with a plus and not through arg, so that a percent sign in a
    // parameter's meaning cannot be taken for a place to fill.
    QString rows;
    for (const SurveyParameter& parameter : SurveyParameters())
        rows += SurveyRowHtml(parameter, steps);
    return QString(
               "<h1>The survey description file</h1>\n"
               "<p>A project's survey, the layout of its line or grid on the ground, is described by the file "
               "<code>%1</code> in the project's folder. It is a list of <code>Parameter</code> elements "
               "below a <code>SurveyDescription</code> root: a value is <code>&lt;Parameter Name=\"InlineBinSize\" "
               "Value=\"12.5000\"/&gt;</code>, and each item of a list is <code>&lt;Parameter "
               "Type=\"SpsSourceRecord\" Name=\"Line1.s\"/&gt;</code>. The name comes before the value. A number "
               "may be given as <code>Unassigned</code>. The program reads the file when it opens the project; "
               "a parameter that the file does not give keeps the value of the table's column <i>When "
               "unassigned</i>. Lengths are in the project's units, the <code>Units</code> of its project "
               "description.</p>\n"
               "<p>Every step that reads the survey sees <code>SurveyIsDefined</code> and "
               "<code>SurveyDimension</code>, and of the other parameters only those that its entry names; a "
               "step that needs a parameter which is unassigned, or not positive where it must be, fails and "
               "names it. The project description's <code>SurveyDimension</code> takes the place of the survey "
               "file's. On writing, the program writes the parameters of the survey's own dimension: those of "
               "other dimensions are read but not written.</p>\n"
               "<p>The binning steps (CMP Binning, Crooked Line Binning) write their grid into the survey only "
               "from their dialogs, with <i>Update project</i>; a job that bins writes nothing into it. A step "
               "that reads the grid, such as CMP Fold -3D Data or a 3-D migration, therefore needs the grid in "
               "the survey file before the job starts, whether or not a binning step comes before it in the "
               "flow. The geometry steps that the table names write their values during the job, and the later "
               "steps of the same job see them.</p>\n"
               "<h2>Parameters</h2>\n"
               "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
               "<tr><th>Parameter</th><th>Type</th><th>Unit</th><th>Meaning</th><th>When unassigned</th>"
               "<th>Written for</th><th>Read by</th><th>Written by</th></tr>\n")
               .arg(SurveyFileInProject) +
           rows + "</table>\n" +
           QString(
               "<h2>A 2-D line</h2>\n<p>A line of 192 CMP bins of 12.5 from west to east, numbered from 101; the line's start is the corner of "
               "its first bin:</p>\n<pre id=\"LineExample\">%1</pre>\n"
               "<h2>A 3-D grid</h2>\n<p>A grid of bins of 12.5 by 25: 48 crosslines from the origin north to "
               "corner two, 30 inlines from the origin east to corner three:</p>\n<pre id=\"GridExample\">%2</pre>\n"
               "<h2>A 3-D land survey</h2>\n<p>The whole file of the example project <code>Cube</code>, a 3-D "
               "land survey whose receiver lines run east and source lines north, as a batch user writes it "
               "before the first job that reads the grid (CMP Fold -3D Data, a 3-D migration): a grid of bins "
               "12.5 m along the receiver lines and 25 m across them, 15 lines of 72 locations, on whose bin "
               "centres the midpoints fall. <code>SurveyDimension</code> is <code>3D</code>. The origin "
               "(<code>OriginEasting</code>, <code>OriginNorthing</code>) is the south-west corner of the "
               "first bin, line 1 and location 1, since <code>BinDefinition</code> is <code>BinCorner</code>; "
               "the locations (crosslines) are numbered from <code>FirstCrossline</code> by "
               "<code>CrosslineIncrement</code> eastwards to corner two, at the end of line 1, and the lines "
               "(inlines) from <code>FirstInline</code> by <code>InlineIncrement</code> northwards to corner "
               "three, at location 1 of the last line; corner four lies opposite the origin. "
               "<code>InlineBinSize</code> is the spacing of the locations along a line, 12.5, and "
               "<code>CrosslineBinSize</code> that of the lines, 25. The grid's direction is "
               "<code>InlineAzimuth</code> 90 and <code>CrosslineAzimuth</code> 0, the azimuths from the "
               "origin to corners two and three, with <code>InlineSine</code> -1 and "
               "<code>InlineCosine</code> 0 and the right-handed <code>CoordinateOrientation</code>; "
               "<code>InlineRange</code> and <code>CrosslineRange</code> are the grid's lengths to corners two "
               "and three. The other parameters may be left as they are here; the SPS files are named in the "
               "flow that reads them, not here.</p>\n<pre id=\"LandExample\">%3</pre>\n")
               .arg(Escaped(SurveyFileText(ExampleLine())), Escaped(SurveyFileText(ExampleGrid())),
                    Escaped(SurveyFileText(ExampleLandSurvey())));
}

// Removes pages that an earlier run left and that no longer exist, so that no stale page stays
// beside the new ones. Only files ending in .html directly in the folder are looked at. Pages that
// will be written again are left for ReplaceFile. A failure stops here, with the files before it
// already removed.
FileResult RemoveOldPages(QDir& docs, const Pages& pages)
{
    for (const QString& name : docs.entryList({"*.html"}, QDir::Files)) {
        if (!pages.contains(name) && !docs.remove(name))
            return FileResult::Failure("cannot remove " + docs.filePath(name));
    }
    return {};
}

} // namespace

// Until the docs folder is made, nothing on disk there is touched, so that an unreadable page or
// two steps asking for one anchor leave the old help as it was. The result is a failure with its
// reason, or success once every page is written.
FileResult WriteHelpPages(const StepRegistry& steps, const QString& writtenFolder, const QString& docsFolder)
{
    Pages pages;
    if (const FileResult read = CollectWrittenPages(writtenFolder, pages); !read)
        return read;
    if (const FileResult collected = CollectStepPages(steps, pages); !collected)
        return collected;
    // These assignments replace hand-written text of the same file name, but keep steps that asked
    // for the page.
    pages[HeaderKeyPage].Written = HeaderKeysBody();
    pages[SurveyPage].Written = SurveyBody(steps);
    // Comes last, because the index takes its titles from the headings of the other pages, the two
    // generated just above among them.
    pages[IndexPage].Written = IndexBody(pages);

    QDir docs(docsFolder);
    // Makes the folder with any missing parents, and succeeds if it is there already.
    if (!docs.mkpath("."))
        return FileResult::Failure("cannot make " + docsFolder);
    if (const FileResult removed = RemoveOldPages(docs, pages); !removed)
        return removed;

    for (const auto& [name, page] : pages) {
        QString body = page.Written;
        if (!page.Steps.empty())
            body = (body.isEmpty() ? "<h1>" + Escaped(TitleOf(page)) + "</h1>\n" : body) +
                   StepsHtml(page, steps);
        // Stops at the first page that cannot be written. Pages written before it stay in their
        // new form.
        if (const FileResult written =
                ReplaceFile(docs.filePath(name), Document(TitleOf(page), body).toUtf8());
            !written)
            return written;
    }
    return {};
}
