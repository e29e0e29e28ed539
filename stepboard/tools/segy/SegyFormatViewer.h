// Shows a SEG-Y header format, lets the user change it, warns of trace header words that overlap, and saves
// it as a format file. Only Save has an effect: OK and Cancel both just close the window.
#pragma once

#include "tools/segy/HeaderWordTable.h"
#include "voklib/segy/SegyFormat.h"
#include "widgets/form/FormDialog.h"

class SegyFormatViewer : public FormDialog
{
public:
    enum class Purpose { View, Create };
    enum class Use { Read, Write };

    /// On a step's format file. Where there is none, it shows the standard layout.
    SegyFormatViewer(Purpose purpose, Use use, const QString& formatFile, QWidget* parent = nullptr);
    /// On a format that has no file yet.
    explicit SegyFormatViewer(const SegyFormat& format, QWidget* parent = nullptr);

    bool FormatSaved() const { return !m_formatFileName.isEmpty(); }
    /// The file that was last saved.
    QString FormatFileName() const { return m_formatFileName; }

    /// Whether a file was written.
    bool on_Save_clicked();
    /// Names the first word that shares bytes with the one that was changed.
    void CheckOverlap(const HeaderWordRow& changed);

private:
    explicit SegyFormatViewer(QWidget* parent);

    void FillFromFormat(const SegyFormat& format);
    SegyFormat CollectFormat() const;
    bool WordsOverlap(const HeaderWordRow& one, const HeaderWordRow& other) const;

    /// The page has no row for this word, but a saved format keeps it.
    SegyWordLocation m_cmpDatum = KeyWordInfo(SegyKeyWord::CmpDatum).Default;
    QString m_formatFileName;
    bool m_filling = false;
};
