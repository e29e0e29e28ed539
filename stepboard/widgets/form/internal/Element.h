// What a Form says about one of its parts. Each kind uses the members that apply to it.
#pragma once

#include "widgets/form/Form.h"

#include <optional>

namespace Ui {

struct Limits
{
    double Minimum;
    double Maximum;
};

struct Requirement
{
    Condition Test;
    Refusal Otherwise;
};

struct Element
{
    // clang-format off
    enum class Kind {
        Sequence, Column, Row, Grid, Group, Tabs, Tab, Scroll, Buttons, Gap, Stretch,
        Label, Heading, Check, Text, Number, Spin, Combo, Radio, Button, Custom, Table
    };
    // clang-format on

    Kind Is;
    QString Name;
    QString Text;  ///< On the widget itself.
    QString Label; ///< Beside the widget.
    QString LabelName;
    QString ToolTip;
    std::vector<Form> Parts;

    NumberBinding Value;
    TextBinding TextValue;

    std::vector<Condition> EnabledBy;
    std::vector<Condition> ShownBy;
    std::vector<Action> OnChange;
    std::vector<Action> OnClick;
    std::vector<Action> OnEditingFinished;
    std::vector<Requirement> Requirements;

    bool IsDisabled = false;
    bool IsHidden = false;
    bool IsReadOnly = false;
    int Span = 1;
    int Width = 0;

    // Numbers and combo boxes
    std::optional<int> Decimals;
    std::optional<int> Digits;
    std::optional<Limits> Range;
    /// Takes its range and its reading from the parameter that it is bound to, and shows each value whole.
    bool FollowsRow = false;
    bool IsSingle = false;
    /// Whether typed text is read as a whole number, where it is not as the binding's type says.
    std::optional<bool> ReadsWhole;
    double Step = 1;
    Items Choices;

    // Radio buttons and the layout that gathers them
    bool ChoosesCode = false;
    std::optional<double> RadioCode;
    bool IsFallback = false;

    // Buttons and groups
    bool IsCheckable = false;
    bool IsDefault = false;
    bool IsTool = false;
    QString IconPath;
    QString Shortcut;

    // Tables and their columns
    QString CountName;
    ListBinding List;
    NewRowValue NewRow;
    std::optional<double> FirstRow;

    std::function<QWidget*()> Create;
};

} // namespace Ui
