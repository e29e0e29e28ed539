// A tape image as both drive paths read it. The first byte chooses the path and the read size; the rest is
// the image. Every block is read, then the tape is spaced back and forth over what it holds.
#include "FuzzInput.h"
#include "voklib/devices/ScsiPort.h"
#include "voklib/devices/tapelayer/TapeLayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool scsi = data[0] & 1;
    const int readSize = (data[0] >> 1) % 2 == 0 ? 0 : 100;
    TapeDriveSettings settings;
    settings.ImagePath = fuzz::WriteFile("tape.img", fuzz::Bytes(data + 1, size - 1));
    TapeLayer system(TapeLayer::Options{.AspiPlatform = scsi, .AspiInstalled = scsi});
    system.AddDrive({.Settings = settings, .DeviceNumber = 0, .Target = 1});
    const ScsiPort drives(fuzz::Console(), system);
    if (drives.Drives().empty())
        return 0;
    TapeDevice& drive = *drives.Drives()[0];
    if (!drive.Open(OpenMode::Read))
        return 0;
    // Each read moves on or reports the end, so the image bounds the loop.
    for (int reads = 0; reads < 100000 && drive.ReadBuffer(readSize) && !drive.EodMark; ++reads) {
    }
    drive.SkipFiles(-2);
    drive.SkipBlocks(-3);
    drive.SkipBlocks(2);
    drive.SkipToEndOfData();
    drive.Rewind();
    drive.SkipFiles(1);
    drive.Read();
    return 0;
}
