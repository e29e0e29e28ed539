/*
 * Holds what the kinds of steps in a flow have in common: name and node, parameters, links to
 * neighbours and access to the survey. Parameters are reached through a table built afresh from
 * Describe on each use, so that reading, writing, copying and checking follow one description. A
 * connection is recorded on both of its steps, as pointers and as process indices, and the methods
 * here change one side at a time. A step is set up from its flow node by SetDefaults, or from
 * another step by CopyFrom.
 */
#include "engine/KajStep.h"

#include "project/KajProject.h"
#include "project/SurveyDescriptionXml.h"
#include "project/SurveyRecord.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

bool HoldsKind(const KajStep::StepList& steps, StepKind kind)
{
    return std::ranges::count(steps, kind, &KajStep::GetKind) > 0;
}

bool Holds(const KajStep::StepList& steps, const KajStep* step)
{
    return std::ranges::count(steps, step) > 0;
}

// False means that the value was there already; AttachServingStep hands this on to its caller.
template <class T>
bool AppendOnce(QList<T>& list, T value)
{
    if (list.contains(value))
        return false;
    list << value;
    return true;
}

} // namespace

KajStep::KajStep(StepKind kind, const StepInfo& info)
    : m_kind(kind), m_info(info), m_node{.Name = info.Title, .ID = info.Code}, m_label(info.Title)
{}

bool KajStep::SetDefaults(VokConsole* console, const FlowNode& node)
{
    m_console = console;
    m_node = node;
    m_label = node.Name;
    m_setUp = true;
    return true;
}

bool KajStep::CopyFrom(VokConsole* console, const KajStep& other, int threadIndex)
{
    // The console and the thread index are the copy's own. The links are copied as pointers, so
    // the copy refers to the same neighbours as `other`, while their lists do not know of the
    // copy.
    m_console = console;
    m_threadIndex = threadIndex;
    m_node = other.m_node;
    m_label = other.m_label;
    m_project = other.m_project;
    m_processIndex = other.m_processIndex;
    m_links = other.m_links;
    FileName = other.FileName;
    Bypass = other.Bypass;
    m_misreading = other.m_misreading;
    // Comes after the project is copied, because Parameters builds this step's table with it. If
    // the values cannot be copied, the step counts as not set up.
    m_setUp = Parameters().CopyFrom(other.Parameters());
    return m_setUp;
}

ParameterTable KajStep::Parameters() const
{
    // The table refers to the members of this step and must not outlive it. Reading into it
    // changes the step, even where the table itself is const.
    ParameterTable table(m_project);
    // Describing changes nothing; it only takes references to the members.
    const_cast<KajStep*>(this)->Describe(table);
    return table;
}

// A text that is no number of its type is a typing fault, and no step can say what was meant by it.
QString KajStep::ParameterObjection(const ParameterTable::Trace* trace) const
{
    // A refused text is reported before the values are judged, since the member then does not hold
    // what the user typed.
    if (const auto first = Misreading().Refused.constBegin(); first != Misreading().Refused.constEnd())
        return first.value();
    return Parameters().Objection(trace, Misreading().Empty, Misreading().Filled, Misreading().ReadFrom,
                                  Misreading().Given);
}

void KajStep::GetParameters(StepParameterList& parameters) const { Parameters().Write(parameters); }

bool KajStep::SetParameters(const StepParameterList& parameters)
{
    // Values go straight into the members through the table. Texts that cannot be read do not make
    // this fail: they are noted in m_misreading, which CopyFrom also hands to copies, and the
    // result is true all the same.
    const ParameterTable table = Parameters();
    table.Read(
        parameters,
        [this](const QString& warning) {
            if (m_console)
                m_console->Warning(QString("step '%1': %2").arg(GetName(), warning));
        },
        &m_misreading);
    return true;
}

QList<AuxiliaryPort> KajStep::GetAuxiliaryPorts() const
{
    QList<AuxiliaryPort> ports;
    // The table is declared in the loop's head so that it lives as long as the loop over its
    // ports. The ports are copied out because they are reached through pointers.
    for (const ParameterTable table = Parameters(); const AuxiliaryPort* port : table.Ports())
        ports << *port;
    return ports;
}

int KajStep::FindAuxiliaryPort(int code) const
{
    const QList<AuxiliaryPort> ports = GetAuxiliaryPorts();
    const auto found = std::ranges::find(ports, code, &AuxiliaryPort::Code);
    // An unknown code gives 0, the same as a match on the first port: with codes 12 and 30, 30
    // gives 1, while both 12 and 99 give 0.
    return found == ports.end() ? 0 : static_cast<int>(found - ports.begin());
}

QString KajStep::AbsolutePath(ProjectFolder folder, const QString& path) const
{
    // Without a project a relative path stays relative, and an empty path stays empty in any case.
    // Cleaning turns `/data/lines/../a` into `/data/a`.
    const bool resolves = m_project && !path.isEmpty() && QFileInfo(path).isRelative();
    const QString absolute = resolves ? m_project->MakeAbsolute(folder, path) : path;
    // Cleaned as the file routines clean a name before they follow its links, so that the step opens and
    // replaces the file that they find: the system itself would take a ".." after a link to the parent of
    // the link's target.
    return absolute.isEmpty() ? absolute : QDir::cleanPath(absolute);
}

void KajStep::LabelAfterFile()
{
    const QString name = QFileInfo(FileName).fileName();
    m_label = name.isEmpty() ? GivenName() : name;
}

void KajStep::AddInputLink(int index) { AppendOnce(m_links.InputIndices, index); }

