// The map files that displays and the fold steps read back: each kind of map, its header alone, and the
// description of a background image. The first byte of the input chooses the kind; the rest is the file.
#include "FuzzInput.h"
#include "voklib/maps/BinData.h"
#include "voklib/maps/ImageConfigurationFormat.h"
#include "voklib/maps/PointData.h"
#include "voklib/maps/QCStatData.h"
#include "voklib/maps/SpreadData.h"
#include "voklib/maps/TraceData.h"
#include "voklib/maps/TraceQCStatData.h"

namespace {

template <class Map>
void Load(const QString& path)
{
    Map map(fuzz::Console(), path);
    map.Load();
    Map header(fuzz::Console(), path);
    header.ReadGridHeader();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString path = fuzz::WriteFile("map", fuzz::Bytes(data + 1, size - 1));
    switch (data[0] % 7) {
    case 0: Load<BinData>(path); break;
    case 1: Load<PointData>(path); break;
    case 2: Load<SpreadData>(path); break;
    case 3: Load<TraceData>(path); break;
    case 4: Load<QCStatData>(path); break;
    case 5: Load<TraceQCStatData>(path); break;
    default: {
        fuzz::WriteFile("image.fmt", fuzz::Bytes(data + 1, size - 1));
        ImageConfigurationFormat(fuzz::Folder() + "/image").Read();
        break;
    }
    }
    return 0;
}
