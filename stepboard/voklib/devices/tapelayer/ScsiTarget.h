// A sequential-access SCSI target on a file-backed drive: it answers the stream-device commands that a
// tape host sends, with fixed-format sense data after a check condition.
#pragma once

#include "voklib/devices/tapelayer/TapeImage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

class ScsiTarget
{
public:
    static constexpr int SenseSize = 18;
    enum Status : std::uint8_t { Good = 0, CheckCondition = 2 };
    enum SenseKey : std::uint8_t {
        NoSense = 0,
        NotReady = 2,
        MediumError = 3,
        IllegalRequest = 5,
        DataProtect = 7,
        BlankCheck = 8,
        VolumeOverflow = 13,
    };

    explicit ScsiTarget(TapeImage& drive) : m_drive(drive), m_blockLength(drive.Settings().FixedBlock) {}

    /// Runs one command. `data` is the transfer buffer of its length; what a data-in command gives is at its
    /// start. After a check condition Sense() tells why.
    Status Execute(std::span<const std::uint8_t> cdb, std::span<char> data);
    const std::array<std::uint8_t, SenseSize>& Sense() const { return m_sense; }
    /// Bytes that the last data-in command gave.
    int Transferred() const { return m_transferred; }
    /// 0 in variable-block mode.
    int BlockLength() const { return m_blockLength; }
    TapeImage& Drive() { return m_drive; }

private:
    struct Condition
    {
        SenseKey Key = NoSense;
        bool FileMark = false, EndOfMedium = false, IncorrectLength = false;
        std::optional<std::int32_t> Information;
        std::uint8_t Asc = 0, Ascq = 0;
    };

    Status Check(const Condition& condition);
    Status Illegal() { return Check({.Key = IllegalRequest, .Asc = 0x24}); }
    Status Inquiry(std::span<const std::uint8_t> cdb, std::span<char> data);
    Status ModeSense(std::span<const std::uint8_t> cdb, std::span<char> data);
    Status ModeSelect(std::span<const std::uint8_t> cdb, std::span<char> data);
    Status BlockLimits(std::span<char> data);
    Status Read(std::span<const std::uint8_t> cdb, std::span<char> data);
    Status Write(std::span<const std::uint8_t> cdb, std::span<char> data);
    Status WriteFileMarks(std::span<const std::uint8_t> cdb);
    Status Space(std::span<const std::uint8_t> cdb);
    /// A drive outcome other than Done as sense data.
    Status Report(TapeImage::Outcome outcome, std::optional<std::int32_t> information = {});
    Status Give(std::span<char> data, std::span<const char> bytes);

    TapeImage& m_drive;
    int m_blockLength;
    int m_transferred = 0;
    std::array<std::uint8_t, SenseSize> m_sense{};
};
