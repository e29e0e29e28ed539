/*
 * Builds the menus and the console and gives them object names. The names matter:
 * connectSlotsByName ties MenuRun and MenuAbout to the window's slots on_MenuRun_triggered and
 * on_MenuAbout_triggered, so a name changed on one side alone loses its connection.
 */
#include "jobrun/JobrunMainWindowUi.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextEdit>

namespace {

template <typename Object>
Object* Named(const char* name, Object* object)
{
    object->setObjectName(name);
    return object;
}

void AddMenus(QMainWindow* window)
{
    QMenuBar* const bar = Named("MenuBar", window->menuBar());

    QMenu* const file = Named("MenuFile", bar->addMenu("File"));
    Named("MenuRun", file->addAction("Run Job..."));
    file->addSeparator();
    // Connected directly, with no slot of its own; close leads to closeEvent, which stops the
    // jobs.
    Named("MenuQuit", file->addAction("Quit", window, &QWidget::close));

    QMenu* const help = Named("MenuHelp", bar->addMenu("Help"));
    Named("MenuAbout", help->addAction("About"));
}

} // namespace

void Ui::JobrunMainWindowUi::setupUi(QMainWindow* window)
{
    window->setObjectName("JobrunMainWindowUi");
    window->setWindowTitle("KAJ_Executor");
    window->resize(795, 1014);

    ExConsole = Named("ExConsole", new QTextEdit);
    ExConsole->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    ExConsole->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* frame = Named("ExFrame", new QWidget);
    auto* layout = Named("hboxLayout", new QHBoxLayout(frame));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ExConsole);
    window->setCentralWidget(frame);

    AddMenus(window);
    Named("StatusBar", window->statusBar());
    // Comes last, because it finds only the children that exist by now.
    QMetaObject::connectSlotsByName(window);
}
