/*
 * Holds what the card steps share: the parameters kept in the flow, the choice of the column
 * layout for a card file, and the loading and saving of the card. A CardStepKind supplies the
 * differences between them; its Columns value decides whether the flow's column numbers are kept,
 * used or replaced by the format's defaults. MakeCard checks the parameters and hands a new card
 * to its caller. The editor instead works through LoadCard and SaveCard on m_card, which the step
 * owns.
 */
#include "steps/auxiliary/CardStep.h"

#include "base/FileWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using FlowColumns = CardStepKind::FlowColumns;

namespace {

QString MeaningOf(const QString& key, const QStringList& formats)
{
    // The number of choices so far becomes each format's number, so formats A and B read "file
    // format: 0 A, 1 B".
    if (key.endsWith("FormatType")) {
        QStringList choices;
        for (const QString& format : formats)
            choices << QString("%1 %2").arg(choices.size()).arg(format);
        return "file format: " + choices.join(", ");
    }
    if (key.startsWith("NumberOf")) {
        return key.contains("Comment") ? "lines of text at the head of the file"
               : key.contains("SortKey")
                   ? "lines that name the sort keys"
                   : "horizons in the file, kept with the flow; it has no effect on how the file is read";
    }
    return key.endsWith("Width") ? "width of the field, characters" : "first column of the field, from 1";
}

} // namespace

CardStep::CardStep(const CardStepKind& kind) : SbAuxiliary(kind.Info), m_kind(kind)
{
    ColumnLayout = DefaultLayout(kind.FormatType);
}

CardColumnLayout CardStep::DefaultLayout(int formatType) const
{
    return m_kind.DefaultLayout ? m_kind.DefaultLayout(formatType) : CardColumnLayout();
}

void CardStep::Describe(ParameterTable& table)
{
    table.AddPath("FileName", FileName, m_kind.Folder, "the card file");
    // For a kind whose label may be empty, SetLabel has the last word: the label is the bare file
    // name, and empty when no file is named.
    table.AfterReading([this] {
        LabelAfterFile();
        if (m_kind.LabelMayBeEmpty)
            SetLabel(QFileInfo(FileName).fileName());
    });
    if (m_kind.Columns == FlowColumns::NotKept)
        return;

    // A field lies in a line's columns, counted from 1, and holds at least one of them; a negative width
    // is the rest of the line. The columns are held to that where a job reads them; the format is read
    // whether or not they are.
    const bool columnsRead = m_kind.Columns == FlowColumns::Used;
    const QString unread =
        columnsRead ? QString() : "but a job reads the card with its format's standard columns";
    // FlowNumbers gives pointers to the numbers inside the layout, so these entries stand for
    // ColumnLayout itself. The const methods further down call it on a copy.
    for (const auto& [key, number] : ColumnLayout.FlowNumbers()) {
        ParameterTable::Entry& entry = table.Add(key, *number, MeaningOf(key, GetFileFormats()));
        if (m_kind.CoordinateColumnsAreReals && (key.startsWith("Easting") || key.startsWith("Northing")))
            entry.As(ParameterType::Double);
        if (key.endsWith("FormatType"))
            entry.OneOf({0, 1, 2});
        else if (key.endsWith("_Start_Column"))
            entry.Count().AtLeast(1).CheckedIf(columnsRead, unread);
        else if (key.endsWith("_Column_Width"))
            entry.Count().NotZero().CheckedIf(columnsRead, unread);
        else if (key == "NumberOfCommentLines" || key == "NumberOfSortKeyLines")
            entry.Count().AtLeast(0).CheckedIf(columnsRead, unread);
    }
}

// EditorOnly is where editor and job part: LoadCard then takes the flow's numbers, while MakeCard
// takes the format's defaults.
bool CardStep::ReadsFlowColumns() const
{
    return m_kind.Columns == FlowColumns::Used || m_kind.Columns == FlowColumns::EditorOnly;
}

