// A display host that has no window: it takes every link on, takes copies of the products as a window
// would, and when the job ends writes what each link holds into a folder, named by the display step's
// unique identifier: a trace display's record as an indexed SEG-Y file (<UniqueID>.sgy), a map or plot
// as a map data file (<UniqueID>.baf). It is how a test, or anyone, looks at what a link holds.
#pragma once

#include "steps/display/DisplayHost.h"

#include <QString>
#include <QStringList>

#include <map>

class VokConsole;

class FolderDisplayHost : public DisplayHost
{
    Q_OBJECT

public:
    /// The folder must exist. `console` hears of files that cannot be written; it is used in the host's
    /// own thread.
    FolderDisplayHost(QString folder, VokConsole* console);

    /// A copy of the product is taken on every n-th update of a link; 0 takes none before the job ends.
    int CopyEvery = 1;
    /// Lets go of each link at its n-th update, and so writes nothing for it; 0 keeps every link.
    int LetGoAt = 0;
    /// Whether the products are written when the job ends.
    bool WritesProducts = true;

    /// What has been written, in order.
    const QStringList& Written() const { return m_written; }
    /// Copies taken before the job ended.
    int CopiesTaken() const { return m_copies; }
    /// Updates heard, of every link.
    int UpdatesHeard() const { return m_updates; }
    /// Whether every file was written.
    bool Succeeded() const { return m_succeeded; }

public slots:
    void on_InitializeDisplayLink(DisplayLinkPtr link) override;
    void on_UpdateDisplayLink(DisplayLinkPtr link) override;
    void on_FinalizeDisplayLink(DisplayLinkPtr link) override;

private:
    void TakeCopy(const DisplayLink& link);
    bool Write(const DisplayLink& link);
    bool WriteRecord(const DisplayLink& link, const QString& path);
    bool WriteMap(const DisplayLink& link, const QString& path);

    QString m_folder;
    VokConsole* m_console;
    /// The links taken on, with their updates so far.
    std::map<DisplayLinkPtr, int> m_links;
    QStringList m_written;
    int m_copies = 0, m_updates = 0;
    bool m_succeeded = true;
};
