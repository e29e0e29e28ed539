// The base of the card steps. Such a step names a card file, keeps the columns with which it is read, makes
// cards for the processing steps linked to it, and holds one of its own for its editor.
#pragma once

#include "base/Once.h"
#include "engine/SbAuxiliary.h"
#include "steps/auxiliary/CardStepKind.h"
#include "steps/kit/CardSource.h"

#include <memory>

class CardStep : public SbAuxiliary, public CardSource
{
public:
    /// As the flow holds it. Its FormatType is the step's.
    CardColumnLayout ColumnLayout;

    const CardStepKind& Kind() const { return m_kind; }
    /// The folder from which a relative file name counts; empty without a project.
    QString Folder() const;

    /// For a job, with a layout of its own.
    std::unique_ptr<KajCardData> MakeCard() const override;
    QString FlowColumnsText() const override;

    // The editor's card.

    /// Creates a missing file, and otherwise only reads. Without a file name nothing changes.
    bool LoadCard() override;
    /// Null unless the last load succeeded. Every load makes a new one.
    KajCardData* ItsCard() const { return m_card.get(); }
    void DropCard() { m_card.reset(); }
    /// Writes it to its own file, with a backup, or to another, which becomes the step's. The step's format
    /// and the file's description then say what was written. Failures are reported.
    bool SaveCard(const QString& fileName);
    /// Also takes the format's numbers of comment and sort-key lines.
    void SetFormatType(int formatType);

    void EditParameters() override;
    QString GetFileName() const override { return AbsolutePath(m_kind.Folder, FileName); }
    bool CheckFiles() const override;
    bool CanConnect(const KajStep& other) const override;

    QString GetFileTitle() const override { return m_kind.FileGroupTitle; }
    QString GetFileNameLabel() const override { return m_kind.FileNameLabel; }
    QString GetCardName() const override { return m_kind.FileDescription; }
    QStringList GetFileFormats() const override;
    QString GetHorizontalLabel() const override { return m_kind.HorizontalLabel; }
    bool VerticalAxisDown() const override { return m_kind.VerticalAxisDown; }

protected:
    explicit CardStep(const CardStepKind& kind);

    void Describe(ParameterTable& table) override;
    /// For a card that the step reads in a way of its own.
    void AdoptCard(std::unique_ptr<KajCardData> card) { m_card = std::move(card); }

    /// The whole of EditParameters, for a step with an editor of its own.
    template <class Editor, class... Arguments>
    void RunEditor(const Arguments&... arguments)
    {
        Editor editor(*this, arguments...);
        editor.Open();
        editor.exec();
        LabelAfterFile();
    }

private:
    CardColumnLayout DefaultLayout(int formatType) const;
    /// Whether a card of this kind is read with the columns that the flow holds, in a job or the editor.
    bool ReadsFlowColumns() const;
    /// False, with the console told, where the flow's format, or the columns that a job reads, give no
    /// field; warns of a negative width, once.
    bool TakesLayout() const;
    std::unique_ptr<KajCardData> MakeCardWith(const CardColumnLayout& layout) const;
    void WarnOfUnusedColumns(CardColumnLayout used) const;
    bool OpenOrCreateFile() const;

    const CardStepKind& m_kind;
    std::unique_ptr<KajCardData> m_card;
    Once m_columnWarning;
    Once m_widthWarning;
};

/// Gives a kind the type that a registry wants. `Base` is CardStep or a class derived from it.
template <const CardStepKind& StepKind, class Base = CardStep>
class CardStepOf : public Base
{
public:
    static constexpr const StepInfo& Info = StepKind.Info;

    CardStepOf() : Base(StepKind) {}
};
