// The help browser: a window of its own on one page of the "Docs" folder.
#pragma once

#include <QWidget>

class QTextBrowser;

class OnlineDocumentation : public QWidget
{
    Q_OBJECT

public:
    /// Opens a new window on the page, which may end in "#" and an anchor, and returns at once.
    static void ShowPage(const QString& page);

    OnlineDocumentation(const QString& docsFolder, const QString& page, QWidget* parent = nullptr,
                        bool keepOnClose = false);

private Q_SLOTS:
    void updateWindowTitle();

private:
    QTextBrowser* m_view;
};
