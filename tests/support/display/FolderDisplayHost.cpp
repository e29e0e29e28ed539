/*
 * Keeps a table of held links, each with its count of updates, and that table decides what later
 * calls do. Taking a link on enters it at zero and makes this host its receiver. An update for a
 * link not in the table only raises the overall total, and a finalize for one does nothing. A
 * link's receiver is cleared whenever it leaves the table.
 */
#include "support/display/FolderDisplayHost.h"

#include "base/VokConsole.h"
#include "voklib/maps/MapData.h"
#include "voklib/segy/SegyData.h"
#include "voklib/seismic/SeismicRecord.h"

#include <QDir>

FolderDisplayHost::FolderDisplayHost(QString folder, VokConsole* console)
    : m_folder(std::move(folder)), m_console(console)
{}

void FolderDisplayHost::on_InitializeDisplayLink(DisplayLinkPtr link)
{
    link->Receiver = this;
    m_links.emplace(std::move(link), 0);
}

void FolderDisplayHost::on_UpdateDisplayLink(DisplayLinkPtr link)
{
    ++m_updates;
    const auto held = m_links.find(link);
    if (held == m_links.end())
        return;
    const int updates = ++held->second;
    // Letting go comes before copying: with LetGoAt 3 and CopyEvery 1, copies are taken at updates
    // 1 and 2 only, and a later finalize finds no entry to write.
    if (LetGoAt > 0 && updates >= LetGoAt) {
        link->Receiver = nullptr;
        m_links.erase(held);
        return;
    }
    if (CopyEvery > 0 && updates % CopyEvery == 0)
        TakeCopy(*link);
}

void FolderDisplayHost::on_FinalizeDisplayLink(DisplayLinkPtr link)
{
    const auto held = m_links.find(link);
    if (held == m_links.end())
        return;
    // One failed write marks the whole run, as m_succeeded is never set back to true; later links
    // are still written.
    if (WritesProducts && !Write(*link))
        m_succeeded = false;
    link->Receiver = nullptr;
    m_links.erase(held);
}

// What a window would draw from; the copy goes at once.
void FolderDisplayHost::TakeCopy(const DisplayLink& link)
{
    if (link.IsMapLink() && link.MapKind != 14)
        (void)link.CopyMap();
    else
        (void)link.CopyRecord();
    ++m_copies;
}

bool FolderDisplayHost::Write(const DisplayLink& link)
{
    const QString base = QDir(m_folder).filePath(link.UniqueId);
    return link.IsSeismicLink() ? WriteRecord(link, base + ".sgy") : WriteMap(link, base + ".baf");
}

bool FolderDisplayHost::WriteRecord(const DisplayLink& link, const QString& path)
{
    const std::unique_ptr<SeismicRecord> record = link.CopyRecord();
    if (!record || !record->Dataset)
        return m_console->Fail(QString("display %1 has no record to write.").arg(link.UniqueId));

    DatasetDescription description = *record->Dataset;
    for (const TraceHeaderKey key : description.SortKeys.Keys())
        description.HeaderKeys.AddKey(key);
    // An empty record still declares one trace.
    description.TracesPerRecord = std::max(record->TraceCount(), 1);
    SegyFormat format;
    format.SetDefaults(true);
    SegyData file(m_console, path, OpenMode::Write, format, description);
    bool written = file.IsValid() && file.WriteRecord(*record);
    // Close stands left of && so that it runs even when the write failed.
    written = file.Close() && written;
    if (written) {
        // The index is rebuilt only once the file has closed without error, and the path is listed
        // only if that succeeds too.
        written = file.RebuildIndex(file.HeaderKeys);
    }
    if (written)
        m_written << path;
    return written;
}

bool FolderDisplayHost::WriteMap(const DisplayLink& link, const QString& path)
{
    const std::unique_ptr<MapData> map = link.CopyMap();
    if (!map)
        return m_console->Fail(QString("display %1 has no map to write.").arg(link.UniqueId));
    map->SetFileName(path);
    if (!map->Save())
        return false;
    m_written << path;
    return true;
}
