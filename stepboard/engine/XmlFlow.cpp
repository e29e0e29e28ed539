/*
 * Reads a flow file in one forward pass over its XML and turns its step elements into live steps
 * that this object owns. ReadFlow finds and opens the file, ReadDocument checks the root, and
 * ReadRootElement hands start tags to a reader by element name and closes a step at its end tag.
 * What is known of the step being read gathers in m_element; its links count only once its node
 * has made the step. A problem that makes the flow unusable ends the read with false and a
 * message, while lesser ones are warnings and reading goes on.
 */
#include "engine/XmlFlow.h"

#include "project/KajProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The type is a code. Flows normally hold a type's name there, which reads as 0, so that the value
// reaches the step as text.
// A text that no one would write for the type stays as it stands, for the job to refuse it.
QVariant ValueFromText(ParameterType type, const QString& text)
{
    const ParameterTable::TextReading reading = ParameterTable::ReadText(type, text);
    switch (type) {
    case ParameterType::String: return text;
    // The comparison is exact, so that "TRUE" or "1" gives false. ReadParameter warns of such a
    // text.
    case ParameterType::Boolean: return text == "true";
    case ParameterType::Integer:
    case ParameterType::Double: return reading.Refused ? QVariant(text) : reading.Value;
    // "1e39" is finite as a double but lies above FLT_MAX, about 3.4e38; it is passed on as text
    // instead of being narrowed to a float that cannot hold it.
    case ParameterType::Float:
        // Beyond a float's reach, the step's own reading of the text decides.
        return reading.Refused || std::abs(reading.Value.toDouble()) > FLT_MAX
                   ? QVariant(text)
                   : QVariant(reading.Value.toFloat());
    }
    // Reached by a type code that matches none of the cases. The invalid value keeps ReadParameter
    // from checking the parameter, which is still handed to the step.
    return {};
}

} // namespace

// The names differ from row to row and within a row, so that ReadStartElement can tell both the
// kind and the role of an element from its name. WriteFlow takes its names from here too: a name
// changed here changes what is written and what is understood on reading.
const std::array<XmlFlow::ElementNames, 3> XmlFlow::Elements{{
    {StepKind::Processing, "ProcessingStep", "ProcessNode", "ProcessLink", "StepParameter"},
    {StepKind::Auxiliary, "Auxiliary", "AuxiliaryNode", "AuxiliaryLink", "FormatParameter"},
    {StepKind::Display, "DisplayType", "DisplayNode", "DisplayLink", "DisplayParameter"},
}};

// The factory is built in place here. The constructor for writing leaves it empty, which is how
// ReadFlow knows that it cannot make steps.
XmlFlow::XmlFlow(VokConsole* console, const StepRegistry& registry, const QString& path, ScsiPort* tapeDrives)
    : m_console(console), m_factory(std::in_place, console, registry, tapeDrives), m_path(path)
{
    m_console->LowLevel(QString("in XmlFlow::XmlFlow for file %1 .").arg(Printable(path)));
}

const XmlFlow::ElementNames& XmlFlow::NamesOf(StepKind kind)
{
    // Each kind passed in needs its row in Elements, since the search result is dereferenced
    // directly.
    return *std::ranges::find(Elements, kind, &ElementNames::Kind);
}

KajStep::StepList XmlFlow::GetSteps() const
{
    // The list borrows its pointers from m_steps, so that they are valid only as long as this
    // object lives.
    KajStep::StepList steps;
    for (const auto& step : m_steps)
        steps << step.get();
    return steps;
}

bool XmlFlow::ReadFlow()
{
    if (m_path.isEmpty() || !m_factory)
        return false;
    // Without a project the placeholder stays in the path as literal text.
    if (ItsProject)
        m_path.replace("$$PROJECTROOT$$", ItsProject->GetRootDirectory());

    // The path is kept apart from m_path, because ReadRootElement overwrites m_path with the path
    // that the file records for itself.
    const std::optional<QString> path = FindFile();
    if (!path) {
        // The program works in its root folder, so that a relative path counts from there, not from the
        // folder where it was started.
        const QString where = QFileInfo(m_path).isRelative()
                                  ? QString("; a relative path counts from the root folder %1")
                                        .arg(Printable(QDir::currentPath()))
                                  : QString();
        return m_console->Fail(QString("flow file %1 does not exist%2.").arg(Printable(m_path), where), true);
    }

    if (const QString odd = NotARegularFile(*path); !odd.isEmpty())
        return m_console->Fail(QString("flow file %1.").arg(odd), true);
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_console->Warning(
            QString("File open failure in XmlFlow::ReadFlow for file %1 . Please check file permissions. ")
                .arg(Printable(*path)),
            true);
        return false;
    }
    m_console->LowLevel(QString("opened in XmlFlow::ReadFlow for file %1 .").arg(Printable(*path)));
    // The level is asked first, so that the message is built only where it is shown.
    if (ItsProject && m_console->ShowsLowLevel())
        m_console->LowLevel(
            QString(" XmlFlow::ReadFlow ItsProject->GetFlowRoot() = %1 .").arg(ItsProject->GetFlowRoot()));

    m_xml.setDevice(&file);
    const bool read = ReadDocument(*path);
    // The file is local to this method. Clearing the reader drops its pointer to the device before
    // the file is destroyed.
    m_xml.clear();
    return read;
}

