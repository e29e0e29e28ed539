// The controls that spell out a SEG-Y format, which the analyser and the format viewer both have, and the
// way from a format to them and back.
#pragma once

#include "tools/segy/HeaderWordTable.h"
#include "voklib/segy/SegyFormat.h"
#include "widgets/form/Form.h"

/// The two dialogs name some of the controls differently.
class FormatPage
{
public:
    static const FormatPage Analyzer;
    static const FormatPage Viewer;

    /// A part for each trace header word that the page has.
    Ui::Form Rows(Ui::Form (*makeRow)(const HeaderWordRow&)) const;

    /// All but the overrides of the binary header words.
    void Show(const SegyFormat& format, Ui::Controls& controls) const;
    /// What the page does not have is as in the standard layout.
    SegyFormat Read(const Ui::Controls& controls) const;
    SegyWordLocation ReadWord(const HeaderWordRow& row, const Ui::Controls& controls) const;

private:
    using StemOfRow = const char* (*)(const HeaderWordRow&);

    constexpr FormatPage(StemOfRow stem, const char* binaryTypeSuffix)
        : m_stem(stem), m_binaryTypeSuffix(binaryTypeSuffix)
    {}

    QString Stem(const HeaderWordRow& row) const { return m_stem(row); }
    void ShowWord(const HeaderWordRow& row, SegyWordLocation word, Ui::Controls& controls) const;

    StemOfRow m_stem;
    const char* m_binaryTypeSuffix;
};

/// Calls `visit(name, word)` for the three binary header words that a page has. The name is that of the
/// word's value control, and the stem of its others.
void ForEachBinaryWord(auto& format, auto visit)
{
    visit(QString("SampleFormat"), format.SampleFormatWord);
    visit(QString("SampleInterval"), format.SampleIntervalWord);
    visit(QString("SamplesPerTrace"), format.SamplesPerTraceWord);
}

/// The pages are full, so they are set in a small font.
void UseSmallFont(QWidget& dialog);

namespace Ui {

/// Named "ByteOrder". "Get from data" has the code NotSet.
Form ByteOrderRadios();
/// A text header's size, and the radios named "TextCode".
Form TextHeaderGroup(const Action& onTextCode = [] {});
Form HeaderSize(Words name);
Form BinaryWordHeadings();
Form ExportFullHeaderCheck(bool on);
/// An empty line edit for a whole number.
Form WholeNumber(Words name, Words label = {});
/// It has no entries until a format is shown.
Form WordTypeCombo(const QString& stem);
/// The names of the six SEG-Y sample formats in the order of their codes, and "Undefined" after them.
Items SampleFormatItems(const QStringList& names);

} // namespace Ui
