// A 3-D survey's bin grid laid from the origin: numbered from line and location 1 at easting and northing 0,
// its lines along east and its corners 100 m east and 90 m north.
#pragma once

#include "project/SurveyRecord.h"

inline void LayGridFromTheOrigin(SurveyRecord& survey)
{
    survey.FirstInline = survey.FirstCrossline = 1;
    survey.OriginEasting = survey.OriginNorthing = 0;
    survey.CornerTwoEasting = 100;
    survey.CornerTwoNorthing = 0;
    survey.CornerThreeEasting = 0;
    survey.CornerThreeNorthing = 90;
    survey.InlineSine = -1;
    survey.InlineCosine = 0;
}
