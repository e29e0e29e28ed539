/*
 * Collects steps in m_elements as calls are chained, and turns them into flow XML when Xml() is
 * called. Primary steps take process indexes from 0, and m_source holds the index that will feed
 * the next one, so plain calls make a chain and From() starts a branch. Cards, displays and linked
 * datasets take no index and point to the primary step they serve. The calls that alter the last
 * step need one appended before them.
 */
#include "support/flow/FlowBuilder.h"

#include "engine/XmlFlow.h"
#include "voklib/seismic/DataSortKeys.h"
#include "voklib/seismic/TraceHeaderKey.h"

#include <algorithm>
#include <ranges>

namespace {

// A setting for which the step has no default, such as a further row, goes to the end.
void Apply(const Settings& settings, StepParameterList& parameters)
{
    for (const Setting& setting : settings) {
        // Rows match by name, so of two settings with one name the later wins, even where the
        // first was itself appended by this loop.
        const auto found = std::ranges::find(parameters, setting.Name, &StepParameter::Name);
        const StepParameter parameter{setting.Name, setting.Value.toString()};
        if (found == parameters.end())
            parameters.push_back(parameter);
        else
            *found = parameter;
    }
}

} // namespace

FlowBuilder::Element& FlowBuilder::Append(int code, const Settings& settings)
{
    Element& element = m_elements.emplace_back();
    // UniqueID is the list's size with the new element in it, so it counts from 1 over all
    // elements, linked ones included.
    element.Node = {.Name = QString("Step %1").arg(code), .ID = code, .UniqueID = int(m_elements.size())};
    // A code that the registry cannot make keeps the name "Step N", gets no defaults and is
    // written as a processing step.
    if (const std::unique_ptr<KajStep> step = Registry.Make(code)) {
        element.Node.Name = step->GetInfo().Title;
        element.Node.IconType = step->GetStateFlag() ? FlowNode::DatasetIcon : 0;
        element.IsCard = step->GetKind() == StepKind::Auxiliary;
        element.IsDisplay = step->GetKind() == StepKind::Display;
        step->GetParameters(element.Parameters);
    }
    Apply(settings, element.Parameters);
    return element;
}

FlowBuilder& FlowBuilder::Then(int code, const Settings& settings)
{
    Element& element = Append(code, settings);
    element.Index = m_primaryCount++;
    // Three calls in a row give indexes 0, 1 and 2 with sources -1, 0 and 1; after From(0) the
    // next step has index 3 and source 0.
    element.Source = std::exchange(m_source, element.Index);
    return *this;
}

FlowBuilder& FlowBuilder::ThenPlugin(const QString& library, const Settings& settings)
{
    Then(0, settings).Named("User step");
    m_elements.back().Node.DllName = library;
    return *this;
}

FlowBuilder& FlowBuilder::Link(int code, const Settings& settings)
{
    // This is the primary step appended last, whatever From() chose since. m_source is left alone,
    // so the next primary step does not hang on the linked one.
    Append(code, settings).Serves = m_primaryCount - 1;
    return *this;
}

FlowBuilder& FlowBuilder::From(int index)
{
    m_source = index;
    return *this;
}

FlowBuilder& FlowBuilder::Named(const QString& name)
{
    m_elements.back().Node.Name = name;
    return *this;
}

FlowBuilder& FlowBuilder::Bypassed()
{
    m_elements.back().Bypass = true;
    return *this;
}

FlowBuilder& FlowBuilder::Without(const QString& parameter)
{
    // Takes the row out with its default, so the XML does not mention the parameter at all.
    std::erase_if(m_elements.back().Parameters,
                  [&](const StepParameter& own) { return own.Name == parameter; });
    return *this;
}

FlowBuilder& FlowBuilder::Set(int code, const Settings& settings)
{
    // Searched from the end, so of two steps with one code the later is changed; linked steps are
    // searched too.
    const auto found = std::find_if(m_elements.rbegin(), m_elements.rend(),
                                    [code](const Element& element) { return element.Node.ID == code; });
    if (found == m_elements.rend())
        throw std::logic_error("the flow has no such step");
    Apply(settings, found->Parameters);
    return *this;
}

bool FlowBuilder::EndsInDataset() const
{
    const auto last = std::ranges::find(m_elements, m_source, &Element::Index);
    // Testing m_source first keeps the iterator from being read for an empty flow, where it is -1.
    // A flow whose end is step 0 gives false too, even if that step is a dataset.
    return m_source > 0 && last->Node.IconType == FlowNode::DatasetIcon;
}

