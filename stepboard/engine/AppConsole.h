// The console of the GUI thread. It writes to the main window's text widget or, in a program without a
// GUI, to standard output. Other threads reach it through a ThreadConsole.
#pragma once

#include "base/Prompts.h"
#include "base/VokConsole.h"
#include "engine/ConsoleView.h"

#include <QFile>
#include <QObject>
#include <QProgressDialog>

#include <functional>
#include <memory>

class VokApp;

class AppConsole : public QObject, public VokConsole
{
    Q_OBJECT
    Q_INTERFACES(VokConsole)

public:
    enum Level { NormalLevel = 1, DebugLevel = 2, LowestLevel = 3 };
    enum LineType { PlainLine, WarningLine, ErrorLine, DebugLine, LowLevelLine };

    /// The application and the widget may be null; the console file needs an application.
    AppConsole(const VokApp* application, QTextEdit* textWidget, const QString& consoleFile = {},
               int level = NormalLevel);

    void Message(const QString& text, const QColor& color = Qt::black) override;
    void Error(const QString& text, bool show = false) override;
    void Warning(const QString& text, bool show = false) override;
    void Debug(const QString& text) override;
    void LowLevel(const QString& text) override;

    /// These two may be called from any thread.
    bool ShowsDebug() const override { return m_level == DebugLevel || m_level == LowestLevel; }
    bool ShowsLowLevel() const override { return m_level == LowestLevel; }

    void InitProgress(const QString& text, int total, bool dialog) override;
    bool UpdateProgress(int done) override;
    void ClearProgress() override;

    void ParameterErrorBox(const QString& step, const QString& message);

    /// The lines that `write` produces appear together, which is far faster than one by one.
    void WriteBatch(const std::function<void()>& write);

    /// From now on lines also go to the file of this name with the suffix ".console".
    void OpenConsoleFile(const QString& path);
    /// Starts a console file, named for the job and the time, in the folder "Consoles" beside the job.
    void OpenJobConsoleFile(const QString& jobFile);
    /// Ends the console file.
    void Flush();

signals:
    void initializeProgressBar(QString text, int nTraces);
    void updateProgressBar(int traces);
    void clearProgressBar();

public slots:
    void ProcessThreadMsgMode(bool mode);
    void ProcessThreadMsg(const QString& message, int type, const QColor& color);
    void ProcessThreadDlgMsg(const QString& message, int type);
    void ProcessThreadStepDlgMsg(const QString& step, const QString& message);
    void ProcessInitProgressBar(const QString& text, int nTraces);
    void ProcessUpdateProgressBar(int trace);
    void ProcessClearProgressBar();

private:
    void Write(const ConsoleView::Line& given);
    void WriteProblem(const PromptBox& box, bool show);
    void WriteToFile(const QString& text);
    void ShowWrittenLines();
    void ShowBox(const PromptBox& box);

    const bool m_gui;
    const QString m_title;
    const int m_level;
    ConsoleView m_view;
    bool m_inBatch = false;
    QFile m_file;
    std::unique_ptr<QProgressDialog> m_progressDialog;
};
