// The machine's tape system, as the drive classes reach it: numbered tape devices that answer with
// system error codes, and SCSI targets behind an ASPI manager that may or may not be installed. Every
// drive is a file-backed drive; a host builds the layer with its drives and hands it to the registry.
#pragma once

#include "voklib/devices/tapelayer/ScsiTarget.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TapeLayer
{
public:
    /// Error codes of the numbered tape devices.
    enum Code : int {
        Success = 0,
        NotFound = 2,
        AccessDenied = 5,
        WriteProtect = 19,
        DataError = 23,
        SharingViolation = 32,
        InvalidParameter = 87,
        MoreData = 234,
        EndOfMedia = 1100,
        FileMarkDetected = 1101,
        BeginningOfMedia = 1102,
        NoDataDetected = 1104,
        NoMediaInDrive = 1112,
    };

    /// Positioning methods of SetPosition.
    enum Method { RewindTape = 0, EndOfData = 4, RelativeBlocks = 5, FileMarks = 6 };

    struct Drive
    {
        TapeDriveSettings Settings;
        int DeviceNumber = -1;        ///< Tape0, Tape1 ...; -1 has none.
        int Adapter = 0, Target = -1; ///< SCSI address; a target of -1 has none.
        bool AccessDenied = false;    ///< The user may not open the numbered device.
    };

    struct Options
    {
        bool AspiPlatform = false;  ///< The system on which the ASPI manager replaces the numbered devices.
        bool AspiInstalled = false; ///< Its library loads.
        int Adapters = 1;
        int TargetsPerAdapter = 8; ///< What an adapter inquiry reports.
        bool AspiBuffers = true;   ///< The manager lends transfer buffers.
        int AspiBufferLimit = 524288;
        int ScanBufferSize = 0; ///< 0: no scan-buffer driver.
    };

    TapeLayer() = default;
    explicit TapeLayer(Options options) : m_options(options) {}

    const Options& Settings() const { return m_options; }
    /// The drive's medium, for the host to change its settings.
    TapeImage& AddDrive(const Drive& drive);

    // Numbered tape devices. A handle is above 0.
    int Open(int number, bool shared, int& handle);
    void Close(int handle);
    int DriveLimits(int handle, int& minimumBlock, int& maximumBlock);
    struct Media
    {
        qint64 Capacity = 0, Remaining = 0;
        int BlockSize = 0;
        bool WriteProtected = false;
    };
    int MediaInformation(int handle, Media& media);
    int SetBlockSize(int handle, int size);
    int Status(int handle);
    int SetPosition(int handle, int method, std::uint32_t low, std::uint32_t high);
    int Prepare(int handle, bool load);
    int Erase(int handle);
    int WriteMarks(int handle, int count);
    int ReadData(int handle, std::span<char> destination, qint64& read);
    int WriteData(int handle, std::span<const char> source, qint64& written);
    /// The storage descriptor: 32-bit offsets of the vendor text at byte 12 and of the product text at 16.
    int StorageDescriptor(int handle, QByteArray& descriptor);

    // The ASPI manager.
    /// Bits 8 to 15 the status (1 ready, 0xE8 no adapters), bits 0 to 7 the adapter count.
    std::uint32_t SupportInfo() const;
    /// Carries out a request block and leaves its status in byte 1.
    void SendCommand(std::uint8_t* request);
    /// A buffer of `length` bytes, or an empty span.
    std::span<char> LendBuffer(int length);
    void ReturnBuffer(std::span<char> buffer);
    bool OpenScanBuffer() const { return m_options.ScanBufferSize > 0; }
    /// Answers the scan-buffer driver's control codes into `output`.
    bool ScanBufferControl(std::uint32_t code, std::span<char> output);

private:
    struct Unit
    {
        Drive Setup;
        std::unique_ptr<TapeImage> Image;
        std::unique_ptr<ScsiTarget> Scsi;
        int Sharers = 0;
        bool Exclusive = false;
    };
    Unit* ByHandle(int handle);
    Unit* ByAddress(int adapter, int target);
    static int CodeOf(TapeImage::Outcome outcome);
    void Execute(std::uint8_t* request);

    Options m_options;
    std::vector<std::unique_ptr<Unit>> m_units;
    std::map<int, Unit*> m_handles;
    int m_nextHandle = 1;
    std::vector<std::unique_ptr<std::vector<char>>> m_lent;
    std::vector<char> m_scanBuffer;
};
