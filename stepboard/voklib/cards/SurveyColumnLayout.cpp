#include "voklib/cards/SurveyColumnLayout.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <utility>

int SurveyColumnLayout::Field::Width() const { return numerics::truncate_to(EndColumn + 1.0 - StartColumn); }

void SurveyColumnLayout::Field::SetWidth(int width)
{
    EndColumn = numerics::truncate_to(StartColumn - 1.0 + width);
}

SurveyColumnLayout::Field* SurveyColumnLayout::Find(const QString& name)
{
    return const_cast<Field*>(std::as_const(*this).Find(name));
}

const SurveyColumnLayout::Field* SurveyColumnLayout::Find(const QString& name) const
{
    const auto field = std::ranges::find_if(Fields, [&](const Field& candidate) {
        return candidate.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return field == Fields.end() ? nullptr : &*field;
}

SurveyColumnLayout& SurveyColumnLayout::SetSpsPointDefaults()
{
    return *this = {.Fields = {{"Point ID", 1, 1},
                               {"Line name", 2, 17},
                               {"Point number", 18, 25},
                               {"Point index", 26, 26},
                               {"Point code", 27, 28},
                               {"Static time", 29, 32},
                               {"Point depth", 33, 36},
                               {"Seismic datum", 37, 40},
                               {"Uphole time", 41, 42},
                               {"Water depth", 43, 46},
                               {"Point easting", 47, 55},
                               {"Point northing", 56, 65},
                               {"Surface elevation", 66, 71},
                               {"Day of year", 72, 74},
                               {"Time of day", 75, 80}}};
}

SurveyColumnLayout& SurveyColumnLayout::SetSpsRelationDefaults()
{
    return *this = {.Fields = {{"Point ID", 1, 1},
                               {"Tape", 2, 7},
                               {"Record number", 8, 11},
                               {"Record increment", 12, 12},
                               {"Instrument code", 13, 13},
                               {"Source line", 14, 29},
                               {"Source location", 30, 37},
                               {"Source index", 38, 38},
                               {"From channel", 39, 42},
                               {"To channel", 43, 46},
                               {"Channel increment", 47, 47},
                               {"Receiver line", 48, 63},
                               {"From receiver", 64, 71},
                               {"To receiver", 72, 79},
                               {"Receiver index", 80, 80, false}}};
}

SurveyColumnLayout& SurveyColumnLayout::SetVspPointDefaults()
{
    return *this = {.Fields = {{"Point ID", 1, 1, false},
                               {"Line name", 2, 17},
                               {"Point number", 18, 25},
                               {"Point easting", 47, 55},
                               {"Point northing", 56, 65},
                               {"Surface elevation", 66, 71},
                               {"Uphole elevation", 78, 83},
                               {"Point depth", 72, 77}}};
}

SurveyColumnLayout& SurveyColumnLayout::SetVspRelationDefaults()
{
    return *this = {.Fields = {{"Point ID", 1, 1, false},
                               {"Record number", 8, 11},
                               {"Source line", 14, 29},
                               {"Source location", 30, 37},
                               {"From channel", 39, 42},
                               {"To channel", 43, 46},
                               {"Channel increment", 47, 47},
                               {"Receiver line", 48, 63},
                               {"From receiver", 64, 71},
                               {"To receiver", 72, 79},
                               {"Receiver increment", 80, 80}}};
}
