#include "voklib/fieldformats/SegdFormats.h"

#include "voklib/fieldformats/RecorderSegdData.h"
#include "voklib/fieldformats/SercelData.h"

#include <array>

namespace {

template <class Reader>
std::unique_ptr<SegdData> Make(std::unique_ptr<VokDevice> device, bool stripAuxiliary)
{
    return std::make_unique<Reader>(std::move(device), stripAuxiliary);
}

const QStringList Usual{".sgd", ".segd", ".*"};

} // namespace

std::span<const SegdFormat> SegdFormats()
{
    static const std::array<SegdFormat, 7> formats{
        SegdFormat{"Sercel 408 / 428 / 508", Usual, {".sgd", ".segd", ".*"}, Make<SercelData>},
        SegdFormat{"Hydroscience NTRS S1", {".s1"}, SegdLayouts::HtiS1.WatchedSuffixes, Make<HtiS1Data>},
        SegdFormat{"Geometrics", Usual, SegdLayouts::Geometrics.WatchedSuffixes, Make<GeometricsSegdData>},
        SegdFormat{
            "Fairfield Nodal", {".0", ".raw", ".rg16", ".segd", ".sgd"}, {}, Make<FairfieldNodalSegdData>},
        SegdFormat{"Hydroscience NTRS SEGD", Usual, SegdLayouts::Hti.WatchedSuffixes, Make<HtiData>},
        SegdFormat{"GeoRes SEGD", Usual, {".sgd", ".segd"}, Make<OyoGeoresSegdData>},
        SegdFormat{"INOVA G3i", Usual, SegdLayouts::InovaG31.WatchedSuffixes, Make<InovaG31SegdData>},
    };
    return formats;
}

const SegdFormat* FindSegdFormat(int index)
{
    const std::span<const SegdFormat> formats = SegdFormats();
    return index >= 0 && index < std::ssize(formats) ? &formats[index] : nullptr;
}

QString Revision3FormatName()
{
    for (const SegdFormat& format : SegdFormats()) {
        if (format.Make == Make<SercelData>)
            return QString::fromLatin1(format.Name);
    }
    return {};
}

QString SuffixText(const QStringList& suffixes) { return suffixes.join(" / "); }
