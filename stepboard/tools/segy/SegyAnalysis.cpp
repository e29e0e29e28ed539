/*
 * Runs the analyser dialog: it opens a SEG-Y file, shows its text, binary and trace headers, and
 * lets the user try other layouts on it. LoadFile() and Reopen() replace the dataset in m_data,
 * fill the controls with m_busy set and then refresh the page. The change slots do as little as
 * their control demands: byte order and sample format reopen the file, while text code and word
 * positions alter the open dataset's format and redraw from it. Those slots first ask IsIdle(),
 * since filling the controls sets them off as well.
 */
#include "tools/segy/SegyAnalysis.h"

#include "base/Prompts.h"
#include "tools/segy/FormatFile.h"
#include "tools/segy/FormatPage.h"
#include "tools/segy/HeaderScan.h"
#include "tools/segy/SegyAnalyzerForm.h"
#include "tools/segy/SegyFormatViewer.h"
#include "tools/segy/WordTableModel.h"
#include "voklib/segy/SegyData.h"
#include "voklib/segy/SegySamples.h"
#include "voklib/seismic/Ebcdic.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>

namespace {

/// Few, so that a file opens at once.
constexpr int TracesAtFirst = 24;

struct ColumnWidths
{
    int Position;
    int Description;
    int Value;
};

constexpr ColumnWidths BinaryHeaderColumns{80, 148, 312};
constexpr ColumnWidths TraceHeaderColumns{80, 120, 84};

void ShowDump(const Ui::Controls& controls, std::span<const WordTablePage> pages, const WordDump& dump,
              ColumnWidths widths)
{
    for (const WordTablePage& page : pages) {
        auto& view = controls.Widget<QTableView>(page.View);
        dynamic_cast<WordTableModel&>(*view.model()).Show(dump);
        // The default width resizes the columns that exist already, so the two special widths have
        // to follow it.
        view.horizontalHeader()->setDefaultSectionSize(widths.Value);
        view.setColumnWidth(WordTableModel::PositionColumn, widths.Position);
        view.setColumnWidth(WordTableModel::DescriptionColumn, widths.Description);
    }
}

/// The analyser shows what the file itself says.
SegyFormat WithoutOverrides(SegyFormat format)
{
    ForEachBinaryWord(format, [](const QString&, auto& word) { word.Override = false; });
    return format;
}

} // namespace

SegyAnalysis::SegyAnalysis(VokConsole* console, const QString& browseDirectory, QWidget* parent,
                           const QString& formatFileName, const QString& fileName)
    : FormDialog({"SegyAnalyzerClass"}, Ui::SegyAnalyzerClass(), parent), m_console(console),
      m_browseDirectory(browseDirectory), m_formatFileName(formatFileName)
{
    UseSmallFont(*this);
    resize(1413, 750);
    for (const auto& [tabs, page] : {std::pair{"HeaderTab", 3},
                                     {"BinaryHeader_WordDump", 2},
                                     {"tabWidget", 1},
                                     {"TraceHeader_WordDump", 2}})
        SetValue(tabs, page);
    // Half-typed numbers would be held to the other end of their range, and each would read the file.
    for (QAbstractSpinBox* const box : findChildren<QAbstractSpinBox*>())
        box->setKeyboardTracking(false);
    // No check box has changed yet, so the state of the value controls is set by hand.
    on_Override_changed();
    LoadFile(fileName);
}

// Defined where SegyData is a complete type, which the unique_ptr needs to delete it.
SegyAnalysis::~SegyAnalysis() = default;

void SegyAnalysis::onFileBrowse()
{
    const QString path = Prompt().ChooseFileToOpen(
        this, {"Open SEGY File", m_browseDirectory, "SEGY files (*.sgy *.segy *.seg  *.sy)"});
    if (!path.isEmpty())
        LoadFile(path);
}

SegyFormat SegyAnalysis::BuildFormat() const { return FormatPage::Analyzer.Read(*this); }

void SegyAnalysis::onCreateFormat()
{
    SegyFormatViewer viewer(BuildFormat(), this);
    viewer.exec();
    if (viewer.FormatSaved())
        Q_EMIT formatInfo(viewer.FormatFileName());
}

// ---- Opening the file -------------------------------------------------------------------------------

void SegyAnalysis::LoadFile(const QString& fileName)
{
    // A warning sits on the dialog once it is visible; in the constructor it is not yet, so the
    // parent takes it.
    const FormatFile start(m_formatFileName, isVisible() ? this : parentWidget());
    // If the format file does not read, an open file stays open under its old name. Only with
    // nothing open is the new name taken, for the title.
    if (start.Format.IsValid() || !m_data)
        m_fileName = fileName;
    SetTitle();
    if (!start.Format.IsValid() || fileName.isEmpty())
        return;

    {
        // While the controls are filled, the two ends of the trace range must not correct each
        // other. The block ends before RefreshPage(), which works on the finished values.
        const QScopedValueRollback busy(m_busy, true);
        FormatPage::Analyzer.Show(start.Format, *this);
        OpenData(WithoutOverrides(start.Format));
        ShowBinaryHeaderWords({m_data->SamplesPerTrace, m_data->SampleInterval, m_data->SampleFormatCode});
        InitTraceRanges();
        InitDisplayParameters();
    }
    RefreshPage(Fractions::Cut);
}

