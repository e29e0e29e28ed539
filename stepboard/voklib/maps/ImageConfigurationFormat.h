// The georeference of a background image: the part of the survey map that the image covers.
#pragma once

#include "voklib/cards/FormatDescription.h"

#include <QRectF>

class ImageConfigurationFormat : public FormatDescription
{
public:
    /// x and y are the easting and northing of the image's origin; width and height are their ranges.
    QRectF Extent;

    explicit ImageConfigurationFormat(const QString& imageFile) : FormatDescription(imageFile) {}

    /// Leaves `Extent` as it was when it fails.
    bool Read();
    bool Write(const QRectF& extent);

private:
    static const Root FileRoot;
};
