// A view of header bytes as they were read. A field that lies wholly or partly beyond them reads as 0,
// so a header that is shorter than its layout can never lead a decoder outside the bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

class FieldBytes
{
public:
    FieldBytes() = default;
    explicit FieldBytes(std::span<const char> bytes, std::endian order = std::endian::big)
        : m_bytes(bytes), m_order(order)
    {}
    explicit FieldBytes(const QByteArray& bytes, std::endian order = std::endian::big)
        : FieldBytes(std::span(bytes.constData(), static_cast<std::size_t>(bytes.size())), order)
    {}

    qint64 Size() const { return std::ssize(m_bytes); }
    bool Holds(qint64 offset, qint64 count) const
    {
        return offset >= 0 && count >= 0 && offset + count <= Size();
    }
    /// From `offset` on, as far as the bytes go.
    FieldBytes From(qint64 offset, qint64 count = -1) const
    {
        if (offset < 0 || offset >= Size())
            return FieldBytes(std::span<const char>(), m_order);
        const qint64 left = Size() - offset;
        return FieldBytes(m_bytes.subspan(offset, count < 0 || count > left ? left : count), m_order);
    }
    std::span<const char> Span() const { return m_bytes; }

    std::uint8_t U8(qint64 offset) const
    {
        return Holds(offset, 1) ? static_cast<std::uint8_t>(m_bytes[offset]) : 0;
    }
    int I8(qint64 offset) const { return static_cast<std::int8_t>(U8(offset)); }
    int U16(qint64 offset) const { return static_cast<int>(Unsigned(offset, 2)); }
    int I16(qint64 offset) const { return static_cast<std::int16_t>(Unsigned(offset, 2)); }
    int U24(qint64 offset) const { return static_cast<int>(Unsigned(offset, 3)); }
    int I24(qint64 offset) const
    {
        const auto value = static_cast<std::int32_t>(Unsigned(offset, 3));
        return value >= 0x800000 ? value - 0x1000000 : value;
    }
    std::uint32_t U32(qint64 offset) const { return static_cast<std::uint32_t>(Unsigned(offset, 4)); }
    int I32(qint64 offset) const { return static_cast<std::int32_t>(U32(offset)); }
    float F32(qint64 offset) const { return std::bit_cast<float>(U32(offset)); }
    double F64(qint64 offset) const { return std::bit_cast<double>(Unsigned(offset, 8)); }

    /// `digits` decimal digits from the high (0) or low (1) nibble of `offset` on. A nibble above 9 is
    /// counted with its value, and remembered with the place of the first such: see HasBadDigits.
    int Bcd(qint64 offset, int startNibble, int digits) const
    {
        int value = 0;
        for (int index = 0; index < digits; ++index) {
            const int nibble = Nibble(offset, startNibble + index);
            if (nibble > 9 && !m_badDigits)
                m_badByte = offset + (startNibble + index) / 2;
            if (nibble > 9)
                m_badDigits = true;
            value = value * 10 + nibble;
        }
        return value;
    }
    int Bcd(qint64 offset, int digits) const { return Bcd(offset, 0, digits); }
    /// The same, for fields that are shown only and whose digits are not checked.
    int BcdAsStored(qint64 offset, int startNibble, int digits) const
    {
        const bool bad = m_badDigits;
        const qint64 badByte = m_badByte;
        const int value = Bcd(offset, startNibble, digits);
        m_badDigits = bad;
        m_badByte = badByte;
        return value;
    }
    /// Nibble `index` from the high nibble of `offset` on.
    int Nibble(qint64 offset, int index) const
    {
        const std::uint8_t byte = U8(offset + index / 2);
        return index % 2 == 0 ? byte >> 4 : byte & 0x0F;
    }

    /// Up to the first zero byte, and no further than the bytes go.
    QString Text(qint64 offset, qint64 count) const
    {
        const FieldBytes part = From(offset, count);
        if (part.m_bytes.empty())
            return {};
        const auto length = static_cast<qsizetype>(strnlen(part.m_bytes.data(), part.m_bytes.size()));
        return QString::fromLatin1(part.m_bytes.data(), length);
    }

    bool HasBadDigits() const { return m_badDigits; }
    /// The offset of the byte that holds the first digit above 9, or -1.
    qint64 BadDigitByte() const { return m_badDigits ? m_badByte : -1; }
    void ClearBadDigits() const { m_badDigits = false; }

private:
    std::uint64_t Unsigned(qint64 offset, int count) const
    {
        if (!Holds(offset, count))
            return 0;
        std::uint64_t value = 0;
        for (int index = 0; index < count; ++index) {
            const int at = m_order == std::endian::big ? index : count - 1 - index;
            value = value << 8 | static_cast<std::uint8_t>(m_bytes[offset + at]);
        }
        return value;
    }

    std::span<const char> m_bytes;
    std::endian m_order = std::endian::big;
    mutable bool m_badDigits = false;
    mutable qint64 m_badByte = -1;
};
