/*
 * Drives a console on the GUI thread and a second one in front of it that worker threads may call,
 * and reads the result from the text widget, standard output, the console file and the boxes
 * shown. What a worker writes reaches the widget only when the GUI thread takes it up, so the
 * tests either run the event loop or make a call on the GUI thread before they look.
 */
#include "engine/AppConsole.h"
#include "engine/ThreadConsole.h"
#include "support/core/Files.h"
#include "support/core/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <gmock/gmock.h>

#include <thread>

namespace {

// The order of the members matters: `console` takes the address of `widget` and `jobConsole` that
// of `console`, so each is built after what it points to and destroyed before it.
class Consoles : public testing::Test
{
protected:
    QStringList Lines() const { return widget.toPlainText().split('\n'); }
    // The thread is joined at once, so the GUI thread is blocked while `work` runs. A console call
    // that waited for the GUI thread would hang the test here.
    static void OnAWorker(const std::function<void()>& work) { std::thread(work).join(); }

    ScriptedPrompts user;
    QTextEdit widget;
    AppConsole console{nullptr, &widget};
    ThreadConsole jobConsole{&console};
};

/// Counts the queued calls, and the events that `receiver` is sent.
class PostedCallCounter : public QObject
{
public:
    explicit PostedCallCounter(const QObject* receiver) : m_receiver(receiver) {}

    int Count = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The condition adds 1 at most, so a queued call to the receiver itself is not counted
        // twice. Returning false lets the event go on to its object.
        Count += event->type() == QEvent::MetaCall || watched == m_receiver;
        return false;
    }

private:
    const QObject* m_receiver;
};

QProgressDialog* OpenProgressDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QProgressDialog*>(window))
            return dialog;
    }
    return nullptr;
}

} // namespace

TEST_F(Consoles, LinesArePlainTextInTheirColourAndProblemsMayOpenABox)
{
    console.Message("<b>1 < 2</b>", Qt::red);
    console.Message("");
    console.Warning("odd");
    console.Error("bad", true);

    EXPECT_EQ(Lines(), QStringList({"<b>1 < 2</b>", "", " ** Warning:   odd", " *** Error:   bad"}));
    EXPECT_EQ(widget.document()->firstBlock().textFormats()[0].format.foreground().color(), Qt::red);
    EXPECT_EQ(widget.document()->lastBlock().textFormats()[0].format.foreground().color(), Qt::black);
    EXPECT_EQ(user.ShownText(), "Error\n *** Error:   bad\n");
}

TEST_F(Consoles, TheLevelFiltersAndAProgramWithoutAGuiPrints)
{
    // Level 1 prints neither kind, 2 adds the debug lines, 3 the low-level ones too, and 4 again
    // neither. The plain message is printed at each level, and its "%s" shows that the text is not
    // used as a format.
    for (const auto& [level, expected] :
         {std::pair{1, ""}, {2, "  * Debug:   d\n"}, {3, "  * Debug:   d\n  * LowLevel:   l\n"}, {4, ""}}) {
        AppConsole printer(nullptr, nullptr, {}, level);
        testing::internal::CaptureStdout();
        {
            // No event loop runs here, so the lines must have been printed by the time the
            // forwarder leaves its scope; the captured text is read right after it.
            ThreadConsole forwarder(&printer);
            OnAWorker([&] {
                forwarder.Message("100%s");
                forwarder.Debug("d");
                forwarder.LowLevel("l");
            });
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("100%s\n") + expected);
    }
}

// The program's own texts break their lines and indent with tabs; no other control character reaches a
// terminal, the widget or the console file.
TEST_F(Consoles, ALineKeepsItsBreaksAndTabsButNoOtherControlCharacter)
{
    AppConsole printer(nullptr, nullptr);
    testing::internal::CaptureStdout();
    printer.Message(QString("seconds.\n\tnext\rover") + QChar(0x1b) + "[2K");
    printer.Warning(QString("bell") + QChar(7));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "seconds.\n\tnext\\rover\\x1b[2K\n ** Warning:   bell\\x07\n");

    // Other scripts are printed in UTF-8, as written.
    testing::internal::CaptureStdout();
    printer.Message(QString::fromUtf8("Sør-missing.sgy \u0661\u0662 \u22125"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "S\xc3\xb8r-missing.sgy \xd9\xa1\xd9\xa2 \xe2\x88\x92"
                                                      "5\n");

    console.Error(QString("a") + QChar(0x2029) + "b");
    EXPECT_EQ(Lines(), QStringList({R"( *** Error:   a\u2029b)"}));
}

TEST_F(Consoles, AWorkerOpensNoBoxOrDialogButTheParameterErrorBox)
{
    const QSignalSpy started(&console, &AppConsole::initializeProgressBar);
    OnAWorker([&] {
        jobConsole.Error("bad", true);
        jobConsole.Warning("odd", true);
        jobConsole.InitProgress("Reading", 5, true);
        jobConsole.StepDlgMsg("Gain", "No window.");
    });
    // Nothing has run the event loop since the worker ended, yet this line is expected third: what
    // the worker left waiting must be shown before a line written on the GUI thread.
    jobConsole.Message("from the GUI thread");

    EXPECT_EQ(Lines(), QStringList({" *** Error:   bad", " ** Warning:   odd", "from the GUI thread"}));
    EXPECT_EQ(user.ShownText(), "\nGain - Parameter error!\nNo window.");
    EXPECT_EQ(started.value(0), QVariantList({"Reading", 5}));
    EXPECT_EQ(OpenProgressDialog(), nullptr);
}

