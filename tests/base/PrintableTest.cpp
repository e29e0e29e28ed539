#include "base/VokConsole.h"

#include <gtest/gtest.h>

TEST(Printable, ShowsEachControlCharacterAsAnEscapeOnOneLine)
{
    const struct
    {
        QString text;
        QString shown;
    } cases[] = {
        {"shot 12.sgy", "shot 12.sgy"},
        {"", ""},
        {"b\n*** Error: a forged line\nProcessing complete\n.dat",
         R"(b\n*** Error: a forged line\nProcessing complete\n.dat)"},
        {"a\tb\rc", R"(a\tb\rc)"},
        {QString("x") + QChar(1) + QChar(0x1b) + "[31m" + QChar(0x7f), R"(x\x01\x1b[31m\x7f)"},
        {QString("nul") + QChar(0) + "end", R"(nul\x00end)"},
        // Line and paragraph separators break the widget's lines; C1 controls are controls too.
        {QString("p") + QChar(0x2028) + "q" + QChar(0x2029) + QChar(0x85), R"(p\u2028q\u2029\x85)"},
        // A backslash is doubled, so that a name that holds the text of an escape is told apart.
        {R"(a\nb)", R"(a\\nb)"},
        {R"(C:\shots\x01)", R"(C:\\shots\\x01)"},
        {QString::fromUtf8("Zählung Ω.sgy"), QString::fromUtf8("Zählung Ω.sgy")},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(Printable(text), shown);
    }
}

// A name longer than any path that a system takes is shown cut, saying how long it was.
TEST(Printable, CutsATextLongerThanAnyPath)
{
    EXPECT_EQ(Printable(QString(PrintableLength, 'a')), QString(PrintableLength, 'a'));
    EXPECT_EQ(Printable(QString(PrintableLength, 'a') + "\n" + QString(10'000'000, 'b')),
              QString(PrintableLength, 'a') + "... (cut, of 10004097 characters)");
}

TEST(Printable, TheConsoleKeepsItsOwnLineBreaksAndEscapesTheRest)
{
    EXPECT_EQ(WithoutStrayControls("seconds.\n\tnext"), "seconds.\n\tnext");
    EXPECT_EQ(WithoutStrayControls(QString("a\rb") + QChar(0x1b) + R"(\c)"), R"(a\rb\x1b\c)");
}
