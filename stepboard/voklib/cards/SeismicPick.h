// One row of a card: a pick, a point of a function or an entry of a list. It is a flat value with the
// header values that any kind of card stores, and the four key values by which cards sort and search.
#pragma once

#include "voklib/cards/AuxiliaryType.h"
#include "voklib/cards/CardFunctionEntry.h"
#include "voklib/seismic/DataSortKeys.h"

#include <QPointF>

#include <optional>
#include <variant>

class KajCardData;
class SeismicTrace;
struct SeismicPick;

/// Names a numeric field of a row.
using PickField = std::variant<double SeismicPick::*, int SeismicPick::*>;

struct SeismicPick
{
    DataSortKeys SortKeys;
    AuxiliaryType CardType = AuxiliaryType::None;
    double Key1 = 0;
    double Key2 = 0;
    double Key3 = 0;
    double Key4 = 0;

    int TraceNumber = 0;
    int TraceIndex = 0; ///< The trace's identifier in its dataset.
    int FieldFile = 0;
    int Channel = 0;
    int StaticCount = 0;
    int SourceLine = 0;
    int ReceiverLine = 0;
    int CmpLine = 0;

    double SourceLocation = 0;
    double SourceEasting = 0;
    double SourceNorthing = 0;
    double SourceElevation = 0;
    double SourceDepth = 0;
    double SourceUphole = 0;
    double ReceiverLocation = 0;
    double ReceiverEasting = 0;
    double ReceiverNorthing = 0;
    double ReceiverElevation = 0;
    double ReceiverDepth = 0;
    double CmpLocation = 0;
    double CmpEasting = 0;
    double CmpNorthing = 0;
    double CmpElevation = 0;

    double Time = 0; ///< Milliseconds.
    double Offset = 0;
    double VspDepth = 0;
    double Amplitude = 0;
    double Azimuth = 0;
    double Attribute = 0; ///< The value of a velocity, eta or gamma function; the frequency of an FK mute.
    double Correction = 0;
    double Static = 0;     ///< The value of the static and gain cards.
    double ReferenceX = 0; ///< Of a pick made on a plot.
    double ReferenceY = 0;

    double Extra1 = 0;
    double Extra2 = 0;
    double Extra3 = 0;
    double Extra4 = 0;
    int ExtraInt1 = 0;
    int ExtraInt2 = 0;
    bool Valid = true;
    /// The line of the card's file that gave the row, from 1; 0 for a row made otherwise.
    int FileLine = 0;

    static constexpr KeyOrder LessByKey1{1};
    static constexpr KeyOrder LessByKeys{2};
    static constexpr KeyOrder LessByThreeKeys{3};
    static constexpr KeyOrder LessByFourKeys{4};
    static bool LessByKeysAndTime(const SeismicPick& first, const SeismicPick& second);
    static bool LessByTraceIndex(const SeismicPick& first, const SeismicPick& second);

    SeismicPick() = default;
    SeismicPick(const DataSortKeys& sortKeys, AuxiliaryType type) : SortKeys(sortKeys), CardType(type) {}
    SeismicPick(const SeismicTrace& trace, const DataSortKeys& sortKeys, AuxiliaryType type);

    /// For a pick made on a plot of the card's current function.
    static SeismicPick FromCard(const KajCardData& card, AuxiliaryType type);
    /// A station's static or gain: the three numbers go to the fields of sort keys 1 to 3.
    static SeismicPick FromStation(int line, int location, double value, const DataSortKeys& sortKeys,
                                   AuxiliaryType type);
    static SeismicPick FromTraceStatic(double traceIndex, double staticTime, const DataSortKeys& sortKeys,
                                       AuxiliaryType type);

    /// Makes every key and field undefined, but for Time and Attribute, which become 0.
    SeismicPick& SetUndefined(AuxiliaryType type);

    double Get(PickField field) const;
    /// An integer field drops the fraction.
    void Set(PickField field, double value);

    /// The field that SetKeyValue stores a header key in, if any.
    static std::optional<PickField> FieldOf(TraceHeaderKey key);
    /// The field that UpdateKeys takes the key value of sort key `level` (from 0) from, if any.
    static std::optional<PickField> SortKeyField(TraceHeaderKey key, int level);
    /// Undefined for a key that rows do not hold, and for the trace index, the gain and the statics.
    double Value(TraceHeaderKey key) const;
    void SetKeyValue(TraceHeaderKey key, double value);
    /// Takes each key value from the field that its sort key names; where there is none, it stays.
    void UpdateKeys();

    /// The source's if a sort key is the source location, else the receiver's, else the CMP's, else 0.
    double Easting() const { return KeyedPosition().value_or(QPointF()).x(); }
    double Northing() const { return KeyedPosition().value_or(QPointF()).y(); }
    /// Easting and Northing, or the CMP's when no sort key is a location.
    QPointF Position() const { return KeyedPosition().value_or(QPointF(CmpEasting, CmpNorthing)); }
    /// For source, receiver and CMP alike, so that it holds under any sort keys.
    void SetPosition(QPointF position);

    /// The values that are plotted for this kind of card.
    double X() const { return PlotPoint().x(); }
    double Y() const { return PlotPoint().y(); }

    /// The same keys and stations, and offsets that agree within half a per cent.
    bool operator==(const SeismicPick& other) const;

private:
    std::optional<QPointF> KeyedPosition() const;
    QPointF PlotPoint() const;
};