void SegyAnalysis::SetTitle()
{
    const QString title = "SEGY Analyzer";
    const QString name = QFileInfo(m_fileName).fileName();
    // Qt shows an asterisk at [*] only while the window counts as modified.
    setWindowTitle(name.isEmpty() ? title : QString("%1  -  %2[*]").arg(title, name));
}

/// A file that does not open gives a dataset without traces, and says why on the console.
void SegyAnalysis::OpenData(const SegyFormat& format)
{
    // The old dataset lives until the new one is made; references into it, such as to its
    // Format(), end here.
    m_data = std::make_unique<SegyData>(m_console, m_fileName, OpenMode::Read, format);
    ShowView("SpectraWidget", nullptr);
    ShowView("HistogramWidget", nullptr);
}

/// Another byte order or sample format can give the traces another length, and the file another number of
/// them.
void SegyAnalysis::Reopen(SegyFormat format, std::optional<SampleFormat> sampleFormat)
{
    {
        const QScopedValueRollback busy(m_busy, true);
        // 1000 samples take 2000 bytes as Int16 and 4000 as IeeeFloat, so the same file splits
        // into fewer traces. If the shape is equal before and after opening, the ranges that the
        // user chose stay.
        const auto shape = [this] { return std::pair(m_data->TotalTraces, m_data->RecordLength()); };
        const auto oldShape = shape();
        format.SampleFormatWord.Override = sampleFormat.has_value();
        format.SampleFormatWord.OverrideValue = sampleFormat.value_or(SampleFormat::IeeeFloat);
        OpenData(format);

        // What the user has overridden stays.
        ShowBinaryHeaderWords(
            {IsOn("SamplesPerTrace_Override") ? Value<int>("SamplesPerTrace") : m_data->SamplesPerTrace,
             IsOn("SampleInterval_Override") ? Value<float>("SampleInterval") : m_data->SampleInterval,
             m_data->SampleFormatCode});
        if (shape() != oldShape)
            InitTraceRanges();
    }
    RefreshPage(Fractions::Shown);
}

void SegyAnalysis::InitTraceRanges()
{
    // A file without traces still gets the range 1 to 1. With 10 traces the last one starts at 10,
    // with 500 at 24.
    const int traceCount = std::max(m_data->TotalTraces, 1);
    for (const char* const pattern :
         {"%1TraceInRange", "%1DisplayTrace", "Spectra_%1Trace", "Histogram_%1Trace"}) {
        for (const auto& [end, trace] :
             {std::pair{"First", 1}, {"Last", std::min(TracesAtFirst, traceCount)}}) {
            // The maximum comes before the value, because a spin box cuts a value to its current
            // maximum: with 10 left from the last file, 24 would become 10.
            const QString name = QString(pattern).arg(end);
            // That one takes any number, and its slot makes a larger one the last trace.
            if (name != "LastDisplayTrace")
                Widget<QSpinBox>(name).setMaximum(traceCount);
            SetValue(name, trace);
        }
    }
    for (const QString plot : {"Spectra", "Histogram"}) {
        SetValue(plot + "_StartTime", 0);
        SetValue(plot + "_EndTime", m_data->RecordLength());
    }
}

// ---- Showing its headers ----------------------------------------------------------------------------

void SegyAnalysis::RefreshPage(Fractions fractions)
{
    ShowTextHeader();
    ShowBinaryHeader();
    ShowTraceHeaders(fractions);
    ShowImage();
}

void SegyAnalysis::ShowTextHeader()
{
    // A copy is converted, so the raw bytes stay as they are and on_TextCode_changed() can read
    // them again in the other code.
    QByteArray text = m_data->RawTextHeaders().left(m_data->Format().TextHeaderSize);
    if (m_data->Format().TextHeaderCode == SegyTextCode::Ebcdic)
        EbcdicToAscii(text);
    // Up to the first zero byte.
    Widget<QTextEdit>("TextHeader").setPlainText(QString::fromLatin1(text.constData()));
}

void SegyAnalysis::ShowBinaryHeader()
{
    ShowDump(*this, BinaryHeaderTables, WordDump::OfBinaryHeader(m_data->Format(), m_data->BinaryHeaderImage),
             BinaryHeaderColumns);
}

void SegyAnalysis::ShowBinaryHeaderWords(const SegyBinaryHeader& words)
{
    SetValue("NumberOfTraces", m_data->TotalTraces);
    SetValue("SamplesPerTrace", words.SamplesPerTrace);
    SetValue("SampleInterval", words.SampleInterval);
    // A code that has no sample size is shown as IBM float.
    SetValue("SampleFormat",
             SampleSize(words.SampleFormatCode) > 0 ? words.SampleFormatCode : SampleFormat::IbmFloat);
}

