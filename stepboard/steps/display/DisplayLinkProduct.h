// What a link keeps up to date, behind its lock.
#pragma once

#include "steps/display/DisplayLink.h"
#include "voklib/maps/MapData.h"
#include "voklib/seismic/SeismicData.h"
#include "voklib/seismic/SeismicRecord.h"

struct DisplayLink::Product
{
    // Trace displays: the display record, on a dataset of its own.
    std::unique_ptr<SeismicData> Dataset;
    std::unique_ptr<SeismicRecord> Record;

    // Maps and plots.
    std::unique_ptr<MapData> Map;
};
