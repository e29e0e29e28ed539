#include "steps/kit/DatasetPlace.h"

#include "voklib/segy/SegyIndex.h"

#include <QFileInfo>

DatasetPlace::DatasetPlace(const QString& name) : Data(name), Index(SegyIndex::IndexPath(name)) {}

QString DatasetPlace::IndexBesideLink() const
{
    const QString besideName = SegyIndex::IndexBesideName(Data.Name());
    // Where the data's name is no link, the name beside it is that of the index itself, whatever may have
    // been put there since: the new index goes there, and stays.
    if (QFileInfo(besideName).absoluteFilePath() == QFileInfo(Index.Name()).absoluteFilePath())
        return {};
    return ResolvedPath(besideName) != Index.Target() ? besideName : QString();
}
