// What every step of a flow has, whether it processes records, names a card file or sets up a
// display: an identity, a place and links in the flow, and parameters.
#pragma once

#include "base/VokConsole.h"
#include "engine/ParameterTable.h"
#include "engine/StepInfo.h"

#include <QList>
#include <QMap>
#include <QPoint>

class KajProject;
struct SurveyRecord;
class ScsiPort;

/// The attributes of one step element of a flow file.
struct FlowNode
{
    static constexpr int DatasetIcon = 1;
    static constexpr int SeismicFileType = 10012;

    QString Name;
    int ID = 0;       ///< The type code.
    int Type = 0;     ///< The flow editor's family code.
    int IconType = 0; ///< DatasetIcon ends a branch of a segment.
    int UniqueID = 0;
    int CodeVersion = 0;
    int ParameterVersion = 0;
    int DeviceMode = 0;
    QString DllName; ///< The library of a user step; empty for a built-in one.
};

enum class StepKind { Processing = 1, Auxiliary = 2, Display = 3 };

class ProcessingStep
{
public:
    virtual ~ProcessingStep() = default;

    /// The end of the step's run. Steps that accumulate over the job write their products here.
    virtual void FinalizeJob() {}
};

class KajStep : public ProcessingStep
{
public:
    using StepList = QList<KajStep*>;

    Q_DISABLE_COPY_MOVE(KajStep)

    // Set-up. The parameter table serves these four; override one only for what a table cannot say.

    virtual bool SetDefaults(VokConsole* console, const FlowNode& node);
    /// Makes this step worker `threadIndex`'s copy of `other`, a step of the same class.
    virtual bool CopyFrom(VokConsole* console, const KajStep& other, int threadIndex);
    /// Appends to the list.
    virtual void GetParameters(StepParameterList& parameters) const;
    virtual bool SetParameters(const StepParameterList& parameters);
    /// The texts of the parameters set so far that no one would write for their type, such as "sixty" for
    /// a number, and the numbers that were left empty. Such a parameter is read as 0; a job refuses the
    /// first, and the second where the step does not take 0.
    const ParameterTable::Misreading& Misreading() const { return m_misreading; }

    /// Runs the step's dialog.
    virtual void EditParameters() = 0;
    virtual void SetProject(KajProject* project) { m_project = project; }
    /// The host's tape-drive registry, offered to every step that a flow makes; null when the host has none.
    virtual void TakeTapeDrives(ScsiPort*) {}

    /// The table over this step's members.
    ParameterTable Parameters() const;
    /// Why the job refuses the step's parameters, as far as they can be judged against `trace`, or
    /// without the input where there is none; empty when they fit.
    QString ParameterObjection(const ParameterTable::Trace* trace) const;
    QList<AuxiliaryPort> GetAuxiliaryPorts() const;
    /// The position of the first port that takes this type code; 0 also when there is none.
    int FindAuxiliaryPort(int code) const;

    // Identity.

    const StepInfo& GetInfo() const { return m_info; }
    const FlowNode& GetNode() const { return m_node; }
    StepKind GetKind() const { return m_kind; }
    bool IsProcessingStep() const { return m_kind == StepKind::Processing; }
    bool IsDisplayStep() const { return m_kind == StepKind::Display; }
    /// Whether the step stands for a dataset.
    bool GetStateFlag() const { return m_info.Dataset; }
    int GetTypeCode() const { return m_node.ID; }
    /// The name as messages show it: on one line, whatever the flow gave (Printable).
    QString GetName() const { return Printable(m_node.Name); }
    /// The name as the flow gives it, to compare and to save.
    const QString& GivenName() const { return m_node.Name; }
    const QString& GetLabel() const { return m_label; }
    void SetLabel(const QString& label) { m_label = label; }
    bool IsSetUp() const { return m_setUp; }
    /// A user step is never copied, so it runs on one worker whatever it says.
    bool IsMultiThread() const { return m_info.MultiThread && m_node.DllName.isEmpty(); }
    /// Whether a step that runs on one worker shares the work of each record among the job's threads.
    bool SharesRecordWork() const { return m_info.SharesRecordWork; }
    /// 0 for the flow's own step, else the worker whose copy this is.
    int ThreadIndex() const { return m_threadIndex; }
    bool IsCopy() const { return m_threadIndex != 0; }
    VokConsole* Console() const { return m_console; }
    KajProject* Project() const { return m_project; }
    /// The project's survey as the step sees it: only the parameters that its Info says it reads have their
    /// values, and every other is as a survey file without it leaves it. A fresh survey without a project.
    SurveyRecord Survey() const;
    /// The survey parameters that the step's Info says it reads and writes.
    QStringList SurveyReads() const;
    QStringList SurveyWrites() const;
    /// Why the step cannot go on: the survey parameters are unassigned or not positive. Names them, the
    /// survey file as the project holds it, and `standIn`, the step's own parameter that may take their
    /// place, if there is one.
    QString SurveyParameterFault(const QStringList& parameters, const QString& standIn = {}) const;
    /// The same for a value that the step takes from its own parameter `standIn` when its switch
    /// `takesStandIn` is on, and else from the survey's `parameters`; `specified` says whether the switch is
    /// on.
    QString StandInFault(bool specified, const QString& standIn, const QString& takesStandIn,
                         const QStringList& parameters) const;

