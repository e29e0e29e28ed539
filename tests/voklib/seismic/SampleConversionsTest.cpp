/*
 * Checks the conversions of raw recorded samples and text with hand-computed bit patterns. IBM
 * floats are tried both ways, including values that a float cannot hold. Packed integers and the
 * SEG-D exponent formats are only decoded, mostly from hex strings through one small helper, and
 * text goes to EBCDIC and back. Expected values are exact, so a change in rounding or in the
 * handling of short input shows up here.
 */
#include "voklib/seismic/SampleConversions.h"

#include "support/core/Printers.h"
#include "voklib/seismic/Ebcdic.h"
#include "voklib/seismic/IbmFloat.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

using FloatLimits = std::numeric_limits<float>;

// The count may exceed what the bytes hold, which lets a test see what happens to the values left
// over. Spaces in hex are skipped by fromHex, so they can be used to mark off the words.
std::vector<float> Converted(void (*convert)(std::span<const char>, std::span<float>), const char* hex,
                             int count)
{
    std::vector<float> values(count);
    convert(QByteArray::fromHex(hex), values);
    return values;
}

} // namespace

TEST(IbmFloat, KnownWordsBothWays)
{
    // The first word has sign 1, exponent 0x42 (16 to the power 2) and fraction 0x76A000, so it is
    // -0x76.A, or -118.625.
    const std::pair<std::uint32_t, float> cases[] = {{0xC276A000, -118.625F},
                                                     {0x41100000, 1},
                                                     {0x40280000, 0.15625F},
                                                     {0, 0},
                                                     {0x80000000, -0.F},
                                                     {0x60FFFFFF, FloatLimits::max()},
                                                     {0x21400000, FloatLimits::min()}};
    for (const auto& [word, value] : cases) {
        // Bits are compared because -0 and 0 are equal as floats.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(IbmToFloat(word)), std::bit_cast<std::uint32_t>(value))
            << value;
        EXPECT_EQ(FloatToIbm(value), word) << value;
    }
}

TEST(IbmFloat, BeyondTheRangeOfAFloat)
{
    // The word stands for 2^128, just above the largest float, and gives 0 rather than infinity.
    EXPECT_EQ(IbmToDouble(0x61100000), 0);
    EXPECT_TRUE(std::signbit(IbmToDouble(0xFFFFFFFF)));
    EXPECT_EQ(IbmToDouble(0x42001000), 0.0625);                                // Not normalised.
    EXPECT_EQ(IbmToDouble(0x1C1F0000), 3 * double{FloatLimits::denorm_min()}); // 3.875 of them, cut.
    // Too large a value becomes the largest IBM number of its sign, and NaN the largest positive
    // one.
    EXPECT_EQ(DoubleToIbm(-1e300), 0xFFFFFFFF);
    EXPECT_EQ(FloatToIbm(FloatLimits::quiet_NaN()), 0x7FFFFFFF);
    // The fraction of 1 starts with three zero bits, so the last bit of the float is lost.
    EXPECT_EQ(FloatToIbm(1 + FloatLimits::epsilon()), 0x41100000);
    for (const float subnormal : {FloatLimits::denorm_min(), FloatLimits::min() / 2, FloatLimits::min() / 8})
        EXPECT_EQ(IbmToFloat(FloatToIbm(subnormal)), subnormal);
}

TEST(SampleConversions, Integers)
{
    const QByteArray bytes = QByteArray::fromHex("1234fffffe800000");
    EXPECT_EQ(BcdToInt(bytes, 0, 0, 4), 1234);
    EXPECT_EQ(BcdToInt(bytes, 0, 1, 3), 234);
    // Digits above 9 are not refused: four of 15 give 15000 + 1500 + 150 + 15. Reading past the
    // end gives 0.
    EXPECT_EQ(BcdToInt(bytes, 2, 0, 4), 16665);
    EXPECT_EQ(BcdToInt(bytes, 8, 0, 2), 0);

    const std::span<const char> words = std::span(bytes).subspan(2);
    std::array<std::int32_t, 3> values{};
    Int24ArrayToInt32(words, values);
    // Six bytes hold two words, so the third value is 0.
    EXPECT_THAT(values, ElementsAre(-2, -8'388'608, 0));
    EXPECT_EQ(Int24ToInt(words.first<3>(), std::endian::little), -65'537);
    EXPECT_EQ(UInt24ToInt(words.first<3>()), 16'777'214);
}

TEST(SampleConversions, SegdExponentFormats)
{
    // Two bytes hold four 4-bit exponents, followed by four 16-bit mantissas: 3 with exponent 2 is
    // 12. The fifth value has no complete group and is 0.
    EXPECT_THAT(Converted(Segd20BitToFloat, "102f 0001 ffff 0003 8000 00", 5),
                ElementsAre(2, -1, 12, -0x1p30, 0));
    EXPECT_THAT(Converted(SegdHex8ToFloat, "01 81 21 7f 80", 5),
                ElementsAre(0.0625, -0.0625, 1, 31 * 256, 0));
    // Negative quaternary fractions are stored inverted: 0xa7 has exponent 2 and fraction 7, which
    // inverts to 8, so it is -(8/16) * 4^2 = -8. The hexadecimal formats keep the plain magnitude.
    EXPECT_THAT(Converted(SegdQuat8ToFloat, "28 a7 ff 30", 4), ElementsAre(8, -8, 0, 0));
    EXPECT_THAT(Converted(SegdQuat16ToFloat, "2800 a7ff 0001", 3), ElementsAre(8, -8, 0x1p-12));

    std::array<float, 3> values{};
    SegdHex16ToFloat(std::array<std::uint16_t, 3>{0x0001, 0xA200, 0x7FFF}, values);
    EXPECT_THAT(values, ElementsAre(0x1p-12, -2, 8191));
}

TEST(Ebcdic, EveryPrintableCharacterButTheTildeSurvives)
{
    QByteArray text;
    for (char character = ' '; character <= '~'; ++character)
        text += character;
    QByteArray translated = text;
    TextToEbcdic(translated);
    EbcdicToAscii(translated);
    EXPECT_EQ(translated, text.replace('~', '-'));

    QByteArray sample = "A 1.[\n\xE9";
    TextToEbcdic(sample);
    // Newline and the non-ASCII byte have no translation here: they become 0, which comes back as
    // a full stop.
    EXPECT_EQ(sample.toHex(), "c140f14bad0000");
    EbcdicToAscii(sample);
    EXPECT_EQ(sample, "A 1.[..");
}
