// The registry of the machine's tape drives. It finds them once, when it is made, owns them and hands
// them out by display name. Where the ASPI manager replaces the numbered tape devices it finds the
// sequential-access devices of every SCSI adapter; elsewhere the numbered devices up to the first gap.
#pragma once

#include "voklib/devices/TapeDevice.h"

#include <memory>
#include <vector>

class TapeLayer;

class ScsiPort
{
public:
    enum class BufferKind { None = 0, ScanBuffer = 1, AspiBuffer = 2, Heap = 3 };

    ScsiPort(VokConsole* console, TapeLayer& system);
    ~ScsiPort();
    Q_DISABLE_COPY_MOVE(ScsiPort)

    /// The drive whose display name is exactly `displayName`, or null.
    TapeDevice* GetDrive(const QString& displayName) const;
    const std::vector<std::unique_ptr<TapeDevice>>& Drives() const { return m_drives; }
    int HostAdapterCount() const { return m_adapters; }
    BufferKind TransferBufferKind() const { return m_bufferKind; }
    std::span<char> TransferBuffer() const { return m_buffer; }

    bool Probe();
    bool UseAspi();
    bool LoadAspi();
    /// The number of targets to try on the adapter; 0 skips it.
    int InquireAdapter(int adapter);
    bool IsTapeDevice(int adapter, int target);
    void ReleaseAspi();

private:
    bool TakeScanBuffer();
    bool TakeAspiBuffer();

    VokConsole* m_console;
    TapeLayer& m_system;
    std::vector<std::unique_ptr<TapeDevice>> m_drives;
    std::span<char> m_buffer;
    std::vector<char> m_heapBuffer;
    int m_adapters = 0;
    BufferKind m_bufferKind = BufferKind::None;
    bool m_aspiLoaded = false;
};