void SegyAnalysis::ShowTraceHeaders(Fractions fractions)
{
    const int firstTrace = Value<int>("FirstTraceInRange");
    const HeaderScan scan(*m_data, firstTrace, Value<int>("LastTraceInRange"));
    ShowDump(*this, TraceHeaderTables, WordDump::OfTraceHeaders(m_data->Format(), scan.Headers(), firstTrace),
             TraceHeaderColumns);

    for (const HeaderWordRow& row : HeaderWordRows()) {
        if (row.Analyzer.Range == RangeStyle::None)
            continue;
        const auto [minimum, maximum] =
            fractions == Fractions::Cut ? scan.WholeRangeTexts(row) : scan.RangeTexts(row);
        SetText(row.Analyzer.RangeStem + QString("_Min"), minimum);
        SetText(row.Analyzer.RangeStem + QString("_Max"), maximum);
    }
}

void SegyAnalysis::RefreshTraces()
{
    if (!IsIdle())
        return;
    ShowTraceHeaders(Fractions::Shown);
    ShowImage();
}

// ---- Trying another layout --------------------------------------------------------------------------

void SegyAnalysis::on_ByteOrder_changed()
{
    if (!IsIdle())
        return;
    // Only the byte order is taken from the page; the binary word positions, for one, stay as they
    // are in the open dataset. The sample format override is passed on, or Reopen() would drop it.
    const SegyFormat page = BuildFormat();
    SegyFormat format = m_data->Format();
    format.ByteOrder = page.ByteOrder;
    format.ByteOrderFromData = page.ByteOrderFromData;
    Reopen(format, page.SampleFormatWord.Override ? std::optional(page.SampleFormatWord.OverrideValue)
                                                  : std::nullopt);
}

void SegyAnalysis::on_TextCode_changed()
{
    if (!IsIdle())
        return;
    m_data->Format().TextHeaderCode = Value<SegyTextCode>("TextCode");
    ShowTextHeader();
}

void SegyAnalysis::on_BinaryWord_changed()
{
    if (!IsIdle())
        return;
    const SegyFormat page = BuildFormat();
    // This refers into m_data. Setting the words below can change the sample format and so run
    // on_SampleFormat_changed(), which replaces the dataset, so format must not be used after
    // that.
    SegyFormat& format = m_data->Format();
    format.SamplesPerTraceWord.Location = page.SamplesPerTraceWord.Location;
    format.SampleIntervalWord.Location = page.SampleIntervalWord.Location;
    format.SampleFormatWord.Location = page.SampleFormatWord.Location;

    // Another sample format reopens the file.
    ShowBinaryHeaderWords(SegyBinaryHeader::Decode(m_data->BinaryHeaderImage, WithoutOverrides(format)));
    ShowBinaryHeader();
}

void SegyAnalysis::on_Override_changed()
{
    // An overridden value can be typed in; otherwise the field is read-only, though its text can
    // still be selected and copied.
    for (const QString value : {"SamplesPerTrace", "SampleInterval"})
        Widget<QLineEdit>(value).setReadOnly(!IsOn(value + "_Override"));
    Widget("SampleFormat").setEnabled(IsOn("SampleFormat_Override"));
}

void SegyAnalysis::on_SampleFormat_changed()
{
    const auto code = Value<SampleFormat>("SampleFormat");
    if (!IsIdle() || code == SampleFormat::Unknown)
        return;
    // The byte order is known by now. Looking for it again would repeat the warning about a bad format code.
    SegyFormat format = m_data->Format();
    format.ByteOrderFromData = false;
    Reopen(format, code);
}

void SegyAnalysis::on_TraceWord_changed()
{
    if (!IsIdle())
        return;
    // All the key words are replaced; one that the page lacks goes back to the standard layout.
    m_data->Format().KeyWords = BuildFormat().KeyWords;
    RefreshTraces();
}

void SegyAnalysis::on_FirstTraceInRange_valueChanged()
{
    // With Last at 24, a First of 30 is set back to 24. That sets off this slot again, and the
    // second call takes the other branch and refreshes, so refreshing here as well would read the
    // headers twice.
    if (!m_busy && Value("FirstTraceInRange") > Value("LastTraceInRange"))
        SetValue("FirstTraceInRange", Value("LastTraceInRange"));
    else
        RefreshTraces();
}

void SegyAnalysis::on_LastTraceInRange_valueChanged()
{
    // The mirror case: with First at 5, a Last of 3 becomes 5, and the slot that this sets off
    // does the refresh.
    if (!m_busy && Value("LastTraceInRange") < Value("FirstTraceInRange"))
        SetValue("LastTraceInRange", Value("FirstTraceInRange"));
    else
        RefreshTraces();
}
