/*
 * Supplies a console that discards its messages, and makes text fit to show by turning control
 * characters into visible escapes. Printable and WithoutStrayControls share Escaped and differ in
 * whether line breaks and tabs survive.
 */
#include "base/VokConsole.h"

#include <algorithm>

namespace {

class SilentConsole : public VokConsole
{
public:
    void Message(const QString&, const QColor&) override {}
    void Error(const QString&, bool) override {}
    void Warning(const QString&, bool) override {}
    void Debug(const QString&) override {}
    void LowLevel(const QString&) override {}
    void InitProgress(const QString&, int, bool) override {}
    bool UpdateProgress(int) override { return true; }
    void ClearProgress() override {}
};

bool IsControl(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

void AppendEscaped(QString& shown, QChar c)
{
    switch (c.unicode()) {
    case '\n': shown += QLatin1String("\\n"); return;
    case '\t': shown += QLatin1String("\\t"); return;
    case '\r': shown += QLatin1String("\\r"); return;
    default: break;
    }
    if (c.unicode() < 0x100)
        shown += QString("\\x%1").arg(c.unicode(), 2, 16, QChar('0'));
    else
        shown += QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
}

enum class Breaks { Escaped, Kept };

QString Escaped(const QString& text, Breaks breaks)
{
    const auto needs = [breaks](QChar c) {
        if (breaks == Breaks::Kept)
            return c != '\n' && c != '\t' && IsControl(c);
        // The backslash is doubled in this mode, so that a typed \n cannot be mistaken for an
        // escaped line break. With breaks kept it stays single.
        return c == '\\' || IsControl(c);
    };
    if (std::none_of(text.cbegin(), text.cend(), needs))
        return text;
    QString shown;
    shown.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (!needs(c))
            shown += c;
        else if (c == '\\')
            shown += QLatin1String("\\\\");
        else
            AppendEscaped(shown, c);
    }
    return shown;
}

} // namespace

VokConsole* VokConsole::Silent()
{
    // One object serves all callers and lives until the program ends, so a caller must not delete
    // it.
    static SilentConsole console;
    return &console;
}

QString Printable(const QString& text)
{
    // The length is measured before escaping, so the result can be longer than PrintableLength;
    // cutting first also keeps an escape from being split.
    if (text.size() <= PrintableLength)
        return Escaped(text, Breaks::Escaped);
    return Escaped(text.left(PrintableLength), Breaks::Escaped) +
           QString("... (cut, of %1 characters)").arg(text.size());
}

QString WithoutStrayControls(const QString& line) { return Escaped(line, Breaks::Kept); }
