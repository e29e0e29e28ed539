#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "steps/seismicfile/SbSelectTraces.h"
#include "steps/seismicfile/SortLevel.h"
#include "voklib/cards/EditCard.h"

#include <QFile>

class SbSelectTracesDlg : public StepDialog
{
public:
    explicit SbSelectTracesDlg(SbSelectTraces& step);

    void on_Load_clicked();
    void on_AddRow_clicked() { SetValue("Table", RowCount() + 1); }
    void on_DeleteRow_clicked() { SetValue("Table", RowCount() - 1); }

private:
    int RowCount() const { return Value<int>("Table"); }
    std::optional<std::vector<SeismicPick>> ReadSelectFile(const QString& path) const;

    SbSelectTraces& m_step;
};

namespace Ui {

Form SbSelectTracesUi(SbSelectTraces& step)
{
    // Rows that the table cannot show are kept, as long as their number stays as it is.
    const auto rowButton = [&step](Words name, Words text, const Action& action) {
        const Form button = Button(name, text).OnClick(action);
        return step.NumberOfRows > Table::MostRows ? button.Disabled() : button;
    };
    return Column{
        Table{"Table", HeaderRangeColumns(step)}.CountedIn(step.NumberOfRows),
        Buttons{rowButton("Load", "Import", &SbSelectTracesDlg::on_Load_clicked), Button("Save", "Export"),
                rowButton("AddRow", "Add Row", &SbSelectTracesDlg::on_AddRow_clicked),
                rowButton("DeleteRow", "Delete Row", &SbSelectTracesDlg::on_DeleteRow_clicked), Stretch(),
                Button("Ok", "OK"), Button("Help", "Help"), Button("Cancel", "Cancel")},
    };
}

} // namespace Ui

SbSelectTracesDlg::SbSelectTracesDlg(SbSelectTraces& step)
    : StepDialog(step, Ui::SbSelectTracesUi(step)), m_step(step)
{}

// One row for each trace of the file. A last row that was never filled in makes room.
void SbSelectTracesDlg::on_Load_clicked()
{
    enum { PrimaryStartColumn = 1 };
    const QString path = Prompt().ChooseFileToOpen(
        this, {.Caption = "Select trace select file name",
               .Start = m_step.Project() ? m_step.Project()->GetAuxiliaryDirectory() : QString(),
               .Filter = "Trace select files (*.*)"});
    const auto traces = path.isEmpty() ? std::nullopt : ReadSelectFile(path);
    if (!traces)
        return;

    int row = RowCount();
    if (row > 0 && Cell("Table", row - 1, PrimaryStartColumn) == 0)
        --row;
    if (row + std::ssize(*traces) > Ui::Table::MostRows) {
        Refuse(QString("%1 lists %2 traces, but the table holds only %3 rows.")
                   .arg(path, QString::number(traces->size()), QString::number(Ui::Table::MostRows)));
        return;
    }

    SetValue("Table", row);
    SetValue("Table", row + static_cast<int>(traces->size()));
    for (const SeismicPick& trace : *traces) {
        const int cells[] = {KeyCode(TraceHeaderKey::FieldFile), trace.FieldFile, trace.FieldFile,
                             KeyCode(TraceHeaderKey::Channel),   trace.Channel,   trace.Channel};
        for (int column = 0; const int value : cells)
            SetCell("Table", row, column++, value);
        ++row;
    }
}

std::optional<std::vector<SeismicPick>> SbSelectTracesDlg::ReadSelectFile(const QString& path) const
{
    if (QFile file(path); !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString text = file.exists() ? "cannot read trace select file %1: %2"
                                           : "%1 does not exist at the specified location: %2";
        m_step.Console()->Error(text.arg(path, file.errorString()), true);
        return std::nullopt;
    }
    TraceSelectCard card(m_step.Console(), path);
    return card.Load(CardAccess::Edit) ? std::optional(card.GetPicks()) : std::nullopt;
}

void SbSelectTraces::EditParameters() { SbSelectTracesDlg(*this).exec(); }
