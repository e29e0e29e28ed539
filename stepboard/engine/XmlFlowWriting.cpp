/*
 * Writes steps as a flow file that the reader in this class can read back. WriteFlow opens the
 * root and, for each step, has a StepWriter put the attributes, node, links and parameters into
 * the step's element, in that order. The order matters: attributes attach to the tag opened last,
 * and the reader ignores links that stand before the node. The whole text goes through
 * ReplaceFile, which is told whether the XML was written without error.
 */
#include "base/FileWriting.h"
#include "engine/XmlFlow.h"
#include "project/KajProject.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

#include <algorithm>
#include <limits>

namespace {

constexpr const char* FlowVersion = "4.0.1010";

// Keeps the given text if it reads back as the same value, and otherwise tries 1, 2, 3 and more
// significant digits until one does. A double 12.5 stays "12.50"; 0.125 does not survive two
// decimals and ends as "0.125" at the third try. max_digits10, 9 for a float and 17 for a double,
// is enough for each finite value, and it also ends the loop for a NaN, which never equals itself.
template <class Real>
QString ExactText(Real value, QString text)
{
    const auto readsBack = [&] { return static_cast<Real>(text.toDouble()) == value; };
    for (int digits = 1; !readsBack() && digits <= std::numeric_limits<Real>::max_digits10; ++digits)
        text = QString::number(value, 'g', digits);
    return text;
}

// One step's element, with its node, links and parameters.
class StepWriter
{
public:
    StepWriter(QXmlStreamWriter& xml, const KajStep& step) : m_xml(xml), m_step(step) {}

    void WriteAttributes()
    {
        const FlowNode& node = m_step.GetNode();
        m_xml.writeAttribute("Name", node.Name);
        m_xml.writeAttribute("DllName", node.DllName);
        Number("Type", node.Type);
        Number("ID", node.ID);
        Number("UniqueID", node.UniqueID);
        Number("IconType", node.IconType);
        if (m_step.IsProcessingStep()) {
            // The versions are those of the step in this program, not those read from a file, so
            // that saving an older flow raises them.
            Number("CodeVersion", m_step.GetInfo().CodeVersion);
            Number("ParameterVersion", m_step.GetInfo().ParameterVersion);
        } else if (!m_step.IsDisplayStep()) {
            Number("DeviceMode", node.DeviceMode);
        }
    }

    void WriteNode(const char* element)
    {
        m_xml.writeEmptyElement(element);
        if (m_step.IsProcessingStep())
            Number("Bypass", m_step.IsBypassed() ? 1 : 0);
        // Both coordinates must differ from 0 for the step to be read back, as ReadNode takes a 0
        // for a missing position.
        Number("X_Coordinate", m_step.GetX());
        Number("Y_Coordinate", m_step.GetY());
        if (!m_step.IsProcessingStep())
            return;
        m_xml.writeAttribute("ProcessState", m_step.IsAuxiliaryBranch() ? "Auxiliary" : "Primary");
        if (!m_step.IsAuxiliaryBranch())
            Number("ProcessIndex", m_step.GetProcessIndex());
    }

    void WriteLinks(const char* element)
    {
        const QStringList inputs = Indices(m_step.GetInputSteps());
        const QStringList outputs = Indices(m_step.GetOutputSteps());
        switch (m_step.GetKind()) {
        case StepKind::Processing: WriteProcessLinks(element, inputs, outputs); break;
        // value(0) gives an empty text where the display has no input, and the link then has no
        // attributes.
        case StepKind::Display: Link(element, inputs.value(0), {}); break;
        case StepKind::Auxiliary:
            for (const QString& output : outputs)
                Link(element, {}, output);
            for (const QString& input : inputs)
                Link(element, input, {});
            break;
        }
    }

    void WriteParameters(const char* element)
    {
        StepParameterList parameters;
        m_step.GetParameters(parameters);
        for (const StepParameter& parameter : parameters) {
            m_xml.writeEmptyElement(element);
            m_xml.writeAttribute("Name", parameter.Name);
            m_xml.writeAttribute("Type", XmlFlow::ParameterTypeName(parameter));
            m_xml.writeAttribute("Value", XmlFlow::ParameterValueText(parameter));
        }
    }

private:
    // Only primary steps have a process index.
    static QStringList Indices(const KajStep::StepList& steps)
    {
        QStringList indices;
        for (const KajStep* step : steps) {
            // Leaves out cards, displays and serving datasets, whose links are written from their
            // own elements.
            if (step->IsProcessingStep() && !step->IsAuxiliaryBranch())
                indices << QString::number(step->GetProcessIndex());
        }
        return indices;
    }

