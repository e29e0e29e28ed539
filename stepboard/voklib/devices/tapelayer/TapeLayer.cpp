/*
 * Offers the same drives by two routes: numbered devices used through handles, and request blocks
 * addressed by adapter and target. Both end at the one TapeImage of a unit, so position, medium
 * and block length are shared between them. Numbered calls look up the handle, run the image
 * operation and translate its outcome with CodeOf; request blocks pass from SendCommand to Execute
 * and on to the unit's ScsiTarget. Lent buffers and the scan buffer are kept here on behalf of the
 * caller.
 */
#include "voklib/devices/tapelayer/TapeLayer.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// Values for byte 1 of a request block, where the caller looks for the result.
enum RequestStatus : std::uint8_t { Completed = 1, Failed = 4, BadAdapter = 0x81, NoDevice = 0x82 };

// Fills a fixed-width field: short text is padded with blanks, long text is cut, and no
// terminating zero is written.
void PutText(std::uint8_t* at, const char* text, int width)
{
    std::memset(at, ' ', width);
    std::memcpy(at, text, std::min<std::size_t>(std::strlen(text), width));
}

} // namespace

TapeImage& TapeLayer::AddDrive(const Drive& drive)
{
    auto unit = std::make_unique<Unit>();
    unit->Setup = drive;
    // The image is made first because the target keeps a reference to it. The image has its own
    // copy of the settings, so later changes are seen through Image->Settings() and not in Setup.
    unit->Image = std::make_unique<TapeImage>(drive.Settings);
    unit->Scsi = std::make_unique<ScsiTarget>(*unit->Image);
    // Units live on the heap, so the returned reference and the pointers in m_handles stay valid
    // when the vector grows.
    return *m_units.emplace_back(std::move(unit))->Image;
}

TapeLayer::Unit* TapeLayer::ByHandle(int handle)
{
    const auto found = m_handles.find(handle);
    return found == m_handles.end() ? nullptr : found->second;
}

TapeLayer::Unit* TapeLayer::ByAddress(int adapter, int target)
{
    for (const auto& unit : m_units) {
        // The test of the unit's target keeps a drive without a SCSI address from being found. If
        // two drives share an address, the first one added answers.
        if (unit->Setup.Target >= 0 && unit->Setup.Adapter == adapter && unit->Setup.Target == target)
            return unit.get();
    }
    return nullptr;
}

int TapeLayer::CodeOf(TapeImage::Outcome outcome)
{
    using enum TapeImage::Outcome;
    switch (outcome) {
    case Done: return Success;
    case FileMark: return FileMarkDetected;
    case EndOfData: return NoDataDetected;
    case BeginningOfTape: return BeginningOfMedia;
    // Both outcomes give the same code; a caller of WriteData tells them apart by the count
    // written.
    case EarlyWarning:
    case EndOfMedium: return EndOfMedia;
    case WriteProtected: return WriteProtect;
    case NoMedium: return NoMediaInDrive;
    case Damaged:
    case Failed: break;
    }
    return DataError;
}

int TapeLayer::Open(int number, bool shared, int& handle)
{
    handle = 0;
    // The check for a negative number is needed because drives without a device number hold -1 and
    // would otherwise match it.
    const auto unit = std::ranges::find_if(
        m_units, [&](const auto& each) { return number >= 0 && each->Setup.DeviceNumber == number; });
    if (unit == m_units.end())
        return NotFound;
    Unit& found = **unit;
    if (found.Setup.AccessDenied)
        return AccessDenied;
    // An exclusive opener shuts out everyone, and an exclusive open also fails while sharers
    // remain. Hence a unit has either one exclusive handle or some shared ones, which Close relies
    // on.
    if (found.Exclusive || (!shared && found.Sharers > 0))
        return SharingViolation;
    if (shared)
        ++found.Sharers;
    else
        found.Exclusive = true;
    handle = m_nextHandle++;
    m_handles[handle] = &found;
    return Success;
}

void TapeLayer::Close(int handle)
{
    Unit* const unit = ByHandle(handle);
    if (!unit)
        return;
    // The handle doesn't record how it was opened; the unit's flag tells, since exclusive and
    // shared handles can't exist together.
    if (unit->Exclusive)
        unit->Exclusive = false;
    else
        unit->Sharers = std::max(unit->Sharers - 1, 0);
    m_handles.erase(handle);
}

int TapeLayer::DriveLimits(int handle, int& minimumBlock, int& maximumBlock)
{
    Unit* const unit = ByHandle(handle);
    if (!unit)
        return InvalidParameter;
    minimumBlock = unit->Image->Settings().MinimumBlock;
    maximumBlock = unit->Image->Settings().MaximumBlock;
    return Success;
}