// Tries the path as given and then, with a project, the bare file name in the flow root and in its
// Display folder. A flow recorded as /old/place/line.xml is thus found as line.xml under the
// project's own root after a move. An empty result means that none of these exists.
std::optional<QString> XmlFlow::FindFile() const
{
    if (QFileInfo::exists(m_path))
        return m_path;
    if (!ItsProject)
        return {};
    for (const char* folder : {"/", "/Display/"}) {
        const QString path = ItsProject->GetFlowRoot() + folder + m_path.section('/', -1);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// The line is where the XML reader stands when the message is made, so that an error raised at a
// step's end names the line of its end tag.
QString XmlFlow::Here() const
{
    return QString("flow file %1, line %2: ").arg(Printable(m_reading), QString::number(m_xml.lineNumber()));
}

bool XmlFlow::ReadDocument(const QString& file)
{
    m_reading = file;
    if (m_xml.readNextStartElement()) {
        if (m_xml.name() != "StepBoard")
            return m_console->Fail(
                QString("%1 is not a StepBoard processing flow file.").arg(Printable(file)), true);
        if (!ReadRootElement())
            return false;
    }
    // Tested after the elements, because an XML error merely ends the loop in ReadRootElement,
    // which then returns true. An empty file comes here as well: it has no start element, and the
    // reader reports its early end as an error.
    if (m_xml.hasError())
        return m_console->Fail(
            QString("flow file %1 is damaged at line %2: %3")
                .arg(Printable(file), QString::number(m_xml.lineNumber()), m_xml.errorString()),
            true);
    return true;
}

bool XmlFlow::ReadRootElement()
{
    m_version = Text("Version");
    m_comments = Text("Comments");
    // From here on GetFlowPath gives the recorded path, which is empty if the root has no
    // FilePath.
    m_path = Text("FilePath");
    if (ItsProject && m_path.contains("$$PROJECT$$"))
        m_path.replace("$$PROJECT$$", ItsProject->GetFlowRoot());

    const auto namesStep = [this](const ElementNames& names) { return m_xml.name() == names.Step; };
    // atEnd also turns true on an XML error, so that damaged input cannot keep the loop running.
    // An element written in the short form still gives a start and an end, and so its step is
    // closed like any other.
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isStartElement() && !ReadStartElement())
            return false;
        if (m_xml.isEndElement() && std::ranges::any_of(Elements, namesStep) && !EndStepElement())
            return false;
    }
    WarnOfUnknownNames();
    return true;
}

// An element counts by its name alone, at any depth.
bool XmlFlow::ReadStartElement()
{
    const QStringRef name = m_xml.name();
    // The search goes through the whole table, as the kind is not known beforehand. Only a node
    // can end the read at this point, when its step cannot be made.
    for (const ElementNames& names : Elements) {
        if (name == names.Node)
            return ReadNode(names.Kind);
        if (name == names.Step)
            ReadStepAttributes(names.Kind);
        else if (name == names.Link)
            ReadLink(names.Kind);
        else if (name == names.Parameter)
            ReadParameter();
    }
    return true;
}

void XmlFlow::ReadStepAttributes(StepKind kind)
{
    // Starts from an empty element, so that nothing of a step before it leaks into this one.
    // Attributes that a kind does not use are set to 0 or empty, whatever the file says.
    m_element = {};
    m_element.Node = {
        .Name = Text("Name"),
        .ID = Integer("ID"),
        .Type = Integer("Type"),
        .IconType = Integer("IconType"),
        .UniqueID = Integer("UniqueID"),
        .CodeVersion = kind == StepKind::Processing ? Integer("CodeVersion") : 0,
        .ParameterVersion = kind == StepKind::Processing ? Integer("ParameterVersion") : 0,
        .DeviceMode = kind == StepKind::Auxiliary ? Integer("DeviceMode") : 0,
        .DllName = kind == StepKind::Display ? QString() : Text("DllName"),
    };
    // Integer turns a text that is no number into 0; the text itself is kept so that ReadNode can
    // quote it.
    m_element.IdText = Text("ID");
}