    // Inputs and outputs pair up, one element for each pair; an end of the chain fills every pair.
    void WriteProcessLinks(const char* element, const QStringList& inputs, const QStringList& outputs)
    {
        // The ends are judged by the linked steps, not by the filtered indices: a step fed only by
        // a serving dataset is no head. A step without links gives one HeadNode to TailNode
        // element. Inputs {1} and outputs {3, 4} give two elements, the first from 1 to 3 and the
        // second with ToIndex 4 alone.
        const bool isHead = m_step.GetInputSteps().isEmpty();
        const bool isTail = m_step.GetOutputSteps().isEmpty();
        const int links = std::max({inputs.size(), outputs.size(), isHead == isTail ? 1 : 0});
        for (int link = 0; link < links; ++link)
            Link(element, isHead ? "HeadNode" : inputs.value(link),
                 isTail ? "TailNode" : outputs.value(link));
    }

    void Link(const char* element, const QString& from, const QString& to)
    {
        m_xml.writeEmptyElement(element);
        // An empty end is omitted, because the reader asks whether the attribute is there and
        // would read an empty one as index 0.
        if (!from.isEmpty())
            m_xml.writeAttribute("FromIndex", from);
        if (!to.isEmpty())
            m_xml.writeAttribute("ToIndex", to);
    }

    void Number(const char* attribute, int value) { m_xml.writeAttribute(attribute, QString::number(value)); }

    QXmlStreamWriter& m_xml;
    const KajStep& m_step;
};

} // namespace

QString XmlFlow::ParameterTypeName(const StepParameter& parameter)
{
    // The position in the list is the type's code; a code beyond it gives "Double". As the name is
    // no number, the reader takes the value as text.
    static const QStringList names{"String", "Boolean", "Integer", "Float"};
    return names.value(static_cast<int>(parameter.Type), "Double");
}

QString XmlFlow::ParameterValueText(const StepParameter& parameter)
{
    const QVariant& value = parameter.Value;
    switch (parameter.Type) {
    case ParameterType::String: return value.toString();
    case ParameterType::Boolean: return value.toBool() ? "true" : "false";
    case ParameterType::Integer: return QString::number(value.toInt());
    case ParameterType::Float: return ExactText(value.toFloat(), QString::number(value.toFloat(), 'g', 6));
    case ParameterType::Double: break;
    }
    return ExactText(value.toDouble(), QString::number(value.toDouble(), 'f', 2));
}

bool XmlFlow::WriteFlow(const KajStep::StepList& steps) const
{
    QString recordedPath = m_path;
    // Makes the recorded path independent of where the project lies; ReadRootElement puts the flow
    // root back.
    if (ItsProject)
        recordedPath.replace(ItsProject->GetFlowRoot(), "$$PROJECT$$");

    const FileResult result = ReplaceFile(m_path, [&](QIODevice& file) {
        file.setTextModeEnabled(true);
        QXmlStreamWriter xml(&file);
        // The help pages show an element cut from such a file and rely on its indent of four
        // spaces.
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement("StepBoard");
        xml.writeAttribute("Version", FlowVersion);
        xml.writeAttribute("FlowName", QFileInfo(m_path).fileName());
        xml.writeAttribute("FilePath", recordedPath);
        xml.writeAttribute("Comments", "");
        for (const KajStep* step : steps) {
            const ElementNames& names = NamesOf(step->GetKind());
            StepWriter writer(xml, *step);
            xml.writeStartElement(names.Step);
            writer.WriteAttributes();
            writer.WriteNode(names.Node);
            writer.WriteLinks(names.Link);
            writer.WriteParameters(names.Parameter);
            xml.writeEndElement();
        }
        xml.writeEndDocument();
        return !xml.hasError();
    });
    return result.Succeeded;
}
