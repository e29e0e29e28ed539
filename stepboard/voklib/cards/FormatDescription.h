// The base of the format descriptions: small XML files that lie beside the file they describe, under
// its full name with ".fmt" appended. It reads and writes the frame that all of them share.
#pragma once

#include "base/FlatXml.h"
#include "base/VokConsole.h"

#include <QString>

#include <vector>

class FormatDescription
{
public:
    /// The attributes of the root element, as last read.
    QString Version;
    QString DisplayName;
    QString Description;

    const QString& FileName() const { return m_fileName; }

    /// Why the last read or write failed, as a sentence that names the file. A description that is
    /// simply not there is no error: the read gives false and this stays empty.
    const QString& ErrorText() const { return m_errorText; }
    /// Gives the error, if there is one, to the console as a warning.
    void WarnOfError(VokConsole* console) const;

protected:
    struct Root
    {
        const char* Name;
        const char* RefusalText; ///< The error for a file with another root.
    };

    struct Contents
    {
        enum class Outcome { Read, Missing, Unreadable, WrongRoot };

        Outcome Result = Outcome::Read;
        /// Everything below the root, in document order; nothing unless the whole file is sound.
        std::vector<XmlElement> Elements;

        bool WasRead() const { return Result == Outcome::Read; }
    };

    explicit FormatDescription(const QString& describedFile) : m_fileName(describedFile + ".fmt") {}

    void ClearError() { m_errorText.clear(); }
    /// Keeps the error of an earlier read when this one has none.
    Contents ReadElements(const QString& path, const Root& root);
    /// Replaces the description's own file. `displayName` becomes the root's "Name".
    bool WriteElements(const Root& root, const QString& displayName, const QString& description,
                       std::vector<XmlElement> elements);

private:
    QString m_fileName;
    QString m_errorText;
};