int TapeLayer::MediaInformation(int handle, Media& media)
{
    Unit* const unit = ByHandle(handle);
    if (!unit)
        return InvalidParameter;
    const TapeDriveSettings& settings = unit->Image->Settings();
    if (!settings.HasMedium)
        return NoMediaInDrive;
    media.Capacity = settings.Capacity;
    // Counted from the position, not from the end of the recorded data: after a rewind it is the
    // full capacity.
    media.Remaining = std::max<qint64>(settings.Capacity - unit->Image->Position(), 0);
    media.BlockSize = unit->Scsi->BlockLength();
    media.WriteProtected = settings.WriteProtected;
    return Success;
}

int TapeLayer::SetBlockSize(int handle, int size)
{
    Unit* const unit = ByHandle(handle);
    if (!unit)
        return InvalidParameter;
    if (!unit->Image->Settings().HasMedium)
        return NoMediaInDrive;
    // The block size is the drive's mode, which its SCSI side keeps.
    std::uint8_t cdb[10] = {0x55, 0x10, 0, 0, 0, 0, 0, 0, 16, 0};
    char data[16] = {};
    data[7] = 8;
    data[13] = char(size >> 16);
    data[14] = char(size >> 8);
    data[15] = char(size);
    return unit->Scsi->Execute(cdb, data) == ScsiTarget::Good ? Success : InvalidParameter;
}

int TapeLayer::Status(int handle)
{
    Unit* const unit = ByHandle(handle);
    if (!unit)
        return InvalidParameter;
    return unit->Image->Settings().HasMedium ? Success : NoMediaInDrive;
}

int TapeLayer::SetPosition(int handle, int method, std::uint32_t low, std::uint32_t high)
{
    Unit* const unit = ByHandle(handle);
    if (!unit)
        return InvalidParameter;
    TapeImage& image = *unit->Image;
    // The two halves form one signed 64-bit count: low and high both 0xFFFFFFFF give -1, one item
    // backward. Rewind and end of data ignore it.
    const auto count = static_cast<qint64>((static_cast<quint64>(high) << 32) | low);
    switch (method) {
    case RewindTape: return CodeOf(image.Rewind());
    case EndOfData: return CodeOf(image.SpaceToEndOfData());
    // Only the outcome is returned; how many items were passed before an early stop is not.
    case RelativeBlocks: return CodeOf(image.SpaceBlocks(count).What);
    case FileMarks: return CodeOf(image.SpaceFiles(count).What);
    default: return InvalidParameter;
    }
}

int TapeLayer::Prepare(int handle, bool load)
{
    Unit* const unit = ByHandle(handle);
    if (!unit)
        return InvalidParameter;
    return CodeOf(load ? unit->Image->Load() : unit->Image->Unload());
}

int TapeLayer::Erase(int handle)
{
    Unit* const unit = ByHandle(handle);
    return unit ? CodeOf(unit->Image->Erase()) : InvalidParameter;
}

int TapeLayer::WriteMarks(int handle, int count)
{
    Unit* const unit = ByHandle(handle);
    return unit ? CodeOf(unit->Image->WriteFileMarks(count)) : InvalidParameter;
}

int TapeLayer::ReadData(int handle, std::span<char> destination, qint64& read)
{
    read = 0;
    Unit* const unit = ByHandle(handle);
    if (!unit)
        return InvalidParameter;
    // A file mark comes back as FileMarkDetected with nothing read, and the next call continues
    // after it.
    const TapeImage::Read block = unit->Image->ReadBlock(destination);
    if (block.What != TapeImage::Outcome::Done)
        return CodeOf(block.What);
    read = std::min<qint64>(block.Length, std::ssize(destination));
    // A block of 1000 bytes read into 512 gives 512 bytes and MoreData. The other 488 are skipped,
    // because ReadBlock has already moved past the block.
    return block.Length > std::ssize(destination) ? MoreData : Success;
}

int TapeLayer::WriteData(int handle, std::span<const char> source, qint64& written)
{
    written = 0;
    Unit* const unit = ByHandle(handle);
    if (!unit)
        return InvalidParameter;
    const TapeImage::Outcome outcome = unit->Image->WriteBlock(source);
    // An early warning still means the block is on the medium, so EndOfMedia with a full count is
    // a successful write near the end, and with 0 a refused one.
    if (outcome == TapeImage::Outcome::Done || outcome == TapeImage::Outcome::EarlyWarning)
        written = std::ssize(source);
    return CodeOf(outcome);
}

int TapeLayer::StorageDescriptor(int handle, QByteArray& descriptor)
{
    Unit* const unit = ByHandle(handle);
    if (!unit)
        return InvalidParameter;
    const TapeDriveSettings& settings = unit->Image->Settings();
    // The fixed part is 40 bytes, and the texts follow it, each ending in a zero byte. With the
    // default names the vendor is at 40, the product at 48, and the total of 58 goes to byte 4.
    descriptor = QByteArray(40, '\0');
    const auto place = [&](int field, const QString& text) {
        // An empty text leaves its offset at 0 and adds no bytes.
        if (text.isEmpty())
            return;
        // The offset is stored before the text is appended, while the size is still the place
        // where the text will start.
        qToLittleEndian(static_cast<quint32>(descriptor.size()), descriptor.data() + field);
        descriptor += text.toLatin1() + '\0';
    };
    place(12, settings.Vendor);
    place(16, settings.Product);
    qToLittleEndian(static_cast<quint32>(descriptor.size()), descriptor.data() + 4);
    return Success;
}

