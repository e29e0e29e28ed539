// A colour scale file: a number of colours and the picks that fix the colour at some of them. The file
// also carries a value range and contour settings, which no display draws from.
#pragma once

#include "base/FileWriting.h"
#include "base/Undefined.h"
#include "project/ColorPick.h"

#include <QBrush>
#include <QString>

#include <vector>

struct XmlElement;

/// UndefinedFloat stands for a value that is not set.
struct ColorScaleValues
{
    bool IsManual = false;
    float Minimum = UndefinedFloat;
    float Maximum = UndefinedFloat;

    bool HasContours = false;
    float ContourIncrement = UndefinedFloat;
    float ContourMinimum = UndefinedFloat;
    float ContourMaximum = UndefinedFloat;
};

class ColorScaleDescription
{
public:
    static constexpr int DefaultColorCount = 512;

    /// A file that is not there gives the default scale, blue to red. Of a damaged file, what stands before
    /// the damage is kept.
    explicit ColorScaleDescription(const QString& path);

    /// Writes a linear, continuous scale. For a manual range the picks' values are put in order and held to
    /// it.
    static FileResult Write(const QString& path, std::vector<ColorPick> picks, int numberOfColors,
                            const ColorScaleValues& values);

    /// In the order of the file.
    const std::vector<ColorPick>& GetPicks() const { return m_picks; }
    const QString& GetInterpolationType() const { return m_interpolationType; }
    const QString& GetSegmentationType() const { return m_segmentationType; }
    int NumberOfColors() const { return m_numberOfColors; }
    const ColorScaleValues& Values() const { return m_values; }
    /// Why reading stopped early, if it did.
    const QString& ErrorText() const { return m_errorText; }

private:
    void SetDefaultScale();
    void ReadElement(const XmlElement& element);

    std::vector<ColorPick> m_picks;
    QString m_interpolationType;
    QString m_segmentationType;
    int m_numberOfColors = 0;
    ColorScaleValues m_values;
    QString m_errorText;
};

/// The picks as a gradient with colour index 0 at `start`. Without a pick on the scale it is white.
QLinearGradient ColorScaleGradient(const std::vector<ColorPick>& picks, int numberOfColors, QPointF start,
                                   QPointF end);