bool CardStep::TakesLayout() const
{
    // The message adds its own full stop, so one at the end of the objection is cut off first to
    // avoid two.
    if (const QString objection = Parameters().Objection(nullptr); !objection.isEmpty())
        return Console()->Fail(
            QString("%1: %2.  Correct and resubmit.")
                .arg(GetName(), objection.endsWith('.') ? objection.chopped(1) : objection),
            true);
    QStringList toLineEnd;
    CardColumnLayout held = ColumnLayout;
    for (const auto& [key, number] : held.FlowNumbers()) {
        if (key.endsWith("_Column_Width") && *number < 0)
            toLineEnd << QString("%1 %2").arg(key).arg(*number);
    }
    // Negative widths are valid and only reported, and only for kinds whose flow columns are used.
    // First() is asked last, when there is something to report.
    if (m_kind.Columns == FlowColumns::Used && !toLineEnd.isEmpty() && m_widthWarning.First())
        Console()->Warning(QString("%1: %2 %3 read as the rest of the line.")
                               .arg(GetName(), toLineEnd.join(", "), toLineEnd.size() == 1 ? "is" : "are"));
    return true;
}

QStringList CardStep::GetFileFormats() const
{
    QStringList names;
    for (const char* name : m_kind.FormatNames) {
        if (name)
            names << name;
    }
    return names;
}

QString CardStep::Folder() const { return Project() ? Project()->GetDirectory(m_kind.Folder) : QString(); }

// Only the format and the two line counts change; the column numbers of the fields stay as they
// were. A flow can therefore hold columns that do not belong to its format, which
// WarnOfUnusedColumns allows for.
void CardStep::SetFormatType(int formatType)
{
    const CardColumnLayout defaults = DefaultLayout(formatType);
    ColumnLayout.FormatType = formatType;
    ColumnLayout.CommentLines = defaults.CommentLines;
    ColumnLayout.SortKeyLines = defaults.SortKeyLines;
}

std::unique_ptr<KajCardData> CardStep::MakeCardWith(const CardColumnLayout& layout) const
{
    // A default layout without fields marks an unknown format type. A kind without a DefaultLayout
    // function has no such list to check against, so any format type goes on to Make.
    if (m_kind.DefaultLayout && DefaultLayout(layout.FormatType).Fields.empty()) {
        Console()->Error(QString("%1: there is no format type %2.").arg(GetName()).arg(layout.FormatType),
                         true);
        return nullptr;
    }
    return m_kind.Make(Console(), GetFileName(), layout);
}

// The caller owns the card, on which Load has not been called here. Null means that the parameters
// or the format type were refused, and the console has been told why.
std::unique_ptr<KajCardData> CardStep::MakeCard() const
{
    if (!TakesLayout())
        return nullptr;
    if (m_kind.Columns == FlowColumns::Used)
        return MakeCardWith(ColumnLayout);
    const CardColumnLayout defaults = DefaultLayout(ColumnLayout.FormatType);
    WarnOfUnusedColumns(defaults);
    return MakeCardWith(defaults);
}

QString CardStep::FlowColumnsText() const
{
    if (m_kind.Columns != FlowColumns::Used)
        return {};
    CardColumnLayout held = ColumnLayout;
    CardColumnLayout defaults = DefaultLayout(ColumnLayout.FormatType);
    const auto heldNumbers = held.FlowNumbers();
    const auto defaultNumbers = defaults.FlowNumbers();
    QStringList rows;
    // Numbers are paired by position, up to the end of the shorter list. A number held as 12 where
    // the default is 10 is listed as its key followed by "12 (10 by default)".
    for (size_t i = 0; i < std::min(heldNumbers.size(), defaultNumbers.size()); ++i) {
        if (*heldNumbers[i].Number != *defaultNumbers[i].Number)
            rows << QString("%1 %2 (%3 by default)")
                        .arg(heldNumbers[i].Key)
                        .arg(*heldNumbers[i].Number)
                        .arg(*defaultNumbers[i].Number);
    }
    return rows.join(", ");
}

void CardStep::WarnOfUnusedColumns(CardColumnLayout used) const
{
    // A flow keeps a new step's numbers when only its format is changed; nobody chose those.
    CardColumnLayout held = ColumnLayout;
    CardColumnLayout initial = DefaultLayout(m_kind.FormatType);
    const auto heldNumbers = held.FlowNumbers();
    const auto usedNumbers = used.FlowNumbers();
    const auto initialNumbers = initial.FlowNumbers();

    QStringList unused;
    for (size_t i = 0; i < std::min(heldNumbers.size(), usedNumbers.size()); ++i) {
        const int number = *heldNumbers[i].Number;
        // If a new step starts with 10 and the format in use has 15, a held 10 or 15 is passed
        // over and a held 12 is reported.
        if (number != *usedNumbers[i].Number && number != *initialNumbers[i].Number)
            unused << heldNumbers[i].Key;
    }
    if (!unused.isEmpty() && m_columnWarning.First()) {
        Console()->Warning(QString("%1 is read with the standard columns.  The flow's %2 will not be used.")
                               .arg(Printable(GetFileName()), unused.join(", ")));
    }
}

