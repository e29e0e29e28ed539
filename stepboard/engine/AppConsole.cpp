/*
 * Sends reports as lines to the text widget, to a message box when there is a GUI but no widget,
 * or to standard output, and copies them to the console file while one is open. Messages, errors
 * and warnings all meet in Write, which escapes stray control characters, passes the line on and
 * has it shown at once unless a batch is running. Progress goes out as signals, with a dialog
 * beside them if the caller asks for one. The Process slots lead what other threads report into
 * the same methods and signals.
 */
#include "engine/AppConsole.h"

#include "base/FileWriting.h"
#include "engine/VokApp.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// The progress dialog is touched only at multiples of this count.
constexpr int ProgressDialogStep = 1000;
constexpr const char* ConsoleSuffix = ".console";

} // namespace

AppConsole::AppConsole(const VokApp* application, QTextEdit* textWidget, const QString& consoleFile,
                       int level)
    : m_gui(application && application->GuiEnabled), m_title(application ? application->Title : QString()),
      m_level(level), m_view(textWidget)
{
    if (application)
        OpenConsoleFile(consoleFile);
}

void AppConsole::Message(const QString& text, const QColor& color) { Write({text, color}); }

void AppConsole::Error(const QString& text, bool show)
{
    WriteProblem({.Icon = PromptBox::Kind::Critical, .Title = "Error", .Text = " *** Error:   " + text},
                 show);
}

void AppConsole::Warning(const QString& text, bool show)
{
    WriteProblem({.Icon = PromptBox::Kind::Warning, .Title = "Warning", .Text = " ** Warning:   " + text},
                 show);
}

void AppConsole::Debug(const QString& text)
{
    if (ShowsDebug())
        Message("  * Debug:   " + text);
}

void AppConsole::LowLevel(const QString& text)
{
    if (ShowsLowLevel())
        Message("  * LowLevel:   " + text);
}

void AppConsole::ParameterErrorBox(const QString& step, const QString& message)
{
    ShowBox({.Text = step + " - Parameter error!", .InformativeText = message});
}

void AppConsole::WriteBatch(const std::function<void()>& write)
{
    // Lines still enter the view, the buffer of stdout and the console file as they come; only the
    // drawing or flushing waits for the end. A box opened meanwhile brings it forward, as ShowBox
    // shows the waiting lines first.
    m_inBatch = true;
    write();
    m_inBatch = false;
    ShowWrittenLines();
}

void AppConsole::Write(const ConsoleView::Line& given)
{
    // Whatever a caller left unescaped, no line can move the cursor of a terminal or the widget's lines.
    ConsoleView::Line line = given;
    line.Text = WithoutStrayControls(given.Text);
    if (m_view.Widget()) {
        m_view.Add(line);
    } else if (m_gui) {
        ShowBox({.Icon = PromptBox::Kind::Information, .Title = m_title, .Text = line.Text});
    } else {
        // File and project names, parameters and messages go out as they were written, whatever their script.
        const QByteArray bytes = line.Text.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    }
    if (!m_inBatch)
        ShowWrittenLines();
    if (m_file.isOpen())
        WriteToFile(line.Text);
}

void AppConsole::WriteProblem(const PromptBox& box, bool show)
{
    Write({.Text = box.Text, .Color = Qt::black, .IsProblem = true});
    // In a GUI program without a widget, Write has already shown the text in a box, so `show` must
    // not open a second one.
    if (show && m_view.Widget())
        ShowBox(box);
}

void AppConsole::ShowWrittenLines()
{
    if (m_view.Widget())
        m_view.Draw();
    else
        std::fflush(stdout);
}

void AppConsole::ShowBox(const PromptBox& box)
{
    ShowWrittenLines();
    Prompt().Show(nullptr, box);
}

void AppConsole::InitProgress(const QString& text, int total, bool dialog)
{
    m_progressDialog.reset();
    if (dialog) {
        const QString label = QString("%1...                                         ").arg(text);
        m_progressDialog = std::make_unique<QProgressDialog>(label, "Abort", 0, total);
        m_progressDialog->setWindowModality(Qt::WindowModal);
        m_progressDialog->setWindowTitle("Stepboard Data Progress Dialog");
    }
    emit initializeProgressBar(text, total);
}

