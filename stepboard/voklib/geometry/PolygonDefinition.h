// The card of polygons in the plane of offset and time, with any number of corners each.
#pragma once

#include "voklib/geometry/OutlineCard.h"

class PolygonDefinition : public OutlineCard
{
public:
    PolygonDefinition(VokConsole* console, QString fileName,
                      CardColumnLayout layout = CardColumnLayout().SetPolygonDefaults());
};