void KajStep::AddOutputLink(int index) { AppendOnce(m_links.OutputIndices, index); }

bool KajStep::AttachServingStep(KajStep* step)
{
    // The kind of the step chooses the list: a processing step that serves this one is a branch,
    // and what is neither processing nor display counts as an auxiliary.
    StepList& list = step->IsProcessingStep() ? m_links.AuxiliaryBranches
                     : step->IsDisplayStep()  ? m_links.Displays
                                              : m_links.Auxiliaries;
    return AppendOnce(list, step);
}

bool KajStep::HasAuxiliaryStep(const StepList& steps) { return HoldsKind(steps, StepKind::Auxiliary); }

bool KajStep::HasDisplayStep(const StepList& steps) { return HoldsKind(steps, StepKind::Display); }

bool KajStep::HasPrimaryLink(const StepList& steps) const
{
    return std::ranges::any_of(steps, [this](const KajStep* step) {
        return step->IsProcessingStep() && !Holds(m_links.AuxiliaryBranches, step);
    });
}

bool KajStep::IsAuxiliaryBranch() const
{
    // A processing step does not itself know that it is a branch; it is one when a neighbour on
    // either side lists it among its auxiliary branches.
    return m_kind == StepKind::Auxiliary ||
           std::ranges::any_of(m_links.Outputs + m_links.Inputs, [this](const KajStep* neighbour) {
               return Holds(neighbour->m_links.AuxiliaryBranches, this);
           });
}

int KajStep::GetPrimaryInputIndex() const
{
    // With several primary inputs the last one in the list wins: indices 3 and 5 give 5. Without
    // any the result is 0.
    int index = 0;
    for (const KajStep* step : m_links.Inputs) {
        if (step->IsProcessingStep() && !step->IsAuxiliaryBranch())
            index = step->m_processIndex;
    }
    return index;
}

bool KajStep::CanConnect(const KajStep&) const { return true; }

bool KajStep::CheckConnections(QString&) const { return false; }

bool KajStep::RequireInputLink(QString& message) const
{
    // The message is written only on failure and otherwise left as the caller passed it; the two
    // methods below do the same.
    if (!HasPrimaryInput())
        message =
            QString("%1 does not contain an input link.\nCorrect or remove %1 and re-submit.").arg(GetName());
    return HasPrimaryInput();
}

bool KajStep::RequireOutputLink(QString& message) const
{
    if (!HasPrimaryOutput())
        message = QString("%1 does not contain an output link.\nCorrect or remove %1 and re-submit.")
                      .arg(GetName());
    return HasPrimaryOutput();
}

bool KajStep::RequireConnection(bool linked, QString& message) const
{
    if (!linked)
        message =
            QString("%1 is not properly connected.\nCorrect or remove %1 and re-submit.").arg(GetName());
    return linked;
}

void KajStep::RemoveOutputStep(KajStep* step)
{
    // Only this side of the link goes; `step` keeps its own lists.
    m_links.Outputs.removeAll(step);
    m_links.Displays.removeAll(step);
    m_links.Auxiliaries.removeAll(step);
}

void KajStep::DetachFromNeighbours()
{
    // Clears this step from the lists of its neighbours and leaves its own as they are. The
    // indices are found by m_processIndex, so this must run while that is still the number the
    // neighbours hold.
    for (KajStep* input : std::as_const(m_links.Inputs)) {
        input->m_links.Outputs.removeAll(this);
        input->m_links.OutputIndices.removeAll(m_processIndex);
    }
    for (KajStep* output : std::as_const(m_links.Outputs)) {
        output->m_links.Inputs.removeAll(this);
        output->m_links.InputIndices.removeAll(m_processIndex);
    }
}

void KajStep::DetachAuxiliaryStep()
{
    // An auxiliary may hang on either side of the step it serves, so both are searched; a display
    // is looked for only among its inputs.
    for (KajStep* neighbour : m_links.Inputs + m_links.Outputs)
        neighbour->m_links.Auxiliaries.removeAll(this);
}

void KajStep::DetachDisplayStep()
{
    for (KajStep* input : std::as_const(m_links.Inputs))
        input->m_links.Displays.removeAll(this);
}

namespace {

// Empty parts are skipped, so that doubled blanks give no empty key: `a  b` gives two keys.
QStringList Keys(const char* list) { return QString(list).split(' ', Qt::SkipEmptyParts); }

} // namespace

QStringList KajStep::SurveyReads() const { return Keys(m_info.SurveyReads); }
QStringList KajStep::SurveyWrites() const { return Keys(m_info.SurveyWrites); }

SurveyRecord KajStep::Survey() const
{
    // The record is narrowed to the keys that the step declares as read, so a step that comes to
    // need another key must declare that too.
    return SurveyWithOnly(m_project ? m_project->Survey() : SurveyRecord(), SurveyReads());
}

QString KajStep::SurveyParameterFault(const QStringList& parameters, const QString& standIn) const
{
    // The message names the survey file relative to the project's folder, or by its standard name
    // when there is no project.
    const QString file =
        m_project ? QDir(m_project->GetProjectDirectory()).relativeFilePath(m_project->GetSurveyFile())
                  : QString(SurveyFileInProject);
    return SurveyParameterFaultText(parameters, standIn, file);
}

QString KajStep::StandInFault(bool specified, const QString& standIn, const QString& takesStandIn,
                              const QStringList& parameters) const
{
    if (specified)
        return QString("The step's parameter %1 is not positive.").arg(standIn);
    return SurveyParameterFault(parameters, QString("%1, with %2 on,").arg(standIn, takesStandIn));
}