std::uint32_t TapeLayer::SupportInfo() const
{
    if (m_options.Adapters <= 0)
        return 0xE8u << 8;
    // One adapter gives 0x0101. The cap at 255 keeps a larger count from spilling into the status
    // bits.
    return (1u << 8) | static_cast<std::uint32_t>(std::min(m_options.Adapters, 255));
}

void TapeLayer::SendCommand(std::uint8_t* request)
{
    const int adapter = request[2];
    // Checked ahead of the command code, so even an inquiry for an adapter number out of range
    // gets BadAdapter.
    if (adapter >= m_options.Adapters) {
        request[1] = BadAdapter;
        return;
    }
    switch (request[0]) {
    case 0: // adapter inquiry
        request[8] = static_cast<std::uint8_t>(m_options.Adapters);
        request[9] = 7;
        PutText(request + 10, "TAPE LAYER", 16);
        PutText(request + 26, "FILE ADAPTER", 16);
        request[45] = static_cast<std::uint8_t>(m_options.TargetsPerAdapter);
        request[1] = Completed;
        return;
    case 1: // device type
        // Each target has a single logical unit, so byte 9 must be 0; Execute applies the same
        // rule.
        if (ByAddress(adapter, request[8]) && request[9] == 0) {
            request[10] = 1;
            request[1] = Completed;
        } else {
            request[1] = NoDevice;
        }
        return;
    case 2: Execute(request); return;
    case 7: request[1] = Completed; return; // rescan
    default: request[1] = Failed; return;
    }
}

void TapeLayer::Execute(std::uint8_t* request)
{
    Unit* const unit = ByAddress(request[2], request[8]);
    if (!unit || request[9] != 0) {
        request[1] = NoDevice;
        return;
    }
    char* buffer = nullptr;
    // The caller's data pointer is copied out bytewise, since its place in the block need not be
    // aligned. It takes the pointer size of this build: 8 bytes would fill 16 to 23, just before
    // the sense length at 24.
    std::memcpy(&buffer, request + 16, sizeof buffer);
    const std::uint32_t length = qFromLittleEndian<quint32>(request + 12);
    // The command field runs from 60 to 75; a longer claimed length would run into the sense area
    // at 76.
    const int cdbLength = std::min<int>(request[25], 16);
    const ScsiTarget::Status status = unit->Scsi->Execute(
        std::span<const std::uint8_t>(request + 60, cdbLength), std::span<char>(buffer, buffer ? length : 0));
    request[26] = 0;
    request[27] = status;
    if (status == ScsiTarget::Good) {
        request[1] = Completed;
        return;
    }
    // Copies no more than the caller has room for, and at most 16 of the target's 18 sense bytes.
    std::memcpy(request + 76, unit->Scsi->Sense().data(), std::min<std::size_t>(request[24], 16));
    request[1] = Failed;
}

std::span<char> TapeLayer::LendBuffer(int length)
{
    if (!m_options.AspiBuffers || length <= 0 || length > m_options.AspiBufferLimit)
        return {};
    // Each buffer is a vector of its own on the heap, so a lent span stays valid while others are
    // added or returned. It starts zero-filled.
    auto& buffer = m_lent.emplace_back(std::make_unique<std::vector<char>>(length));
    return *buffer;
}

void TapeLayer::ReturnBuffer(std::span<char> buffer)
{
    // Matched by start address alone; a span that was not lent from here, or an empty one, removes
    // nothing.
    std::erase_if(m_lent, [&](const auto& lent) { return lent->data() == buffer.data(); });
}

bool TapeLayer::ScanBufferControl(std::uint32_t code, std::span<char> output)
{
    switch (code) {
    case 0x222000:
        if (output.size() < 12)
            return false;
        // This code has to come first: it creates the zero-filled buffer that the next one hands
        // out. With a configured size of 0 the buffer stays empty, and the request for its address
        // then fails.
        m_scanBuffer.assign(m_options.ScanBufferSize, '\0');
        std::fill(output.begin(), output.end(), '\0');
        return true;
    case 0x222004: {
        if (output.size() < 16 || m_scanBuffer.empty())
            return false;
        char* address = m_scanBuffer.data();
        // The reply holds the address from byte 0 and the size at byte 12, hence the minimum of 16
        // bytes. The caller works on the buffer directly, so the address is good only until the
        // buffer is released or set up again.
        std::memcpy(output.data(), &address, sizeof address);
        qToLittleEndian(static_cast<quint32>(m_scanBuffer.size()), output.data() + 12);
        return true;
    }
    case 0x222008: m_scanBuffer.clear(); return true;
    default: return false;
    }
}
