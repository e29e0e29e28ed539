// The recorders' SEG-Y shot files as the real-time input reads them. The first byte chooses the layout
// (ARAM, DAQ III or AutoSeis) and whether auxiliary traces are stripped; the rest is the file.
#include "FuzzInput.h"
#include "voklib/devices/MemoryDevice.h"
#include "voklib/fieldformats/RecorderSegyData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const RecorderSegyLayout* layouts[] = {&RecorderSegyLayouts::Aram, &RecorderSegyLayouts::Daq3,
                                           &RecorderSegyLayouts::AutoSeis};
    const RecorderSegyLayout& layout = *layouts[data[0] % 3];
    const bool strip = (data[0] / 3) % 2 != 0;
    auto device =
        std::make_unique<MemoryDevice>(fuzz::Console(), fuzz::Bytes(data + 1, size - 1), "shot.sgy");
    RecorderSegyData reader(layout, std::move(device), strip);
    if (!reader.IsValid())
        return 0;
    SeismicRecord record(&reader);
    reader.ReadRecord(record);
    return 0;
}