bool CardStep::OpenOrCreateFile() const
{
    QFile file(GetFileName());
    // An existing file is opened for reading only, so its content stays; a missing one is created
    // empty. NewOnly fails if the file has appeared since the test, rather than emptying it. The
    // file closes again on return.
    if (file.open(file.exists() ? QIODevice::ReadOnly : QIODevice::NewOnly))
        return true;
    const QString kind = m_kind.NameInErrors ? m_kind.NameInErrors : m_kind.FileDescription;
    return Console()->Fail(
        QString("cannot read %1 file %2: %3").arg(kind, Printable(file.fileName()), file.errorString()),
        true);
}

bool CardStep::LoadCard()
{
    // A kind without a message for this case returns false silently. The card held so far stays in
    // place here, which is why the editor drops it before it loads.
    if (GetFileName().isEmpty())
        return m_kind.NoFileNameError && Console()->Fail(m_kind.NoFileNameError, true);
    // From here on a failure leaves the step without a card, never with that of the former file.
    m_card.reset();
    if (!OpenOrCreateFile())
        return false;

    const CardColumnLayout layout =
        ReadsFlowColumns() ? ColumnLayout : DefaultLayout(ColumnLayout.FormatType);
    std::unique_ptr<KajCardData> card = MakeCardWith(layout);
    // The flow takes over the standard columns as soon as the card object exists, even if loading
    // it then fails.
    if (card && m_kind.Columns == FlowColumns::Replaced)
        ColumnLayout = layout;
    if (card && card->Load(CardAccess::Edit))
        m_card = std::move(card);
    return m_card != nullptr;
}

bool CardStep::SaveCard(const QString& fileName)
{
    // A card must be loaded, as m_card is used without a test. Saving to the card's own file goes
    // through SaveWithBackup, any other name through SaveAs.
    const bool ownFile = IsSameFile(fileName, m_card->FileName());
    if (!(ownFile ? m_card->SaveWithBackup() : m_card->SaveAs(fileName)))
        return false;
    // Another file gets its format description in any case, the card's own file only where one
    // exists already: saving a.txt in place renews a.txt.fmt but does not create it.
    if (m_kind.WriteFormat && (!ownFile || QFileInfo::exists(fileName + ".fmt"))) {
        if (const QString error = m_kind.WriteFormat(*m_card, fileName); !error.isEmpty())
            return Console()->Fail(error, true);
    }

    // The step and the card move to the new name only after both writes have succeeded; on a
    // failure they keep the former one.
    if (!ownFile) {
        FileName = fileName;
        m_card->SetFileName(fileName);
    }
    if (m_kind.Columns != FlowColumns::NotKept)
        SetFormatType(0); // Whatever was read, it is a card file that is written.
    return true;
}

bool CardStep::CheckFiles() const
{
    const QFileInfo file(GetFileName());
    switch (m_kind.Check) {
    // A step with an input needs only the folder, as its file may still have to be written; one
    // with an output needs the file itself. With both links both must exist, and with neither the
    // check passes.
    case CardStepKind::FileCheck::ByLinks:
        return (!HasPrimaryInput() || file.dir().exists()) && (!HasPrimaryOutput() || file.exists());
    case CardStepKind::FileCheck::Exists: return file.exists();
    default: return true;
    }
}

bool CardStep::CanConnect(const KajStep& other) const
{
    const bool linked = std::ranges::count(GetInputSteps(), &other) > 0;
    // A step already linked as an input is refused, and so is type code 0, even if Writers lists
    // it.
    if (linked || other.GetTypeCode() == 0 || std::ranges::count(m_kind.Writers, other.GetTypeCode()) == 0)
        return false;
    InputOnly = true;
    return true;
}
