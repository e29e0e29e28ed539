// The surface points ("S") or the downhole points ("R") of a vertical seismic profile.
#pragma once

#include "base/Undefined.h"
#include "voklib/geometry/PointCard.h"

// One row of either kind of point. Numbers start as undefined, so a value that was never given can
// be told from a real 0.
struct VspPointRecord
{
    QString PointId;
    int LineName = UndefinedInt;
    int PointNumber = UndefinedInt;
    double PointEasting = UndefinedDouble;
    double PointNorthing = UndefinedDouble;
    double SurfaceElevation = UndefinedDouble;
    // Required in a receiver record and optional in a source record.
    double PointDepth = UndefinedDouble;
    double UpholeElevation = UndefinedDouble;

    bool operator==(const VspPointRecord&) const = default;
};

using VspPointModel = RecordTableModel<VspPointRecord>;

class VspPointCard : public PointCard<VspPointRecord>
{
public:
    // `kind` also decides which fields are required, so it must match the file.
    VspPointCard(VokConsole* console, SurveyFileKind kind, const QString& fileName,
                 SurveyColumnLayout layout = SurveyColumnLayout().SetVspPointDefaults());

    VspPointModel* GetVspPointModel() { return RecordModel(); }
};
