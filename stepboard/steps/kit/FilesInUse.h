// The datasets that the other steps of a segment read, have linked or write. An output asks here before it
// empties or deletes anything. A dataset is its data file, its index and the index's backup, and is known
// by name and through symbolic and hard links.
#pragma once

#include <QMultiHash>
#include <QString>

#include <vector>

class SbProcessingStep;
struct DatasetPlace;

class FilesInUse
{
public:
    enum class Purpose {
        Replacing,
        Appending ///< The dataset may be one that is only read: its records stay as they are.
    };

    FilesInUse() = default;
    /// `output` runs in a segment.
    explicit FilesInUse(const SbProcessingStep& output, Purpose purpose = Purpose::Replacing);
    /// `output` will run among the steps of `segment`, which run in that order.
    FilesInUse(const std::vector<SbProcessingStep*>& segment, const SbProcessingStep& output,
               Purpose purpose = Purpose::Replacing);

    /// The data file with which the dataset at `path` has a file in common; empty for none.
    QString FindClash(const QString& path) const;
    QString FindClash(const DatasetPlace& place) const;

private:
    void Add(const QString& dataFile);

    QHash<QString, QString> m_dataFileByResolvedPath;
    /// Hard links have the same time of change, so only such files need to be compared.
    QMultiHash<qint64, QString> m_resolvedPathsByTime;
};