bool AppConsole::UpdateProgress(int done)
{
    // Counts between the multiples pass the dialog by: 1000 and 2000 reach it, 1500 only emits the
    // signal. A cancel is therefore answered at a multiple, and only once, since the dialog is
    // dropped with it.
    if (m_progressDialog && done % ProgressDialogStep == 0) {
        m_progressDialog->setValue(done);
        if (m_progressDialog->wasCanceled()) {
            m_progressDialog.reset();
            return false;
        }
    }
    emit updateProgressBar(done);
    return true;
}

void AppConsole::ClearProgress()
{
    m_progressDialog.reset();
    emit clearProgressBar();
}

void AppConsole::OpenConsoleFile(const QString& path)
{
    if (path.isEmpty())
        return;
    // A QFile must be closed before it gets another name. As it is closed, the errors reported
    // below go to the view alone and do not come back to WriteToFile.
    m_file.close();
    m_file.setFileName(WithSuffix(path, ConsoleSuffix));
    // A pipe there would hold the job before it began.
    if (const QString odd = NotARegularFile(m_file.fileName()); !odd.isEmpty())
        Error("error opening file: " + odd, true);
    else if (!m_file.open(QIODevice::WriteOnly))
        Error("error opening file: " + Printable(m_file.fileName()), true);
}

void AppConsole::OpenJobConsoleFile(const QString& jobFile)
{
    m_file.close();
    // A console file that received no line is not left behind. Closing comes first, so that
    // buffered text counts in the size.
    if (m_file.exists() && m_file.size() == 0)
        m_file.remove();

    const QFileInfo job(jobFile);
    job.dir().mkdir("Consoles");
    const QString time = QDateTime::currentDateTime().toString("hh mm ss ddd MMMM d yyyy");
    OpenConsoleFile(job.dir().filePath("Consoles/" + job.completeBaseName() + '_' + time + ConsoleSuffix));
}

void AppConsole::WriteToFile(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    // Flushing after each line hands it to the system at once, so that the file still holds the
    // last lines if the program crashes.
    if (m_file.write(bytes) == bytes.size() && m_file.flush())
        return;
    // Closing clears the error text, so the reason is taken first. The file must be closed before
    // Error is called: its line goes through Write, which would otherwise try this file again and
    // fail without end.
    const QString reason = m_file.errorString();
    m_file.close();
    Error(QString("error writing file: %1 (%2)").arg(Printable(m_file.fileName()), reason));
}

void AppConsole::Flush() { m_file.close(); }

void AppConsole::ProcessThreadMsgMode(bool mode)
{
    // In overwrite mode ConsoleView::Add replaces the last line instead of appending one.
    if (m_view.Widget())
        m_view.Widget()->setOverwriteMode(mode);
}

void AppConsole::ProcessThreadMsg(const QString& message, int type, const QColor& color)
{
    if (type == PlainLine)
        Message(message, color);
    else if (type == DebugLine)
        Debug(message);
    else if (type == LowLevelLine)
        LowLevel(message);
    else
        ProcessThreadDlgMsg(message, type);
}

void AppConsole::ProcessThreadDlgMsg(const QString& message, int type)
{
    // Neither call sets `show`, and a type that is neither of these two is dropped silently.
    if (type == WarningLine)
        Warning(message);
    else if (type == ErrorLine)
        Error(message);
}

void AppConsole::ProcessThreadStepDlgMsg(const QString& step, const QString& message)
{
    ParameterErrorBox(step, message);
}

void AppConsole::ProcessInitProgressBar(const QString& text, int nTraces)
{
    // Progress from another thread is passed on as signals only; no dialog is made for it, so no
    // cancel is answered here.
    emit initializeProgressBar(text, nTraces);
}

void AppConsole::ProcessUpdateProgressBar(int trace) { emit updateProgressBar(trace); }

void AppConsole::ProcessClearProgressBar() { emit clearProgressBar(); }
