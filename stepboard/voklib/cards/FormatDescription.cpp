/*
 * Reads and writes the XML frame that format descriptions share: the root's attributes stay in the
 * object, the elements below it go to the caller. Reading and writing keep their failures in one
 * error text, which WarnOfError passes on.
 */
#include "voklib/cards/FormatDescription.h"

#include <QFile>

#include <utility>

namespace {

constexpr const char* WrittenVersion = "2.0.1";

} // namespace

void FormatDescription::WarnOfError(VokConsole* console) const
{
    if (!m_errorText.isEmpty())
        console->Warning(m_errorText);
}

FormatDescription::Contents FormatDescription::ReadElements(const QString& path, const Root& root)
{
    using enum Contents::Outcome;

    if (!QFile::exists(path))
        return {Missing, {}};

    FlatXml document;
    if (const FileResult result = document.ReadUpToFault(path, root.Name, root.RefusalText); !result) {
        m_errorText = "cannot use format file " + result.Reason;
        // A root name that was read before the failure tells another kind of file from a damaged
        // one; without a name the outcome is Unreadable.
        const bool wrongRoot = !document.Root.Name.isEmpty() && document.Root.Name != root.Name;
        return {wrongRoot ? WrongRoot : Unreadable, {}};
    }

    // Reached only after a successful read, so a failed one leaves the earlier attributes in
    // place.
    Version = document.Root.Value("Version");
    DisplayName = document.Root.Value("Name");
    Description = document.Root.Value("Description");
    return {Read, std::move(document.Elements)};
}

bool FormatDescription::WriteElements(const Root& root, const QString& displayName,
                                      const QString& description, std::vector<XmlElement> elements)
{
    const XmlElement top{root.Name,
                         {{"Version", WrittenVersion},
                          {"Name", displayName},
                          {"Location", "Survey"},
                          {"Description", description}}};
    const FileResult result = FlatXml{top, std::move(elements)}.Write(m_fileName);
    // A successful write also clears an earlier read's error.
    m_errorText = result ? QString() : "cannot write format file " + result.Reason;
    return result.Succeeded;
}
