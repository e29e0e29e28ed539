/*
 * Finds the tape drives once, in the constructor, and keeps them until destruction. UseAspi picks
 * one of two paths: either numbered SPTI devices are tried in turn, or LoadAspi reads the adapter
 * count and obtains one transfer buffer, after which adapters and targets are scanned. The buffer
 * comes from the first source that yields one, in the order scan buffer, manager's buffer, heap.
 * m_bufferKind records which it was, so that ReleaseAspi gives it back in the matching way. ASPI
 * drives share that buffer and send their requests through this object.
 */
#include "voklib/devices/ScsiPort.h"

#include "voklib/devices/TapeAspi.h"
#include "voklib/devices/TapeSpti.h"
#include "voklib/devices/tapelayer/TapeLayer.h"

#include <QtEndian>

#include <array>
#include <cstring>
#include <new>

ScsiPort::ScsiPort(VokConsole* console, TapeLayer& system)
    : m_console(console ? console : VokConsole::Silent()), m_system(system)
{
    Probe();
}

ScsiPort::~ScsiPort()
{
    // Cleared by hand because the members' own destruction runs after this body, when the buffer
    // that the drives point into would already be released.
    m_drives.clear();
    ReleaseAspi();
}

TapeDevice* ScsiPort::GetDrive(const QString& displayName) const
{
    for (const auto& drive : m_drives) {
        if (drive->DisplayName() == displayName)
            return drive.get();
    }
    return nullptr;
}

bool ScsiPort::UseAspi()
{
    if (!m_system.Settings().AspiPlatform)
        return false;
    if (m_system.Settings().AspiInstalled)
        return true;
    m_console->Message("ASPI Manager not installed on WinXP. Using Windows SPTI IO. ");
    return false;
}

bool ScsiPort::Probe()
{
    if (!UseAspi()) {
        for (int index = 0;; ++index) {
            auto drive = std::make_unique<TapeSpti>(m_console, m_system, index);
            if (!drive->IsValid())
                break; // drives are taken up to the first gap in the numbering
            m_drives.push_back(std::move(drive));
        }
        return !m_drives.empty();
    }
    if (!LoadAspi())
        return false;
    for (int adapter = 0; adapter < m_adapters; ++adapter) {
        const int targets = InquireAdapter(adapter);
        for (int target = 0; target < targets; ++target) {
            if (!IsTapeDevice(adapter, target))
                continue;
            // The callback captures this object, so a drive must not outlive the port. An invalid
            // drive is only left out here, since SCSI IDs may have gaps, whereas the numbered
            // devices above end at the first one.
            auto drive = std::make_unique<TapeAspi>(
                m_console, adapter, target, [this](std::uint8_t* request) { m_system.SendCommand(request); },
                m_buffer);
            if (drive->IsValid())
                m_drives.push_back(std::move(drive));
        }
    }
    return !m_drives.empty();
}

bool ScsiPort::LoadAspi()
{
    // Probe gets here only after UseAspi has seen the manager installed; the test serves direct
    // callers.
    if (!m_system.Settings().AspiInstalled)
        return m_console->Fail("ASPI Manager not installed.", true);
    m_aspiLoaded = true;
    const std::uint32_t support = m_system.SupportInfo();
    // The low byte is the adapter count and the next one the status: 0x0103 means status 1,
    // initialized, with 3 adapters.
    const std::uint32_t status = (support >> 8) & 0xFF;
    if (status == 0xE8)
        return m_console->Fail("no SCSI adapters found.", true);
    if (status != 1)
        return m_console->Fail("ASPI Manager failed to initialize.", true);
    m_adapters = static_cast<int>(support & 0xFF);

    // The buffer taken here also bounds the block size, because TapeAspi caps its maximum block at
    // the buffer's length. The heap fallback therefore allows at most 65536 bytes.
    if (TakeScanBuffer() || TakeAspiBuffer())
        return true;
    try {
        m_heapBuffer.assign(65536, '\0');
    } catch (const std::bad_alloc&) {
        return m_console->Fail("failed to allocate memory for tape i/o.", true);
    }
    m_buffer = m_heapBuffer;
    m_bufferKind = BufferKind::Heap;
    return true;
}