bool XmlFlow::ReadNode(StepKind kind)
{
    const QString name = Printable(m_element.Node.Name);
    const int x = Integer("X_Coordinate");
    const int y = Integer("Y_Coordinate");
    // A missing or unreadable coordinate reads as 0 and counts as no position. m_element.Step
    // stays null, so that the links are ignored and the end of the element adds no step.
    if (x == 0 || y == 0) {
        m_console->Warning(QString("step '%1' has no position in the flow chart and is left out.").arg(name));
        return true;
    }

    std::unique_ptr<KajStep> step = m_factory->CreateFromNode(m_element.Node);
    // The refusal waits for EndStepElement, because the links that follow the node name the steps
    // that were to be served.
    if (step && !m_element.Step && kind == StepKind::Auxiliary && step->GetKind() == StepKind::Processing) {
        m_element.Misplaced = true;
        return true;
    }
    // Three cases fail here: the factory made nothing, it made a step of another kind, or the
    // element already has a step from an earlier node. The hints about the ID are added only where
    // no DllName was given.
    if (!step || step->GetKind() != kind || m_element.Step) {
        QString error = Here() + QString("error occurred reading %1 step in flow file.").arg(name);
        bool isNumber = false;
        m_element.IdText.toInt(&isNumber);
        if (m_element.Node.DllName.isEmpty() && !isNumber)
            error += QString("\nits ID \"%1\" is no type code, which is a whole number.")
                         .arg(Printable(m_element.IdText));
        else if (m_element.Node.DllName.isEmpty() && !m_factory->MakesBuiltin(m_element.Node.ID))
            error += QString("\ntype code %1 is not a step of this program.").arg(m_element.Node.ID);
        return m_console->Fail(error, true);
    }
    if (!CheckVersions(*step))
        return false;

    step->SetPosition(x, y);
    if (kind == StepKind::Processing) {
        step->SetProcessIndex(Integer("ProcessIndex"));
        step->Bypass = Integer("Bypass") != 0;
        // A processing step is primary unless its state says "Auxiliary", so that a node without
        // ProcessState is primary.
        m_element.Primary = Text("ProcessState") != "Auxiliary";
    }
    // The raw pointer stays valid while m_steps grows, since the vector moves the owning pointers
    // and not the steps.
    m_element.Step = m_steps.emplace_back(std::move(step)).get();
    if (m_element.Primary)
        m_primarySteps << m_element.Step;
    return true;
}

bool XmlFlow::CheckVersions(const KajStep& step) const
{
    const auto accepts = [&](int stored, int own, const QString& refusal) {
        // A file may be older than the step but not newer: with own version 2, a stored 1 or 2
        // passes and a 3 is refused. A missing version reads as 0.
        return stored <= own || m_console->Fail(refusal.arg(stored).arg(step.GetName()), true);
    };
    return accepts(
               m_element.Node.CodeVersion, step.GetInfo().CodeVersion,
               "code version %1 for processing step '%2' is not supported by this version of StepBoard.") &&
           accepts(
               m_element.Node.ParameterVersion, step.GetInfo().ParameterVersion,
               "parameter version %1 for processing step '%2' is not supported by this version of StepBoard.");
}

void XmlFlow::ReadLink(StepKind kind)
{
    if (m_element.Misplaced && Text("ToIndex") != "TailNode" && m_xml.attributes().hasAttribute("ToIndex"))
        m_element.ServedIndices << Integer("ToIndex");
    KajStep* const step = m_element.Step;
    // A link that stands before its node, or belongs to a step that was left out, has nothing to
    // attach to.
    if (!step)
        return;

    const QXmlStreamAttributes attributes = m_xml.attributes();
    if (attributes.hasAttribute("FromIndex")) {
        if (Text("FromIndex") != "HeadNode" || kind == StepKind::Display)
            step->AddInputLink(Integer("FromIndex"));
        else if (kind == StepKind::Processing)
            step->ClearInputLinks();
    }
    if (attributes.hasAttribute("ToIndex") && Text("ToIndex") != "TailNode" && kind != StepKind::Display)
        step->AddOutputLink(Integer("ToIndex"));

    // Runs after the indices are stored, since ConnectServingStep looks them up in the step.
    if (!m_element.Primary)
        ConnectServingStep();
}