    /// The window over which the step's dialog opens; may be null.
    QObject* ParentWindow() const { return m_parentWindow; }
    void SetParentWindow(QObject* window) { m_parentWindow = window; }

    /// The step's file as the user gave it.
    QString FileName;
    bool Bypass = false;

    virtual QString GetFileName() const { return FileName; }
    void SetFileName(const QString& name) { FileName = name; }
    /// A relative path counts from the project's `folder`. An empty one stays empty.
    QString AbsolutePath(ProjectFolder folder, const QString& path) const;
    /// Labels the step with its file's name, or with its own when it has no file.
    void LabelAfterFile();
    bool IsBypassed() const { return Bypass; }

    // Place in the flow chart.

    int GetX() const { return m_position.x(); }
    int GetY() const { return m_position.y(); }
    void SetX(int x) { m_position.setX(x); }
    void SetY(int y) { m_position.setY(y); }
    void SetPosition(int x, int y) { m_position = {x, y}; }
    int GetProcessIndex() const { return m_processIndex; }
    void SetProcessIndex(int index) { m_processIndex = index; }

    // Links, as the flow file gives them: process indices, each at most once.

    const QList<int>& GetInputIndices() const { return m_links.InputIndices; }
    const QList<int>& GetOutputIndices() const { return m_links.OutputIndices; }
    virtual void AddInputLink(int index);
    void AddOutputLink(int index);
    void ClearInputLinks() { m_links.InputIndices.clear(); }

    // Links, resolved. A worker's copy has the links of the flow's own step.

    const StepList& GetInputSteps() const { return m_links.Inputs; }
    const StepList& GetOutputSteps() const { return m_links.Outputs; }
    const StepList& GetAuxiliarySteps() const { return m_links.Auxiliaries; }
    /// Processing steps that feed a port of this one, such as a linked dataset.
    const StepList& GetAuxiliaryBranchSteps() const { return m_links.AuxiliaryBranches; }
    const StepList& GetDisplaySteps() const { return m_links.Displays; }
    void AddInputStep(KajStep* step) { m_links.Inputs << step; }
    void AddOutputStep(KajStep* step) { m_links.Outputs << step; }
    /// Enters a step that serves this one in the list of its kind. False when it is there already.
    bool AttachServingStep(KajStep* step);

    bool HasDisplayLinks() const { return !m_links.Displays.isEmpty(); }
    static bool HasAuxiliaryStep(const StepList& steps);
    static bool HasDisplayStep(const StepList& steps);
    /// Whether `steps` holds a processing step that does not merely feed a port of this one.
    bool HasPrimaryLink(const StepList& steps) const;
    bool HasPrimaryInput() const { return HasPrimaryLink(m_links.Inputs); }
    bool HasPrimaryOutput() const { return HasPrimaryLink(m_links.Outputs); }
    bool IsAuxiliaryBranch() const;
    int GetPrimaryInputIndex() const;

    // For the flow editor. The executor calls none of these.

    virtual bool CheckFiles() const { return true; }
    /// May `other` be linked into this step?
    virtual bool CanConnect(const KajStep& other) const;
    virtual bool CheckConnections(QString& message) const;
    virtual void RemoveUnusedAuxiliaryLinks() {}
    void RemoveInputStep(KajStep* step) { m_links.Inputs.removeAll(step); }
    void RemoveOutputStep(KajStep* step);
    void DetachFromNeighbours();
    void DetachAuxiliaryStep();
    void DetachDisplayStep();

protected:
    /// `info` must outlive the step.
    KajStep(StepKind kind, const StepInfo& info);

    /// Declares the step's parameters and ports.
    virtual void Describe(ParameterTable& table) = 0;

    /// For CheckConnections: true when the link is there, else false with the message about this step.
    bool RequireInputLink(QString& message) const;
    bool RequireOutputLink(QString& message) const;
    bool RequireConnection(bool linked, QString& message) const;

private:
    struct Links
    {
        QList<int> InputIndices, OutputIndices;
        StepList Inputs, Outputs, Auxiliaries, AuxiliaryBranches, Displays;
    };

    const StepKind m_kind;
    const StepInfo& m_info;
    FlowNode m_node;
    QString m_label;
    bool m_setUp = false;
    int m_threadIndex = 0;
    VokConsole* m_console = VokConsole::Silent();
    KajProject* m_project = nullptr;
    QObject* m_parentWindow = nullptr;
    QPoint m_position;
    int m_processIndex = 0;
    ParameterTable::Misreading m_misreading;
    Links m_links;
};
