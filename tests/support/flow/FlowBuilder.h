// Puts a flow file together as the flow editor would: every step with all its parameters, at their
// defaults unless a setting says otherwise.
//
//     flow.Then<SbSegyImport>({{"FileName", "shots.sgy"}})
//         .Then<SbApplyNMO>({{"UseCardVelocity", true}}).Link<SbVelocityFunction>({{"FileName", "v.txt"}})
//         .Then<SbSeismicFile>({{"FileName", "flat.sgy"}});
#pragma once

#include "engine/StepRegistry.h"

struct Setting
{
    template <class T>
    Setting(const QString& name, const T& value) : Name(name)
    {
        if constexpr (std::is_enum_v<T>)
            Value = static_cast<int>(value);
        else
            Value = QVariant(value);
    }

    QString Name;
    QVariant Value;
};
using Settings = std::vector<Setting>;

/// What a Segy Import is given to read a file of the project's Seismic folder shot by shot: a record for each
/// field file, its traces in the order of their channels.
Settings ShotByShotImport(const QString& fileName);
/// A Seismic File step that reads frequency or time slices a record to a slice, its CMP lines in order.
Settings SlicesBySlice(const QString& fileName);
/// One that reads them a record to a CMP line, its slices in order, as traces are made of them again.
Settings SlicesByLine(const QString& fileName);
/// One that reads the slices of CMP gathers a record to a slice, by CMP, as the pre-stack migrations take
/// them.
Settings SlicesByCmp(const QString& fileName);

class FlowBuilder
{
public:
    /// The steps that can be named by code. One that is named by its class adds itself.
    StepRegistry Registry;

    /// Appends a primary step, fed by the one before it.
    FlowBuilder& Then(int code, const Settings& settings = {});
    /// Appends a card step, a dataset or a display that serves the last primary step.
    FlowBuilder& Link(int code, const Settings& settings = {});
    FlowBuilder& ThenPlugin(const QString& library, const Settings& settings = {});

    template <class Step>
    FlowBuilder& Then(const Settings& settings = {})
    {
        Registry.Add<Step>();
        return Then(Step::Info.Code, settings);
    }

    template <class Step>
    FlowBuilder& Link(const Settings& settings = {})
    {
        Registry.Add<Step>();
        return Link(Step::Info.Code, settings);
    }

    /// The next primary step is fed by the one with this process index: a branch.
    FlowBuilder& From(int index);

    // These change the step that was added last.
    FlowBuilder& Named(const QString& name);
    FlowBuilder& Bypassed();
    FlowBuilder& Without(const QString& parameter);

    /// Changes the last step of this type code.
    FlowBuilder& Set(int code, const Settings& settings);

    bool EndsInDataset() const;
    QByteArray Xml() const;

private:
    struct Element
    {
        FlowNode Node;
        bool IsCard = false;
        bool IsDisplay = false;
        bool Bypass = false;
        int Index = -1;  ///< Of a primary step.
        int Source = -1; ///< The step that feeds a primary step.
        int Serves = -1; ///< The step that any other serves.
        StepParameterList Parameters;
    };

    Element& Append(int code, const Settings& settings);
    QString ElementXml(const Element& element) const;
    QString LinksXml(const Element& element) const;

    std::vector<Element> m_elements;
    int m_primaryCount = 0;
    int m_source = -1;
};
