/*
 * Runs the real Qt dialogs behind DesktopPrompts without a person at the screen. Each prompt
 * blocks until its dialog closes, so WhenOpen must be called first: it queues the code that will
 * answer the dialog once the prompt's own event loop runs.
 */
#include "widgets/DesktopPrompts.h"

#include "support/core/Files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

template <typename Dialog>
void WhenOpen(const std::function<void(Dialog&)>& use)
{
    // The callable is copied, because the reference may be gone when the timer fires. A dialog of
    // another type than expected makes the cast throw.
    QTimer::singleShot(0, [use] { use(dynamic_cast<Dialog&>(*QApplication::activeModalWidget())); });
}

} // namespace

TEST(DesktopPrompts, ABoxGivesTheButtonThatWasPressed)
{
    WhenOpen<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        EXPECT_EQ(box.text(), "Keep it?");
        EXPECT_EQ(box.standardButtons(), QMessageBox::Save | QMessageBox::Discard);
        box.button(QMessageBox::Discard)->click();
    });
    EXPECT_EQ(DesktopPrompts().Question(nullptr, "Card", "Keep it?", {Answer::Save, Answer::Discard}),
              Answer::Discard);
}

TEST(DesktopPrompts, AChooserGivesTheFileOrNothing)
{
    const ScratchFolder folder;
    const QString job = folder.Write("job.xml", "");
    const FileRequest request{.Start = job, .Filter = "file (*.xml)"};

    WhenOpen<QDialog>(&QDialog::accept);
    EXPECT_EQ(DesktopPrompts().ChooseFileToOpen(nullptr, request), job);
    WhenOpen<QDialog>(&QDialog::reject);
    EXPECT_EQ(DesktopPrompts().ChooseFileToOpen(nullptr, request), "");
}

TEST(DesktopPrompts, OtherThreadsAreDeclinedWithoutAWindow)
{
    DesktopPrompts prompts;
    std::thread([&] {
        // Widgets belong to the main thread, so a worker gets the declining answer at once, and
        // SetBusy leaves the cursor alone.
        EXPECT_EQ(prompts.Question(nullptr, "Card", "Overwrite it?"), Answer::No);
        EXPECT_EQ(prompts.ChooseFolder(nullptr, {}), "");
        prompts.SetBusy(true);
    }).join();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
