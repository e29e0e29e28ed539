// A tape drive that the system presents as a numbered tape device (Tape0, Tape1 ...), driven through the
// system's tape calls. The device is opened shared when the drive is found and exclusively when it is
// opened again after a Close.
#pragma once

#include "voklib/devices/TapeDevice.h"

#include <vector>

class TapeLayer;

class TapeSpti : public TapeDevice
{
public:
    static constexpr int BufferSize = 131072;

    TapeSpti(VokConsole* console, TapeLayer& system, int driveIndex);
    ~TapeSpti() override;
    Q_DISABLE_COPY_MOVE(TapeSpti)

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

    bool Load();
    bool SetBlockSize(int size);
    int BlockSize();
    qint64 Capacity();
    qint64 Remaining();
    bool IsWriteProtected();
    /// The system's code of the last failed call.
    int ErrorCode() const { return m_error; }
    /// The text of a system code.
    static QString ErrorText(int code);

private:
    bool ReadDriveInformation();
    bool ReadMediaInformation();
    /// "<reason> on: <display name>", shown; gives false.
    bool ReportError(int code);
    bool Skip(int method, int count, const char* unit, int& counter);

    TapeLayer& m_system;
    int m_handle = 0;
    int m_error = 0;
    qint64 m_capacity = 0, m_remaining = 0;
    int m_blockSize = 0;
    bool m_writeProtected = false;
    std::vector<char> m_ownBuffer;
};
