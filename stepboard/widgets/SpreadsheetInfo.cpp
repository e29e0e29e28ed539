/*
 * Builds a dialog that asks for the trace header keys by which a sheet is sorted, their values,
 * the velocity type and domain, and a number of rows. The starting keys are the card's own or,
 * when it has no primary key, a usual set for its type. The form and the dialog get them from the
 * same function, and SortKeys() puts the user's two choices back into that set. Controls that do
 * not apply are hidden, not left out.
 */
#include "widgets/SpreadsheetInfo.h"

#include "voklib/cards/KajCardData.h"

namespace {

using Key = TraceHeaderKey;

/// Enough to show a key value as it stands in a card file.
constexpr int KeyDigits = 15;

/// What is offered for a card that has no sort keys yet.
DataSortKeys UsualSortKeys(AuxiliaryType type)
{
    using enum AuxiliaryType;
    const auto isOneOf = [type](std::initializer_list<AuxiliaryType> kinds) {
        return std::ranges::count(kinds, type) > 0;
    };
    if (isOneOf({EarlyMute, FKMute, SurgicalMute, TailMute, FirstBreak, GainCorrection, GainCurve, Statics,
                 Polygon, Window}))
        return {Key::SourceLine, Key::SourceLocation, Key::Offset, Key::None, RecordFlag::OnSecondary};
    if (isOneOf({VelocityStackPanels, Eta, Gamma}))
        return {Key::CmpLine, Key::CmpLocation, Key::Offset, Key::None, RecordFlag::OnSecondary};
    if (type == LineDefinition)
        return {Key::CmpLine, Key::CmpLocation, Key::None, Key::None, RecordFlag::OnSecondary};
    return {};
}

DataSortKeys ProposedSortKeys(const KajCardData& card)
{
    const DataSortKeys& own = card.SortKeys();
    DataSortKeys proposed = UsualSortKeys(card.CardType());
    // The card's own keys win as soon as it has a primary one. They are also returned when there
    // is no usual set for its type, so that nothing is made up.
    if (own.Primary != Key::None || proposed.Primary == Key::None)
        return own;
    // A key that the card does not copy is not proposed. A polygon card without sort keys that
    // copies only its primary key, for example, is offered SourceLine, None, Offset and None.
    if (!card.CopiesPrimaryKey())
        proposed.Primary = Key::None;
    if (!card.CopiesSecondaryKey())
        proposed.Secondary = Key::None;
    return proposed;
}

} // namespace

namespace Ui {
namespace {

/// `level` is "Primary" or "Secondary". A key that is not in the list is added to it.
Form KeyRow(const QString& level, Items keys, Key key, const KajCardData& card, bool isUsed,
            double SeismicPick::*value)
{
    // The list is this row's own copy, so the addition does not reach the lists of the caller. It
    // lets SortKeys() give back a key that the fixed choices lack.
    if (std::ranges::count(keys.List, std::optional(Code(key).Number), &Items::Item::Value) == 0)
        keys.List.emplace_back(TraceHeaderShortNames().value(static_cast<int>(key)), key);

    const std::span<const SeismicPick> rows = card.CurrentRows();
    // The first of the current rows supplies the value. The test for rows comes before front(),
    // which must not be called on an empty span.
    const NumberBinding shown = isUsed && !rows.empty() ? Initially(rows.front().*value) : NumberBinding();
    const Form row =
        Row{Combo(level + "Key", level + " sort order", Initially(key), keys).LabelNamed(level + "Label"),
            Number(level + "Value", "", shown).Digits(KeyDigits)};
    // Hidden, because SortKeys() and the value getters look up both rows by name, whether the card
    // uses the key or not.
    return isUsed ? row : row.Hidden();
}

Form VelocityChoice(FunctionKind kind)
{
    // The last argument of a radio button is the code that its group takes on, so the codes need
    // not follow the order on the screen: RMS comes first and has 2.
    return Row{
        RadioGroup{
            "Output velocity type", Initially(kind.VelocityType),
            Radio("RMSVels", "RMS (Stacking) velocity", 2),
            Radio("IntervalVels", "Interval velocity", 0)
                .Tip("Select if you want to use an interval velocity."),
            Radio("AverageVels", "Average velocity", 1).Tip("Select if you want to use an average velocity.")}
            .Named("OutputVelocityTypeBox")
            .Tip("Specify the output velocities."),
        RadioGroup{"Output vertical domain", Initially(kind.InDepth),
                   Radio("TimeDomain", "Two-way time", false), Radio("DepthDomain", "Depth", true)}
            .Named("OutputVerticalTypeBox")};
}

} // namespace

Form SpreadsheetInfoUi(const KajCardData& card, SpreadsheetInfo::Mode mode, FunctionKind kind)
{
    const Items primaryKeys = {{"None", Key::None},
                               {"CMP line", Key::CmpLine},
                               {"Source line", Key::SourceLine},
                               {"Receiver line", Key::ReceiverLine},
                               {"Offset", Key::Offset}};
    const Items secondaryKeys = {{"None", Key::None},
                                 {"CMP location", Key::CmpLocation},
                                 {"Source location", Key::SourceLocation},
                                 {"Receiver location", Key::ReceiverLocation}};
    const DataSortKeys keys = ProposedSortKeys(card);
    const Form rows = Number("Rows", "Number of rows to add to spreadsheet").LabelNamed("NumberOfRowsText");
    const Form velocity = VelocityChoice(kind);
    return Column{
        Grid{Row{Gap(), Heading("Trace header").Named("PrimaryLabel_3"),
                 Heading("Value").Named("PrimaryLabel_2")},
             KeyRow("Primary", primaryKeys, keys.Primary, card, card.CopiesPrimaryKey(), &SeismicPick::Key1),
             KeyRow("Secondary", secondaryKeys, keys.Secondary, card, card.CopiesSecondaryKey(),
                    &SeismicPick::Key2)},
        mode == SpreadsheetInfo::Mode::AddSheet ? rows : rows.Hidden(),
        card.CardType() == AuxiliaryType::Velocity ? velocity : velocity.Hidden()};
}

} // namespace Ui

// The base class, and with it the form, is built before m_proposedKeys. The form therefore cannot
// use that member and works the keys out for itself.
SpreadsheetInfo::SpreadsheetInfo(const KajCardData& card, Mode mode, FunctionKind kind, QWidget* parent)
    : FormDialog(
          {.Name = "SpreadsheetInfoUi", .Title = "Spreadsheet Information", .Help = "spreadsheetinfo.html"},
          Ui::SpreadsheetInfoUi(card, mode, kind), parent),
      m_proposedKeys(ProposedSortKeys(card))
{}

DataSortKeys SpreadsheetInfo::SortKeys() const
{
    // Starts from the proposed set because the third and fourth keys and the record flag have no
    // control. An accepted proposal for a gain curve thus keeps Offset as its third key.
    DataSortKeys keys = m_proposedKeys;
    keys.Primary = Value<Key>("PrimaryKey");
    keys.Secondary = Value<Key>("SecondaryKey");
    return keys;
}
