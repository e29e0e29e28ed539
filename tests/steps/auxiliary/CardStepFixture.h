// A card step in a project of its own, and a user who works its editor.
#pragma once

#include "engine/StepFactory.h"
#include "steps/auxiliary/AuxiliarySteps.h"
#include "steps/auxiliary/CardStep.h"
#include "support/core/RecordingConsole.h"
#include "support/core/ScriptedPrompts.h"
#include "support/project/TemporaryProject.h"
#include "support/widgets/Driver.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

#include <gmock/gmock.h>
#include <sys/inotify.h>

#include <unistd.h>

/// Whether `action` opens the file for writing. Permissions stop nothing for the superuser, so this asks the
/// system how the file was opened.
inline bool OpensForWriting(const QString& path, const std::function<void()>& action)
{
    const int watcher = inotify_init1(IN_NONBLOCK);
    EXPECT_GE(inotify_add_watch(watcher, qPrintable(path), IN_CLOSE_WRITE), 0);
    action();
    std::array<char, 1024> events;
    const bool written = read(watcher, events.data(), events.size()) > 0;
    close(watcher);
    return written;
}

class CardStepFixture : public testing::Test
{
protected:
    using Action = std::function<void(const Driver&)>;

    /// A step with no file.
    CardStep& MakeStep(int code, const StepParameterList& parameters = {})
    {
        StepRegistry registry;
        RegisterAuxiliarySteps(registry);
        m_step = StepFactory(&console, registry).CreateFromNode({.Name = "Card", .ID = code});
        m_step->SetProject(project.Get());
        m_step->SetParameters(parameters);
        return Step();
    }

    /// A step on the file "card" in its own folder.
    CardStep& MakeStepOn(int code, const QByteArray& contents, const StepParameterList& parameters = {})
    {
        MakeStep(code, parameters).SetParameters({{"FileName", "card"}});
        WriteFileBytes(Path(), contents);
        return Step();
    }

    CardStep& Step() const { return dynamic_cast<CardStep&>(*m_step); }
    QString Path(const QString& name = "card") const { return Step().Folder() + '/' + name; }
    std::string FileText(const QString& name = "card") const
    {
        return ReadFileBytes(Path(name)).toStdString();
    }

    void Edit(const Action& act)
    {
        EXPECT_TRUE(InModalDialog([this] { Step().EditParameters(); }, act));
    }

    /// Clicks a button that opens a dialog, and works that.
    static void Through(const Driver& editor, const QString& button, const Action& act)
    {
        EXPECT_TRUE(InModalDialog([&] { editor.Click(button); }, act)) << button;
    }

    /// Clicks a button that raises the save prompt, and gives one of "Save", "SaveAs" and "Cancel".
    static void AnswerPrompt(const Driver& editor, const QString& button, const QString& answer)
    {
        Through(editor, button, [&](const Driver& prompt) { prompt.Click(answer); });
    }

    static QTableView& TableOf(const Driver& editor) { return *editor.Window().findChild<QTableView*>(); }

    static void ClickCell(const Driver& editor, int row, int column, Qt::KeyboardModifiers keys = {})
    {
        QTableView& table = TableOf(editor);
        const QModelIndex cell = table.model()->index(row, column);
        table.scrollTo(cell);
        QTest::mouseClick(table.viewport(), Qt::LeftButton, keys, table.visualRect(cell).center());
    }

    /// Leaves the cell's editor open, as does a user who goes straight on to a button.
    static void TypeInCell(const Driver& editor, int row, int column, const QString& text)
    {
        ClickCell(editor, row, column);
        QTableView& table = TableOf(editor);
        QTest::keyClicks(&table, text.left(1));
        QWidget* const field = table.indexWidget(table.currentIndex());
        ASSERT_TRUE(field);
        QTest::keyClicks(field, text.mid(1));
    }

    static QStringList ColumnTexts(const Driver& editor, int column)
    {
        const QAbstractItemModel& model = *TableOf(editor).model();
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, column).data(Qt::EditRole).toString();
        return texts;
    }

    TemporaryProject project;
    RecordingConsole console;
    ScriptedPrompts prompts;

private:
    std::unique_ptr<KajStep> m_step;
};