TEST_F(Consoles, InOverwriteModeOnlyTheLastLineStays)
{
    console.Message("kept");
    console.Message("replaced");
    // The mode also covers the line that was last when it was switched on: "1" takes the place of
    // "replaced", then "2" and "3" follow in the same place.
    jobConsole.SetMsgMode(true);
    for (const char* text : {"1", "2", "3"})
        jobConsole.Message(text);
    EXPECT_EQ(Lines(), QStringList({"kept", "3"}));
}

TEST_F(Consoles, EveryWorkersLinesArriveInOrderThroughTheEventLoop)
{
    constexpr int LinesEach = 500;
    const auto write = [&](char worker) {
        for (int line = 0; line < LinesEach; ++line)
            jobConsole.Message(worker + QString::number(line));
    };
    const std::jthread first(write, 'a'), second(write, 'b');
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines().size() == 2 * LinesEach; }, 60'000));

    std::map<QChar, int> next;
    // The lines of the two workers may mix freely. Each worker's own numbers must count up from 0
    // without a gap, so "b0" may follow "a7", but only "a8" may be the next line of a.
    for (const QString& line : Lines())
        ASSERT_EQ(line.mid(1).toInt(), next[line[0]]++);
}

TEST_F(Consoles, AFloodTakesOneEventAndLeavesTheWarningsAndTheLastLines)
{
    widget.show();
    PostedCallCounter calls(&jobConsole);
    // The events that showing the widget has posted are handled before the filter is installed, so
    // that they are not counted with those of the flood.
    QApplication::processEvents();
    qApp->installEventFilter(&calls);
    OnAWorker([&] {
        jobConsole.Warning("early");
        for (int record = 1; record <= 100'000; ++record)
            jobConsole.Message(QString::number(record));
    });
    QApplication::sendPostedEvents();
    EXPECT_EQ(calls.Count, 1);

    jobConsole.Deliver();
    EXPECT_LE(Lines().size(), ConsoleView::MostLines);
    EXPECT_EQ(Lines().first(), " ** Warning:   early");
    EXPECT_EQ(Lines().last(), "100000");
    const QTextCursor last(widget.document()->lastBlock());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return widget.viewport()->rect().intersects(widget.cursorRect(last)); }));
}

TEST_F(Consoles, AbortIsSeenAtTheNextThousand)
{
    const QSignalSpy updates(&console, &AppConsole::updateProgressBar);
    console.InitProgress("Indexing", 5000, true);
    EXPECT_TRUE(console.UpdateProgress(1000));
    ASSERT_NE(OpenProgressDialog(), nullptr);
    EXPECT_EQ(OpenProgressDialog()->value(), 1000);

    OpenProgressDialog()->cancel();
    // 1999 is not a whole thousand, so the cancelled dialog is not noticed yet. At 2000 the job's
    // console still answers true, and only the console itself gives the false that ends the work.
    EXPECT_TRUE(console.UpdateProgress(1999));
    EXPECT_TRUE(jobConsole.UpdateProgress(2000));
    EXPECT_FALSE(console.UpdateProgress(2000));
    EXPECT_EQ(updates.size(), 3);
    EXPECT_EQ(OpenProgressDialog(), nullptr);
}

TEST_F(Consoles, TheConsoleFileHasEveryLineUntilItIsEnded)
{
    const ScratchFolder folder;
    console.OpenConsoleFile(folder.Path("unused.xml"));
    console.OpenJobConsoleFile(folder.Path("stack.xml"));
    // No line was written before the second file was opened, so the first one leaves nothing on
    // the disk.
    EXPECT_FALSE(QFile::exists(folder.Path("unused.console")));

    const QString file = "Consoles/" + QDir(folder.Path("Consoles")).entryList({"stack_*.console"}).value(0);
    console.Error("bad");
    // Names and texts of any script go into the file as they were written, in UTF-8.
    console.Message(QString::fromUtf8("Sør \u0661\u0662 \u22125"));
    const QByteArray written = " *** Error:   bad\nS\xc3\xb8r \xd9\xa1\xd9\xa2 \xe2\x88\x92"
                               "5\n";
    EXPECT_EQ(folder.Read(file), written);
    // The file already held both lines before this call. Flush ends it: the next message goes to
    // the widget but no longer to the file.
    console.Flush();
    console.Message("later");
    EXPECT_EQ(folder.Read(file), written);

    console.OpenConsoleFile(folder.Path("missing/a"));
    EXPECT_THAT(user.ShownText(),
                testing::HasSubstr("error opening file: " + folder.Path("missing/a.console").toStdString()));

    console.OpenConsoleFile(folder.Path("full"));
    const FullDisk full(2);
    console.Message("too long");
    EXPECT_TRUE(Lines().last().contains("error writing file"));
}
