// A sequential-access SCSI device reached through the ASPI manager: every drive operation is one SCSI
// command in an execute request block that the drive owns. The transfer buffer is the registry's,
// shared by all such drives.
#pragma once

#include "voklib/devices/TapeDevice.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

/// The manager's entry point that carries out a request block.
using AspiCommand = std::function<void(std::uint8_t* request)>;

class TapeAspi : public TapeDevice
{
public:
    static constexpr int RequestSize = 96;
    enum Result { Success = 0, EndOfData = -9, EarlyWarning = -99, Failed = -999 };

    TapeAspi(VokConsole* console, int adapter, int target, AspiCommand send, std::span<char> buffer);

    /// Records the mode.
    bool Open(OpenMode mode) override;
    bool Close() override;
    using TapeDevice::Read;
    bool Read(std::span<char> destination) override;
    bool Write(std::span<const char> source) override;

    bool IsReady() override;
    bool Rewind() override;
    bool Unload() override;
    bool SkipBlocks(int count) override;
    bool SkipFiles(int count) override;
    bool SkipToEndOfData() override;
    bool WriteFileMarks(int count) override;
    bool Erase() override;

    bool Inquire();
    bool IsWriteProtected();
    bool SetVariableBlockMode();
    bool ReadBlockLimits();
    int LastResult() const { return m_result; }

private:
    enum Flags : std::uint8_t { NoData = 0, DataIn = 0x08, DataOut = 0x10 };

    /// Sends the command and decodes the answer into the result and the residual count.
    /// `declaredLength` is the request's data length where it is not the buffer's: a SPACE's count.
    void Execute(std::span<const std::uint8_t> cdb, Flags flags, std::span<char> data, int timeoutMs,
                 std::optional<std::int32_t> declaredLength = {});
    void DecodeSense();
    bool Simple(std::uint8_t operation, int timeoutMs, const char* done, const char* failed);

    int m_adapter, m_target;
    AspiCommand m_send;
    std::array<std::uint8_t, RequestSize> m_request{};
    int m_result = Success;
    qint64 m_residual = 0;
    int m_timeout = 0;
};
