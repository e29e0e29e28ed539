#include "steps/kit/DatasetPlace.h"

#include "voklib/segy/SegyIndex.h"

DatasetPlace::DatasetPlace(const QString& name) : Data(name), Index(SegyIndex::IndexPath(name)) {}

QString DatasetPlace::IndexBesideLink() const
{
    const QString besideName = SegyIndex::IndexBesideName(Data.Name());
    return ResolvedPath(besideName) != Index.Target() ? besideName : QString();
}
