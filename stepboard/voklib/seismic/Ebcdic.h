// The character code of SEG-Y text headers. The table is close to code page 037, but has the brackets,
// the braces, the bar, the caret and the number sign in other places.
#pragma once

#include <span>

/// In place. A code that has no printable character, a line end too, becomes a full stop.
void EbcdicToAscii(std::span<char> text);
/// In place. What is not printable becomes 0; the tilde, which has no code, becomes a hyphen.
void TextToEbcdic(std::span<char> text);
