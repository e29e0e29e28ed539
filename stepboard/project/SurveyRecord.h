// The layout of a project's lines or grid on the ground, as a plain value. Members are named for their
// keys in the survey description file; lengths are in the project's units.
#pragma once

#include "base/FileWriting.h"
#include "base/Undefined.h"
#include "project/ProjectCodes.h"

#include <QString>
#include <QStringList>

struct SurveyRecord
{
    /// An empty range of offsets runs from this value down to its negative.
    static constexpr double NoOffset = 999999999.9;

    explicit SurveyRecord(QString filePath = {}) : FilePath(std::move(filePath)) {}

    /// Resets all but the file path.
    void SetDefaults();
    /// Takes what the file names and appends to the lists. A failure leaves the record as it was.
    FileResult Load();
    FileResult Save() const;

    bool operator==(const SurveyRecord&) const = default;

    QString FilePath;

    QString ProjectName;
    QString ProjectRootDirectory;
    QString SurveyRootDirectory;
    QString SpsBaseMap;
    QString SpsElevationMap;
    QString SpsFoldMap;
    QString SpsOffsetMap;
    QString SpsAzimuthMap;
    QStringList SpsSourceRecord;
    QStringList SpsReceiverRecord;
    QStringList SpsRelationRecord;
    QStringList VspSpsSourceRecord;
    QStringList VspSpsReceiverRecord;
    QStringList VspSpsRelationRecord;

    bool SurveyIsDefined = false;
    bool CoordinateOrientation = true; ///< True when right-handed.
    SurveyType SurveyDimension = SurveyType::Undefined;
    /// Also the "LineFitMethod" of a crooked line.
    LayoutMethod SurveyOrientationMethod = LayoutMethod::OriginAndInlineAzimuth;
    BinReference BinDefinition = BinReference::Corner;

    // Numbering
    int FirstInline = UndefinedInt; ///< Also the "LineNumber" of a 2-D or crooked line.
    int InlineIncrement = 1;
    int FirstCrossline = UndefinedInt; ///< Also the "FirstMidpoint" of a 2-D line.
    int CrosslineIncrement = 1;
    int MidpointIncrement = UndefinedInt;
    int FirstBin = UndefinedInt;
    int BinInterval = UndefinedInt;

    // Any line or grid
    double MinimumOffset = NoOffset;
    double MaximumOffset = -NoOffset;
    double InlineSine = UndefinedDouble;
    double InlineCosine = UndefinedDouble;
    double InlineBinSize = UndefinedDouble;
    double CrosslineBinSize = UndefinedDouble;

    // A 2-D line
    double StartLineEasting = UndefinedDouble;
    double StartLineNorthing = UndefinedDouble;
    double EndLineEasting = UndefinedDouble;
    double EndLineNorthing = UndefinedDouble;
    double MidpointDimension = UndefinedDouble;
    double LineAzimuth = UndefinedDouble;

    // A crooked line
    QString LineDefinition; ///< The file of its line-definition card.
    int NumberOfPoints = UndefinedInt;
    int NumberOfSplineNodes = UndefinedInt;
    double SpreadWeight = UndefinedDouble;
    double InlineDimension = UndefinedDouble;
    double CrosslineDimension = UndefinedDouble;

    // A 3-D grid
    double InlineRange = UndefinedDouble;
    double InlineOffset = 0;
    double CrosslineRange = UndefinedDouble;
    double CrosslineOffset = 0;
    double OriginEasting = UndefinedDouble;
    double OriginNorthing = UndefinedDouble;
    double CornerTwoEasting = UndefinedDouble;
    double CornerTwoNorthing = UndefinedDouble;
    double CornerThreeEasting = UndefinedDouble;
    double CornerThreeNorthing = UndefinedDouble;
    double CornerFourEasting = UndefinedDouble;
    double CornerFourNorthing = UndefinedDouble;
    double InlineAzimuth = UndefinedDouble;
    double CrosslineAzimuth = UndefinedDouble;

    // A VSP well
    QString WellName;
    int WellNumber = UndefinedInt;
    double WellEasting = UndefinedDouble;
    double WellNorthing = UndefinedDouble;
    double KellyBushing = UndefinedDouble;
    double GroundElevation = UndefinedDouble;
    double SeismicReferenceDatum = UndefinedDouble;
    double MeanSeaLevel = UndefinedDouble;

    // The tomography model
    bool DefinesTomoModel = false;
    QString FirstBreaks;
    QString LayerDefinition;
    QString SourceStatics;
    QString ReceiverStatics;
    double TomoModelCornerOneEasting = UndefinedDouble;
    double TomoModelCornerOneNorthing = UndefinedDouble;
    double TomoModelCornerTwoEasting = UndefinedDouble;
    double TomoModelCornerTwoNorthing = UndefinedDouble;
    double TomoModelCornerThreeEasting = UndefinedDouble;
    double TomoModelCornerThreeNorthing = UndefinedDouble;
    double TomoModelCornerFourEasting = UndefinedDouble;
    double TomoModelCornerFourNorthing = UndefinedDouble;
    double TomoModelDatum = UndefinedDouble;
    double TomoModelWeatheringVelocity = UndefinedDouble;
    double TomoModelDepth = UndefinedDouble;
    double TomoModelInlineLength = UndefinedDouble;
    double TomoModelCrosslineLength = UndefinedDouble;
    double TomoModelDepthDimension = UndefinedDouble;
    double TomoModelInlineDimension = UndefinedDouble;
    double TomoModelCrosslineDimension = UndefinedDouble;

    // What geometry and binning steps tell each other. The file does not hold these.
    double NominalGroupInterval = 0;
    double OffsetBinSize = 0;
    bool SignedOffsetBins = false;
    bool OffsetBinBoundaryAtZero = true; ///< Else the middle of a bin lies at zero offset.
    int MaximumFold = 0;

    QString GetProjectName() const { return ProjectName; }
    QString GetProjectRootDirectory() const { return ProjectRootDirectory; }
    QString GetSurveyRootDirectory() const { return SurveyRootDirectory; }
    QString GetSpsBaseMap() const { return SpsBaseMap; }
    QString GetSpsElevationMap() const { return SpsElevationMap; }
    QString GetSpsFoldMap() const { return SpsFoldMap; }
    QString GetSpsOffsetMap() const { return SpsOffsetMap; }
    QString GetSpsAzimuthMap() const { return SpsAzimuthMap; }
    QString GetLineDefinition() const { return LineDefinition; }
    QString GetFirstBreaks() const { return FirstBreaks; }
    QString GetLayerDefinition() const { return LayerDefinition; }
    QString GetSourceStatics() const { return SourceStatics; }
    QString GetReceiverStatics() const { return ReceiverStatics; }
    QString GetWellName() const { return WellName; }
    QStringList GetSpsSourceRecords() const { return SpsSourceRecord; }
    QStringList GetSpsReceiverRecords() const { return SpsReceiverRecord; }
    QStringList GetSpsRelationRecords() const { return SpsRelationRecord; }
    QStringList GetVspSpsSourceRecords() const { return VspSpsSourceRecord; }
    QStringList GetVspSpsReceiverRecords() const { return VspSpsReceiverRecord; }
    QStringList GetVspSpsRelationRecords() const { return VspSpsRelationRecord; }
};
