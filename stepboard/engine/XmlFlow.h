// The flow file: reads it into live steps, which the reader owns, and writes steps to it.
#pragma once

#include "engine/StepFactory.h"

#include <QXmlStreamReader>

#include <optional>

class XmlFlow
{
public:
    XmlFlow(VokConsole* console, const StepRegistry& registry, const QString& path,
            ScsiPort* tapeDrives = nullptr);
    /// For writing only.
    explicit XmlFlow(const QString& path) : m_path(path) {}

    KajProject* ItsProject = nullptr;

    /// False, with the message given, unless the whole file was read and every step could be made.
    bool ReadFlow();
    /// Replaces the file atomically. A step that serves another must come after it in the list.
    bool WriteFlow(const KajStep::StepList& steps) const;

    /// The processing steps that records pass through, in file order.
    const KajStep::StepList& GetPrimarySteps() const { return m_primarySteps; }
    /// All steps, in file order.
    KajStep::StepList GetSteps() const;
    /// After reading, the path that the file records for itself.
    const QString& GetFlowPath() const { return m_path; }
    /// The file that the flow was read from.
    const QString& ReadFrom() const { return m_reading; }
    const QString& GetVersion() const { return m_version; }
    const QString& GetComments() const { return m_comments; }

    static QString ParameterTypeName(const StepParameter& parameter);
    /// A real has its customary digits, or more where it needs them to read back equal.
    static QString ParameterValueText(const StepParameter& parameter);

    /// The names of the elements that make up a step of one kind.
    struct ElementNames
    {
        StepKind Kind;
        const char *Step, *Node, *Link, *Parameter;
    };
    static const ElementNames& NamesOf(StepKind kind);

private:
    static const std::array<ElementNames, 3> Elements;

    /// The step element that is being read.
    struct OpenElement
    {
        FlowNode Node;
        KajStep* Step = nullptr;
        bool Primary = false;
        bool Connected = false;
        StepParameterList Parameters;
        /// A processing step written as a card step: refused at the element's end, once its links name
        /// the steps that it was to serve.
        bool Misplaced = false;
        QList<int> ServedIndices;
        /// The ID as the element gives it, which need not be a number.
        QString IdText;
    };

    std::optional<QString> FindFile() const;
    bool ReadDocument(const QString& file);
    bool ReadRootElement();
    bool ReadStartElement();
    void ReadStepAttributes(StepKind kind);
    bool ReadNode(StepKind kind);
    bool CheckVersions(const KajStep& step) const;
    void ReadLink(StepKind kind);
    void ConnectServingStep();
    void ReadParameter();
    bool EndStepElement();
    bool RefuseMisplacedStep() const;
    /// Where in the file being read a message comes from, ahead of its text.
    QString Here() const;
    void WarnOfUnknownNames() const;
    QString Text(const char* attribute) const { return m_xml.attributes().value(attribute).toString(); }
    int Integer(const char* attribute) const { return Text(attribute).toInt(); }

    VokConsole* m_console = VokConsole::Silent();
    std::optional<StepFactory> m_factory;
    QString m_path, m_version, m_comments;
    /// The file being read, as its messages name it.
    QString m_reading;
    QXmlStreamReader m_xml;
    OpenElement m_element;
    std::vector<std::unique_ptr<KajStep>> m_steps;
    /// The parameter names that each step was given.
    std::vector<std::pair<const KajStep*, QStringList>> m_givenNames;
    KajStep::StepList m_primarySteps;
};
