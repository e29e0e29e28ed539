/*
 * Opens the help window from a form's Help button, moves through the pages with the window's own
 * buttons and checks that closing destroys it. The pages lie in a Docs folder below the working
 * directory, which the test changes while it runs.
 */
#include "widgets/OnlineDocumentation.h"

#include "support/core/Files.h"
#include "support/widgets/Driver.h"
#include "widgets/form/FormDialog.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBrowser>

#include <gtest/gtest.h>

TEST(OnlineDocumentation, OpensFromAHelpButtonAtTheAnchorAndMovesAbout)
{
    const ScratchFolder root;
    root.Write("Docs/Steps.html", "<html><head><title>Steps</title></head><body>" +
                                      QByteArray("<p>text</p>").repeated(200) + "<a name='Last'>Last</a>");
    root.Write("Docs/Other.html", "<html><head><title>Other</title></head><body>other");
    // The capture saves the old folder before the next line changes it. Being declared after root,
    // the guard runs before root is destroyed.
    const auto back = qScopeGuard([folder = QDir::currentPath()] { QDir::setCurrent(folder); });
    QDir::setCurrent(root.Path());

    FormDialog dialog({.Help = "Steps.html#Last"}, Ui::Form());
    Driver(dialog).Click("Help");
    QPointer<OnlineDocumentation> help;
    for (QWidget* const window : QApplication::topLevelWidgets())
        help = help ? help.data() : qobject_cast<OnlineDocumentation*>(window);
    ASSERT_TRUE(help);
    // Lets pending layout and scrolling finish before the scroll bar is read.
    QApplication::processEvents();

    const Driver user(*help);
    auto* const view = help->findChild<QTextBrowser*>();
    EXPECT_EQ(help->windowTitle(), "Online Documentation: Steps");
    EXPECT_GT(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum() / 2);
    user.Click("Up");
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);

    view->setSource(QUrl("Other.html"));
    for (const auto& [button, title] :
         {std::pair{"Previous", "Steps"}, {"Next", "Other"}, {"Home", "Steps"}}) {
        user.Click(button);
        EXPECT_EQ(help->windowTitle(), QString("Online Documentation: ") + title);
    }

    user.Click("Close");
    // Deferred deletions wait for an event loop and none is running here, so they are sent by
    // hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(help);
}
