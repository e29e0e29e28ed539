/*
 * Builds a dialog around one text editor, whose contents can be typed or replaced by a file's. The
 * OK button accepts the dialog, after which the caller fetches the text with GetTextHeader().
 */
#include "tools/segy/EbcdicViewer.h"

#include "base/Prompts.h"
#include "project/KajProject.h"

#include <QFile>
#include <QTextEdit>
#include <QTextStream>

namespace Ui {
namespace {

Form EbcdicViewerUi()
{
    return Column{Custom<QTextEdit>("TextEditor"),
                  Buttons{Button("OK", "Save as Text Header").OnClick(&QDialog::accept),
                          Button("LoadText", "Load Text File").OnClick(&EbcdicViewer::on_LoadText_clicked),
                          Button("Help", "Help"), Button("Close", "Close")}};
}

} // namespace
} // namespace Ui

EbcdicViewer::EbcdicViewer(const KajProject* project, QWidget* parent)
    : FormDialog({"EbcdicViewerUi", "Text Header Viewer"}, Ui::EbcdicViewerUi(), parent), m_project(project)
{
    resize(641, 735);
}

QString EbcdicViewer::GetTextHeader() const { return Widget<QTextEdit>("TextEditor").toPlainText(); }

void EbcdicViewer::on_LoadText_clicked()
{
    const QString folder = m_project ? m_project->GetReportDirectory() : QString();
    QFile file(Prompt().ChooseFileToOpen(this, {"Select text file", folder, "All files (*.*)"}));
    // An empty path ends the load in silence; the editor keeps its text, as it does after each
    // warning below.
    if (file.fileName().isEmpty())
        return;

    const auto warn = [this](const QString& text) { Prompt().Warning(this, "Text Viewer", text); };
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return warn(QString("Cannot read text file %1:\n%2").arg(file.fileName(), file.errorString()));
    if (file.size() == 0)
        return warn("Selected file is empty!");

    // readLine() drops the line ending, so every line gets a line feed back, the last one too: a
    // file of "A" and "B" without a final line end loads as two ended lines.
    QString text;
    for (QTextStream lines(&file); !lines.atEnd();)
        text += lines.readLine() + '\n';
    Widget<QTextEdit>("TextEditor").setPlainText(text);
}