QByteArray FlowBuilder::Xml() const
{
    QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StepBoard Version=\"4.0.1010\">\n";
    for (const Element& element : m_elements)
        xml += ElementXml(element);
    return (xml + "</StepBoard>\n").toUtf8();
}

QString FlowBuilder::ElementXml(const Element& element) const
{
    // A linked step that is neither display nor card shares the primary steps' tag; its negative
    // Index tells it apart below.
    const QString tag = element.IsDisplay ? "DisplayType" : element.IsCard ? "Auxiliary" : "ProcessingStep";
    const FlowNode& node = element.Node;
    QString xml = QString(R"(<%1 Name="%2" DllName="%3" ID="%4" UniqueID="%5" IconType="%6">)"
                          "\n")
                      .arg(tag, node.Name.toHtmlEscaped(), node.DllName.toHtmlEscaped())
                      .arg(node.ID)
                      .arg(node.UniqueID)
                      .arg(node.IconType);

    const QString place = QString(R"(X_Coordinate="100" Y_Coordinate="%1")").arg(50 * node.UniqueID);
    if (element.IsDisplay)
        xml += QString("<DisplayNode %1/>\n").arg(place);
    else if (element.IsCard)
        xml += QString("<AuxiliaryNode %1/>\n").arg(place);
    else if (element.Index < 0)
        xml += QString("<ProcessNode %1 ProcessState=\"Auxiliary\"/>\n").arg(place);
    else
        xml += QString(R"(<ProcessNode Bypass="%1" %2 ProcessState="Primary" ProcessIndex="%3"/>)"
                       "\n")
                   .arg(element.Bypass)
                   .arg(place)
                   .arg(element.Index);

    xml += LinksXml(element);
    // A single arg call fills all four places at once, so a "%1" inside a value stays as it is.
    for (const StepParameter& parameter : element.Parameters)
        xml += QString(R"(<%1 Name="%2" Type="%3" Value="%4"/>)"
                       "\n")
                   .arg(element.IsDisplay ? "DisplayParameter"
                        : element.IsCard  ? "FormatParameter"
                                          : "StepParameter",
                        parameter.Name.toHtmlEscaped(), XmlFlow::ParameterTypeName(parameter),
                        XmlFlow::ParameterValueText(parameter).toHtmlEscaped());
    return xml + "</" + tag + ">\n";
}

QString FlowBuilder::LinksXml(const Element& element) const
{
    // A display names the step that it shows as its source.
    if (element.IsDisplay)
        return QString("<DisplayLink FromIndex=\"%1\"/>\n").arg(element.Serves);
    const QString link = element.IsCard ? "<AuxiliaryLink %1=\"%2\"/>\n" : "<ProcessLink %1=\"%2\"/>\n";
    if (element.Index < 0)
        return link.arg("ToIndex").arg(element.Serves);

    QString xml = link.arg("FromIndex", element.Source < 0 ? "HeadNode" : QString::number(element.Source));
    // Each step fed by this one gets its own link: with steps 1 and 3 both fed by 0, step 0 lists
    // both. Linked elements keep Source at -1, which no Index reaching this loop equals, so they
    // are not listed.
    for (const Element& other : m_elements) {
        if (other.Source == element.Index)
            xml += link.arg("ToIndex").arg(other.Index);
    }
    return xml;
}

Settings ShotByShotImport(const QString& fileName)
{
    return {{"FileName", fileName},
            {"PrimarySortKey", TraceHeaderKey::FieldFile},
            {"SecondarySortKey", TraceHeaderKey::Channel}};
}

namespace {

/// A Seismic File step that reads slices sorted by the two keys, a record at each value of the first.
Settings SlicesSorted(const QString& fileName, TraceHeaderKey primary, TraceHeaderKey secondary)
{
    return {{"FileName", fileName},
            {"OverrideSort", true},
            {"PrimarySortKey", primary},
            {"SecondarySortKey", secondary},
            {"RecordKey", RecordFlag::OnPrimary}};
}

} // namespace

Settings SlicesBySlice(const QString& fileName)
{
    return SlicesSorted(fileName, TraceHeaderKey::SliceNumber, TraceHeaderKey::CmpLine);
}

Settings SlicesByCmp(const QString& fileName)
{
    return SlicesSorted(fileName, TraceHeaderKey::SliceNumber, TraceHeaderKey::Cmp);
}

Settings SlicesByLine(const QString& fileName)
{
    // The keys of SlicesBySlice swapped, so that the line makes the record.
    return SlicesSorted(fileName, TraceHeaderKey::CmpLine, TraceHeaderKey::SliceNumber);
}