// Only the primary steps read so far can be served.
void XmlFlow::ConnectServingStep()
{
    KajStep* const step = m_element.Step;
    for (KajStep* served : std::as_const(m_primarySteps)) {
        // Matches the index that the served step has in the file. If the links name it in both
        // directions, feeding it wins.
        const bool feedsIt = step->GetOutputIndices().contains(served->GetProcessIndex());
        const bool followsIt = step->GetInputIndices().contains(served->GetProcessIndex());
        if (!(feedsIt || followsIt) || !served->AttachServingStep(step))
            continue;
        m_element.Connected = true;
        const auto [from, to] = feedsIt ? std::pair(step, served) : std::pair(served, step);
        // Both ends are told of the link, so that the steps can be walked either way.
        from->AddOutputStep(to);
        to->AddInputStep(from);
    }
}

void XmlFlow::ReadParameter()
{
    const auto type = static_cast<ParameterType>(Integer("Type"));
    const QString name = Text("Name");
    const QString text = Text("Value");
    // A type given by its code is converted here, and the step sees only the value.
    const QVariant value = ValueFromText(type, text);
    // Checks are made at the first mention of a name only. A repeated parameter is still stored,
    // without a second warning.
    const bool isNew = std::ranges::none_of(
        m_element.Parameters, [&](const StepParameter& parameter) { return parameter.Name == name; });
    QString misfit = value.isValid() && isNew ? ParameterTable::Misfit(name, type, text, value) : "";
    // A Boolean given by its code is true only as "true", so that a "1" there is read as false.
    if (misfit.isEmpty() && isNew && type == ParameterType::Boolean && text != "true" && text != "false")
        misfit =
            QString(
                "parameter %1 holds \"%2\", which is neither \"true\" nor \"false\"; it is read as false.")
                .arg(Printable(name), Printable(text));
    if (!misfit.isEmpty())
        m_console->Warning(QString("step '%1': %2").arg(Printable(m_element.Node.Name), misfit));
    m_element.Parameters.push_back({name, value, type});
}

bool XmlFlow::EndStepElement()
{
    // A misplaced step always ends the read here.
    if (m_element.Misplaced)
        return RefuseMisplacedStep();
    if (KajStep* const step = m_element.Step) {
        step->SetProject(ItsProject);
        // The parameters are handed over together at the end tag, when the list is complete and
        // the step has its project and links.
        step->SetParameters(m_element.Parameters);
        QStringList& names = m_givenNames.emplace_back(step, QStringList()).second;
        for (const StepParameter& parameter : m_element.Parameters)
            names << parameter.Name;
        if (!m_element.Primary && !m_element.Connected)
            m_console->Warning(QString("step '%1' is linked to no processing step before it and is not used.")
                                   .arg(step->GetName()));
    }
    // Clears the element, so that a link standing outside a step element finds no step to change.
    m_element = {};
    return true;
}

// A dataset that serves a port is a processing step of its own in the chart, not a card.
bool XmlFlow::RefuseMisplacedStep() const
{
    const FlowNode& node = m_element.Node;
    QString error =
        Here() + QString("error occurred reading %1 step in flow file.\n"
                         "'%1' (type code %2) is a processing step, and an Auxiliary element holds only "
                         "a card step. A dataset that serves a step is linked as a ProcessingStep whose "
                         "ProcessNode has ProcessState=\"Auxiliary\", whose ProcessLink has ToIndex set "
                         "to the ProcessIndex of the step that it serves, and whose parameters stand in "
                         "StepParameter elements")
                     .arg(Printable(node.Name), QString::number(node.ID));
    QStringList served;
    for (const int index : m_element.ServedIndices) {
        // Only steps read before this one can be given by name. A later one is named by its index,
        // as in "the step of ProcessIndex 7".
        const auto named = std::ranges::find(m_primarySteps, index, &KajStep::GetProcessIndex);
        served << (named != m_primarySteps.end()
                       ? QString("'%1' (ProcessIndex %2)").arg((*named)->GetName(), QString::number(index))
                       : QString("the step of ProcessIndex %1").arg(index));
    }
    if (!served.isEmpty())
        error += QString(": here %1").arg(served.join(" and "));
    return m_console->Fail(error + ".", true);
}

// Once the links are made, since a step also writes names of its own beside its table, such as the file of a
// linked card, which it does not read back.
void XmlFlow::WarnOfUnknownNames() const
{
    for (const auto& [step, names] : m_givenNames) {
        const ParameterTable table = step->Parameters();
        StepParameterList written;
        step->GetParameters(written);
        QStringList warned;
        for (const QString& name : names) {
            // A name passes if the step's table knows it or the step writes it itself. Each other
            // name is warned of once for a step, however often it was given, and the read still
            // succeeds.
            if (warned.contains(name) || table.Knows(name) ||
                std::ranges::count(written, name, &StepParameter::Name) > 0)
                continue;
            warned << name;
            m_console->Warning(QString("step '%1': there is no parameter %2; it is ignored.")
                                   .arg(step->GetName(), Printable(name)));
        }
    }
}
