// The source points ("S") or the receiver points ("R") of an SPS file.
#pragma once

#include "base/Undefined.h"
#include "voklib/geometry/PointCard.h"

struct SpsPointRecord
{
    QString PointId;
    int LineName = UndefinedInt;
    int PointNumber = UndefinedInt;
    int PointIndex = 0;
    QString PointCode;
    int StaticTime = 0; ///< Milliseconds.
    float PointDepth = 0;
    int SeismicDatum = 0;
    int UpholeTime = 0; ///< Milliseconds.
    float WaterDepth = 0;
    double PointEasting = UndefinedDouble;
    double PointNorthing = UndefinedDouble;
    double SurfaceElevation = 0;
    int DayOfYear = 0;
    int TimeOfDay = 0; ///< hhmmss.

    bool operator==(const SpsPointRecord&) const = default;
};

using SpsPointModel = RecordTableModel<SpsPointRecord>;

class SpsPointCard : public PointCard<SpsPointRecord>
{
public:
    SpsPointCard(VokConsole* console, SurveyFileKind kind, const QString& fileName,
                 SurveyColumnLayout layout = SurveyColumnLayout().SetSpsPointDefaults());

    using PointCard::FindPoint;
    /// A `pointIndex` of 0 accepts any.
    const SpsPointRecord* FindPoint(int line, int point, int pointIndex) const;

    SpsPointModel* GetSpsPointModel() { return RecordModel(); }

    /// Metres: the most that a trace header's 32-bit coordinate word holds in whole metres.
    static constexpr double LargestCoordinate = 2147483647;

private:
    QString UnheldValueOf(const SpsPointRecord& record) const override;
};
