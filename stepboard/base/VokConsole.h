// The interface through which every part of the system reports to the user.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class VokConsole
{
public:
    virtual ~VokConsole() = default;

    virtual void Message(const QString& text, const QColor& color = Qt::black) = 0;

    /// With `show`, a console in the GUI thread also opens a message box.
    virtual void Error(const QString& text, bool show = false) = 0;
    virtual void Warning(const QString& text, bool show = false) = 0;

    virtual void Debug(const QString& text) = 0;
    virtual void LowLevel(const QString& text) = 0;

    /// Ask before formatting a line in a loop: these levels are normally off.
    virtual bool ShowsDebug() const { return false; }
    virtual bool ShowsLowLevel() const { return false; }

    virtual void InitProgress(const QString& text, int total, bool dialog) = 0;
    /// False when the user has cancelled; the caller then stops its work.
    virtual bool UpdateProgress(int done) = 0;
    virtual void ClearProgress() = 0;

    /// Reports an error and gives false, for `return console->Fail(...)`.
    bool Fail(const QString& text, bool show = false)
    {
        Error(text, show);
        return false;
    }

    /// A console that drops everything, so that nobody needs to test for a null one.
    static VokConsole* Silent();
};

Q_DECLARE_INTERFACE(VokConsole, "VokConsole")

/// Text from outside (a name from a folder, a peer, a card, a tape or a file's headers) as a console, a
/// report or a log shows it: every control character and line separator becomes an escape (`\n`, `\t`,
/// `\r`, `\x01`, `\u2028`) and a backslash is doubled, so that the text stays on its line and its shown
/// form is read back to one text only. A name used to open a file stays as it is. A text longer than any
/// path that the system takes is cut after that many characters, saying how long it was, so that a
/// message that names it stays readable.
QString Printable(const QString& text);
constexpr int PrintableLength = 4096;

/// A line as a console writes it: the line breaks and tabs of the program's own texts stay, other control
/// characters are escaped as `Printable` escapes them, and backslashes stay as they are.
QString WithoutStrayControls(const QString& line);
