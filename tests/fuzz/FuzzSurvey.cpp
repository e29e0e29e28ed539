// The survey files that geometry steps load: SPS and VSP point and relation files, their column
// descriptions, and UKOOA P1/90 files. The first byte of the input chooses the kind; the rest is the file.
#include "FuzzInput.h"
#include "voklib/geometry/SpsFormat.h"
#include "voklib/geometry/SpsObserverCard.h"
#include "voklib/geometry/SpsPointCard.h"
#include "voklib/geometry/UkooaP190Card.h"
#include "voklib/geometry/VspFormat.h"
#include "voklib/geometry/VspObserverCard.h"
#include "voklib/geometry/VspPointCard.h"

#include <QFile>

namespace {

// A sound file of each kind, for the inputs that are a description of its columns.
const QByteArray PointFile =
    "H00 SPS format version num.     SPS001,01.10.90;                                \r\n"
    "S1117                 2262V1 -1212.5 10017 3.5 512345.6 6123456.7  79.2113 71245\r\n"
    "S1117                 2261V1 3.9 9.0 10011 0.0 512340.1 6123450.2  80.0113 70000\r\n";
const QByteArray RelationFile =
    "H26 relation records\r\n"
    "X    711002111117                 2261   1  2412201                 302     3251\r\n"
    "X    711001111117                 2251  25  4802202                 301     3242\r\n";

template <class Format>
SurveyColumnLayout LayoutOf(const QString& path, SurveyFileKind kind, SurveyColumnLayout layout)
{
    Format format = [&] {
        if constexpr (std::is_same_v<Format, SpsFormat>)
            return Format(path, kind);
        else
            return Format(path);
    }();
    kind == SurveyFileKind::Relations ? format.ReadRelationFormat(layout) : format.ReadPointFormat(layout);
    format.WarnOfError(fuzz::Console());
    return layout;
}

template <class Card>
void LoadPoints(const QString& path, SurveyFileKind kind, SurveyColumnLayout layout)
{
    Card card(fuzz::Console(), kind, path, std::move(layout));
    if (card.Load())
        for (const int point : {0, 1, 2261, 2262, -1})
            card.FindPoint(1117, point);
}

template <class Card>
void LoadRelations(const QString& path, SurveyColumnLayout layout)
{
    Card card(fuzz::Console(), path, std::move(layout));
    if (card.Load())
        for (const int record : {0, 1, 7110, 71100})
            card.FindRelationByRecord(record, 1);
}

void LoadUkooa(const QString& path)
{
    UkooaP190Card card(fuzz::Console(), path);
    if (!card.Load())
        return;
    card.SortRecords();
    for (const int point : {0, 1, 101, 102}) {
        card.FindSource(1001, point);
        card.FindReceiver(1001, point, 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using enum SurveyFileKind;
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    const QString path = fuzz::Folder() + "/survey";
    QFile::remove(path + ".fmt");

    switch (data[0] % 10) {
    case 0:
    case 1:
        fuzz::WriteFile("survey", bytes);
        LoadPoints<SpsPointCard>(
            path, data[0] % 2 ? Receivers : Sources,
            LayoutOf<SpsFormat>(path, Sources, SurveyColumnLayout().SetSpsPointDefaults()));
        break;
    case 2:
        fuzz::WriteFile("survey", bytes);
        LoadRelations<SpsObserverCard>(path, SurveyColumnLayout().SetSpsRelationDefaults());
        break;
    case 3:
        fuzz::WriteFile("survey", bytes);
        LoadPoints<VspPointCard>(path, Receivers, SurveyColumnLayout().SetVspPointDefaults());
        break;
    case 4:
        fuzz::WriteFile("survey", bytes);
        LoadRelations<VspObserverCard>(path, SurveyColumnLayout().SetVspRelationDefaults());
        break;
    case 5:
        fuzz::WriteFile("survey", bytes);
        LoadUkooa(path);
        break;
    case 6:
        fuzz::WriteFile("survey", PointFile);
        fuzz::WriteFile("survey.fmt", bytes);
        LoadPoints<SpsPointCard>(
            path, Sources, LayoutOf<SpsFormat>(path, Sources, SurveyColumnLayout().SetSpsPointDefaults()));
        break;
    case 7:
        fuzz::WriteFile("survey", RelationFile);
        fuzz::WriteFile("survey.fmt", bytes);
        LoadRelations<SpsObserverCard>(
            path, LayoutOf<SpsFormat>(path, Relations, SurveyColumnLayout().SetSpsRelationDefaults()));
        break;
    case 8:
        fuzz::WriteFile("survey", PointFile);
        fuzz::WriteFile("survey.fmt", bytes);
        LoadPoints<VspPointCard>(
            path, Receivers,
            LayoutOf<VspFormat>(path, Receivers, SurveyColumnLayout().SetVspPointDefaults()));
        break;
    default:
        fuzz::WriteFile("survey", RelationFile);
        fuzz::WriteFile("survey.fmt", bytes);
        LoadRelations<VspObserverCard>(
            path, LayoutOf<VspFormat>(path, Relations, SurveyColumnLayout().SetVspRelationDefaults()));
        break;
    }
    return 0;
}
