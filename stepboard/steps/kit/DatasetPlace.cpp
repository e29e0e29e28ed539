#include "steps/kit/DatasetPlace.h"

#include "voklib/segy/SegyIndex.h"

DatasetPlace::DatasetPlace(const QString& name) : Data(name), Index(SegyIndex::IndexPath(name)) {}

bool DatasetPlace::TargetIndexIsApart() const
{
    return ResolvedPath(SegyIndex::IndexPath(Data.Target())) != Index.Target();
}