bool ScsiPort::TakeScanBuffer()
{
    if (!m_system.OpenScanBuffer())
        return false;
    std::array<char, 12> state{};
    if (!m_system.ScanBufferControl(0x222000, state) || qFromLittleEndian<quint32>(state.data()) != 0)
        return false;
    std::array<char, 16> description{};
    if (!m_system.ScanBufferControl(0x222004, description))
        return false;
    // The 16-byte answer holds the buffer's address at its start and the length in bytes 12 to 15.
    char* address = nullptr;
    std::memcpy(&address, description.data(), sizeof address);
    const auto size = qFromLittleEndian<quint32>(description.data() + 12);
    if (!address || size == 0)
        return false;
    m_buffer = std::span<char>(address, size);
    m_bufferKind = BufferKind::ScanBuffer;
    return true;
}

bool ScsiPort::TakeAspiBuffer()
{
    if (!m_system.Settings().AspiBuffers) {
        m_console->Warning(
            "failed to find symbol - GetASPI32Buffer. Long block tape i/o will not be available.");
        return false;
    }
    // Largest first: if 524288 bytes are refused, 262144 and then 131072 are asked for. After
    // three refusals LoadAspi turns to the heap.
    for (const int length : {524288, 262144, 131072}) {
        if (const std::span<char> lent = m_system.LendBuffer(length); !lent.empty()) {
            m_buffer = lent;
            m_bufferKind = BufferKind::AspiBuffer;
            return true;
        }
    }
    return false;
}

int ScsiPort::InquireAdapter(int adapter)
{
    // Byte 1 is the status written back by the manager, 1 meaning done. It is read straight after
    // the call, so SendCommand has to finish the request before it returns.
    std::array<std::uint8_t, 8> rescan{7, 0, static_cast<std::uint8_t>(adapter)};
    m_system.SendCommand(rescan.data());
    if (rescan[1] != 1) {
        m_console->Warning(QString("srbRescanPort failed on host adapter %1.").arg(adapter));
        return 0;
    }
    std::array<std::uint8_t, 60> inquiry{0, 0, static_cast<std::uint8_t>(adapter)};
    m_system.SendCommand(inquiry.data());
    if (inquiry[1] != 1) {
        m_console->Warning(QString("host adapter inquiry failed on host adapter %1.").arg(adapter));
        return 0;
    }
    const int targets = inquiry[45];
    // Only 8 and 16 are accepted as reported; a 0 or a 32, for example, gives 8.
    return targets == 8 || targets == 16 ? targets : 8;
}

bool ScsiPort::IsTapeDevice(int adapter, int target)
{
    std::array<std::uint8_t, 12> request{1, 0, static_cast<std::uint8_t>(adapter)};
    request[8] = static_cast<std::uint8_t>(target);
    m_system.SendCommand(request.data());
    // Status 1 says that the query succeeded, and device type 1 is SCSI's sequential-access type.
    return request[1] == 1 && request[10] == 1;
}

void ScsiPort::ReleaseAspi()
{
    switch (m_bufferKind) {
    case BufferKind::ScanBuffer: {
        std::array<char, 4> none{};
        m_system.ScanBufferControl(0x222008, none);
        break;
    }
    case BufferKind::AspiBuffer: m_system.ReturnBuffer(m_buffer); break;
    case BufferKind::Heap: m_heapBuffer = {}; break;
    case BufferKind::None: break;
    }
    // With the kind back at None, a second call releases nothing.
    m_buffer = {};
    m_bufferKind = BufferKind::None;
    m_aspiLoaded = false;
}
