/*
 * Names the user's default description for each kind of file, and lays that default and then the
 * file's own over one layout, so the later reading prevails.
 */
#include "voklib/geometry/SpsFormat.h"

#include <QStandardPaths>

QString SpsFormat::DefaultName(SurveyFileKind kind)
{
    const char* name = kind == SurveyFileKind::Sources     ? "/AuxiliaryFormat/SPS Default Format"
                       : kind == SurveyFileKind::Receivers ? "/AuxiliaryFormat/RPS Default Format"
                                                           : "/AuxiliaryFormat/XPS Default Format";
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/kaj" + name;
}

bool SpsFormat::ReadDialect(const Dialect& dialect, SurveyColumnLayout& layout)
{
    ClearError();
    const QString defaultFile = SpsFormat(DefaultName(m_kind), m_kind).FileName();
    // Only a wrong root stops here; after any other outcome the file's own description is still
    // applied.
    if (ApplyFile(defaultFile, dialect, layout) == Contents::Outcome::WrongRoot)
        return false;
    return ApplyFile(FileName(), dialect, layout) == Contents::Outcome::Read && ErrorText().isEmpty();
}
