// The trace-header index of a SEG-Y dataset: a row of header values for each trace, and the order in
// which the traces are read. It is kept in a file beside the data, of which there may be a backup.
#pragma once

#include "voklib/segy/SegyIndexFile.h"
#include "voklib/segy/SortList.h"

class SegyData;

class SegyIndex
{
public:
    /// An index of an older version must be rebuilt.
    static constexpr int CurrentVersion = IndexProperties::CurrentVersion;

    // These take the path of a data file or of its index. The data file of an index ends in ".sgy".
    static QString IndexPath(const QString& path);
    static QString BackupPath(const QString& path) { return IndexPath(path) + "bak"; }
    static QString DataPath(const QString& path);
    static bool Exists(const QString& path);
    /// The index file's version. If its header cannot be read, that is reported and the version is
    /// given as the current one, so that nobody takes the file for merely old.
    static int ReadHeader(VokConsole* console, const QString& path);
    /// Deletes the index and its backup. False if one of them remains.
    static bool RemoveFiles(const QString& path);

    /// An index without rows, for the dataset's header keys.
    explicit SegyIndex(SegyData& dataset);

    /// Gives the dataset its description, its header keys and its format; see also FitsData.
    bool ReadDiskFile(IndexMode mode);
    /// Makes the rows from the data file, for the dataset's header keys, and sorts them by its sort keys.
    bool Build();
    bool Write();
    /// Leaves a backup that exists as it is.
    bool WriteBackup();
    /// Also rewrites the index file. After a failure to read the backup nothing has changed.
    bool RestoreBackup();

    /// False for an index that is yet to be built, or whose header alone was read.
    bool HasRows() const { return m_hasRows; }
    /// Whether the rows are those of the dataset's file, trace for trace; if not, that is reported.
    bool FitsData() const { return FitsData(m_file, IndexPath()); }

    const TraceHeaderKeyMap& Keys() const { return m_file.Keys; }
    /// In file order. They change in memory only, until Write.
    TraceHeadersList& Rows() { return m_file.Rows; }
    const TraceHeadersList& Rows() const { return m_file.Rows; }
    const SortList& Order() const { return m_order; }

    int RecordCount() const { return m_order.RecordCount(); }
    int FewestTraces() const { return m_file.Properties.FewestTraces; }
    int MostTraces() const { return m_file.Properties.MostTraces; }

    void LoadSortValues(DataSortKeys keys) { m_order.LoadSortValues(keys, Keys(), Rows()); }
    /// The dataset takes the keys. The traces are sorted by the values last loaded and cut into records.
    void SetSortKeys(DataSortKeys keys);
    /// Moves the record-level values onto the increments of the dataset's range limits, in the rows too,
    /// and joins the records that then agree.
    void FormSupergathers();

    /// Gives the dataset's ranges the values that any trace will replace.
    void ResetHeaderRanges();

private:
    QString IndexPath() const;
    bool FitsData(const SegyIndexFile& file, const QString& path) const;
    void Adopt(SegyIndexFile file, IndexMode mode);
    void SortAllRows();
    void BuildRecords();
    bool PrepareToWrite();

    SegyData& m_dataset;
    SegyIndexFile m_file;
    SortList m_order;
    bool m_hasRows = false;
};
