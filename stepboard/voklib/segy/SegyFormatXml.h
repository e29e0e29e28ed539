// The XML file in which a user keeps a SEG-Y header layout under a name.
#pragma once

#include "base/FlatXml.h"
#include "voklib/segy/SegyFormat.h"

#include <QString>

class SegyFormatXml
{
public:
    /// What a step uses when it names no format file.
    static constexpr const char* StandardFileName = "SEGY Standard.xml";

    explicit SegyFormatXml(const QString& fileName);

    /// False for a file that is missing, empty, cut short, malformed or of another kind. Nothing is
    /// reported; ErrorText has the reason.
    bool Read();
    /// Replaces the file atomically.
    bool Write(const SegyFormat& format, const QString& description);

    /// What Read found, over the standard layout. Valid after a read that succeeded.
    const SegyFormat& Format() const { return m_format; }
    // The attributes of the root element.
    const QString& Name() const { return m_name; }
    const QString& Description() const { return m_description; }
    const QString& ErrorText() const { return m_errorText; }

    /// Empty for an unknown type.
    static QString DataTypeText(SegyDataType type);

private:
    void ReadSegyFormat(const FlatXml& document);
    void ReadTextHeader(const XmlElement& element);
    void ReadBinaryHeader(const XmlElement& element);
    void ReadTraceHeader(const XmlElement& element);
    void ReadHeaderWord(const XmlElement& element, bool hasAbbreviation);
    bool ReadBinaryWord(const QStringList& values);
    void ReadTraceWord(const SegyHeaderField& field);

    QString m_fileName;
    QString m_name;
    QString m_description;
    QString m_errorText;
    SegyFormat m_format;
};
