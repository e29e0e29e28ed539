/*
 * Translates text in place through two 256-entry tables, both filled at compile time from the one
 * list of runs. The public functions only choose a table; Translate does the work byte by byte, so
 * the length of the text does not change.
 */
#include "voklib/seismic/Ebcdic.h"

#include <array>
#include <string_view>

namespace {

/// Characters that have consecutive codes.
struct Run
{
    int FirstCode;
    std::string_view Characters;
};

constexpr Run Runs[] = {
    {0x40, " "},         {0x4A, "#.<(+"},     {0x50, "&"},        {0x5A, "!$*);^"},    {0x60, "-/"},
    {0x6A, "|,%_>?"},    {0x79, "`:"},        {0x7C, "@'=\""},    {0x81, "abcdefghi"}, {0x8B, "{"},
    {0x91, "jklmnopqr"}, {0x9B, "}"},         {0xA2, "stuvwxyz"}, {0xAD, "["},         {0xBD, "]"},
    {0xC1, "ABCDEFGHI"}, {0xD1, "JKLMNOPQR"}, {0xE0, "\\"},       {0xE2, "STUVWXYZ"},  {0xF0, "0123456789"},
};

using Translation = std::array<char, 256>;

struct Translations
{
    Translation ToAscii{};
    Translation ToEbcdic{};
};

constexpr Translations Tables = [] {
    Translations tables;
    tables.ToAscii.fill('.');
    for (const Run& run : Runs) {
        int code = run.FirstCode;
        for (const char character : run.Characters) {
            // The run that starts at 0x4A with "#.<(+" gives the number sign 0x4A, the full stop
            // 0x4B and the plus sign 0x4E.
            tables.ToAscii[code] = character;
            tables.ToEbcdic[character] = static_cast<char>(code++);
        }
    }
    // Has to follow the loop, which sets the hyphen's code, 0x60.
    tables.ToEbcdic['~'] = tables.ToEbcdic['-'];
    return tables;
}();

void Translate(std::span<char> text, const Translation& table)
{
    // Where char is signed, a byte above 0x7F would be a negative index without the cast.
    for (char& byte : text)
        byte = table[static_cast<unsigned char>(byte)];
}

} // namespace

void EbcdicToAscii(std::span<char> text) { Translate(text, Tables.ToAscii); }

void TextToEbcdic(std::span<char> text) { Translate(text, Tables.ToEbcdic); }
