// The picture of the analyser's record: the traces from the first to the last asked for, each held to the
// record's trace count.
#pragma once

#include "tools/segy/SegyImage.h"

class TraceDisplay : public SegyImage
{
public:
    TraceDisplay(QWidget* parent, const SeismicRecord& record, const TraceDisplayParameters& display);

private:
    static TraceDisplayParameters HeldToRecord(TraceDisplayParameters display, const SeismicRecord& record);
};
