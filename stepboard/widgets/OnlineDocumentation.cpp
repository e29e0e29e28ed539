/*
 * Shows a help page in a text browser with a row of navigation buttons. ShowPage opens a new
 * window on each call and looks for the pages in the Docs folder under the current working
 * directory.
 */
#include "widgets/OnlineDocumentation.h"

#include <QBoxLayout>
#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>

namespace {

constexpr QSize WindowSize(780, 720);

} // namespace

void OnlineDocumentation::ShowPage(const QString& page)
{
    auto* const window = new OnlineDocumentation(QDir::current().absolutePath() + "/Docs", page);
    window->resize(WindowSize);
    window->show();
}

OnlineDocumentation::OnlineDocumentation(const QString& docsFolder, const QString& page, QWidget* parent,
                                         bool keepOnClose)
    : QWidget(parent), m_view(new QTextBrowser)
{
    // Unless keepOnClose is set, closing destroys the window, so a pointer to it must not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose, !keepOnClose);
    // Help is opened from modal dialogs, which would otherwise keep the mouse and the keys from it.
    setAttribute(Qt::WA_GroupLeader);

    auto* const buttons = new QHBoxLayout;
    const auto addButton = [&](const char* name, const QString& text, auto action) {
        auto* const button = new QPushButton(text);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    addButton("Home", tr("Main menu"), [this] { m_view->home(); });
    buttons->addStretch();
    addButton("Previous", tr("Previous page"), [this] { m_view->backward(); });
    // Scrolls to the top of the current page; it does not leave the page.
    addButton("Up", tr("Up"), [this] { m_view->verticalScrollBar()->setValue(0); });
    addButton("Next", tr("Next page"), [this] { m_view->forward(); });
    buttons->addStretch();
    addButton("Close", tr("Close"), [this] { close(); });

    auto* const layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_view);

    // Connected before the first setSource, so that the opening page sets the window title too.
    connect(m_view, &QTextBrowser::sourceChanged, this, &OnlineDocumentation::updateWindowTitle);
    // Must precede setSource, which resolves the relative page name against these paths.
    m_view->setSearchPaths({docsFolder, ":/images"});
    m_view->setSource(QUrl(page, QUrl::TolerantMode));
}

void OnlineDocumentation::updateWindowTitle()
{
    setWindowTitle(tr("Online Documentation: %1").arg(m_view->documentTitle()));
}
