/*
 * Opens one SEG-D file at a time and fills the header pages, hex dump, trace table and trace
 * picture from it. OpenFile is the centre: it drops what was made from the old reader, makes a new
 * one and calls ShowGeneralHeader, which reads the record and refreshes the pages in turn. The
 * reader is null while the dialog has only a folder, and may be present but not valid after a file
 * is opened, so code that uses it has to tell these states apart. m_loading is shared by the
 * loading code and the slots, so that controls set by the dialog do not start work meant for the
 * user's changes.
 */
#include "tools/segd/SegdAnalyzer.h"

#include "base/FileWriting.h"
#include "base/Prompts.h"
#include "tools/segd/SegdHeaderPages.h"
#include "tools/segd/SegdTraceTable.h"
#include "tools/segd/TraceDisplay.h"
#include "tools/segy/FormatPage.h"
#include "voklib/devices/DiskDevice.h"
#include "voklib/devices/FileListDevice.h"
#include "voklib/fieldformats/SercelData.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>

namespace Ui {
// Declared here and not in a header, so name, namespace and parameters must match the definition
// in the form's source, or linking fails.
Form SegdAnalyzerUi();
}

namespace {

constexpr const char* Title = "Segd Analysis";
constexpr int SercelManufacturer = 13;

// `start` counts from 1, as the form does, while the offset that heads each row counts from 0.
// 2048 bytes from byte 1 give the title "Bytes 1 - 2048" and 64 rows headed 0, 32, 64 and so on up
// to 2016.
QString HexDumpText(std::span<const char> bytes, qint64 start)
{
    const qint64 count = std::ssize(bytes);
    // The width is a minimum, so an offset with more digits is still written in full. A dump of
    // 2048 bytes gets width 5.
    const int width = count < 100       ? 3
                      : count < 1000    ? 4
                      : count < 10000   ? 5
                      : count < 100000  ? 6
                      : count < 1000000 ? 7
                                        : 8;
    QString text = QString("Bytes %1 - %2\n").arg(start).arg(start + count - 1);
    for (qint64 index = 0; index < count; ++index) {
        if (index % 32 == 0)
            text += QString("\n%1   ").arg(start - 1 + index, width);
        // Where char is signed, a byte from 0x80 up would become a negative number without the
        // cast. The zero padding writes 0x0A as "0a", which keeps the columns aligned.
        text += QString("%1").arg(static_cast<unsigned char>(bytes[index]), 2, 16, QChar('0'));
        if ((index + 1) % 4 == 0)
            text += ' ';
    }
    return text + '\n';
}

} // namespace

SegdAnalyzer::SegdAnalyzer(VokConsole* console, QWidget* parent, const QString& path)
    : FormDialog({.Name = "SegdAnalyzerUi", .Title = "Segd Analyzer"}, Ui::SegdAnalyzerUi(), parent),
      m_console(console ? console : VokConsole::Silent())
{
    UseSmallFont(*this);
    resize(1280, 910);
    InitDisplayParameters();
    // A folder alone opens nothing: m_reader stays null until the user browses and a file is
    // found.
    if (QFileInfo(path).isDir()) {
        m_directory = path;
        return;
    }
    // "/data/line1/0001.segd" splits into the folder "/data/line1" and the name "0001.segd";
    // FilePath joins them again.
    m_directory = path.section('/', 0, -2);
    m_fileName = path.section('/', -1);
    SetText("DirName", m_directory);
    Widget("DirBrowse").hide();
    OpenFile(m_fileName);
    if (m_reader->IsValid())
        FillFileList();
}

// Members are destroyed before the QWidget base deletes its child widgets. Without these steps the
// view and the table would outlive the record and the model they point to.
SegdAnalyzer::~SegdAnalyzer()
{
    // The view and the table hold on to the record and the reader.
    delete m_traceView;
    Widget<QTableView>("TraceHeaderTable").setModel(nullptr);
}

QString SegdAnalyzer::FilePath() const { return m_directory + '/' + m_fileName; }

void SegdAnalyzer::InitDisplayParameters()
{
    // Setting the controls may run on_Display_changed, which then stores values but draws nothing.
    // The parameters are replaced as a whole only after that, so nothing stored on the way
    // remains.
    const QScopedValueRollback loading(m_loading, true);
    SetValue("Gain", 0.0);
    SetValue("HorizontalScale", 12.0);
    SetValue("VerticalScale", 5.0);
    m_displayParams = TraceDisplayParameters();
    m_displayParams.horizontalScale = 12;
    m_displayParams.verticalScale = 5;
    const QWidget& display = Widget("Display");
    m_displayParams.dpiX = display.physicalDpiX();
    m_displayParams.dpiY = display.physicalDpiY();
    m_displayParams.firstTrace = Value<int>("FirstDisplayTrace");
    m_displayParams.lastTrace = m_displayParams.firstTrace + 100;
}

void SegdAnalyzer::FillFileList()
{
    const QScopedValueRollback loading(m_loading, true);
    auto& list = Widget<QComboBox>("FileList");
    list.clear();
    // Lists files with the suffix of the open one, so m_fileName has to be set before this runs.
    const QStringList files = FileListDevice::FilesOf(m_directory, '.' + QFileInfo(m_fileName).suffix());
    list.addItems(files);
    // indexOf gives -1 for a name that is not in the list, which would clear the selection; the
    // first entry is taken instead.
    list.setCurrentIndex(std::max<int>(files.indexOf(m_fileName), 0));
}

void SegdAnalyzer::on_DirBrowse_clicked()
{
    const QString folder = Prompt().ChooseFolder(
        this, {.Caption = "Select a directory containing segd files", .Start = m_directory});
    if (folder.isEmpty())
        return;
    m_directory = folder;
    // ".segd" is tried only if no ".sgd" file exists, so in a folder with both kinds the first
    // ".sgd" file is opened.
    QStringList files = FileListDevice::FilesOf(folder, ".sgd");
    if (files.isEmpty())
        files = FileListDevice::FilesOf(folder, ".segd");
    if (files.isEmpty()) {
        const QScopedValueRollback loading(m_loading, true);
        Widget<QComboBox>("FileList").clear();
        Prompt().Warning(this, Title, "No Segd files found in the selected directory.");
        return;
    }
    m_fileName = files.front();
    SetText("DirName", m_directory);
    OpenFile(m_fileName);
    if (!m_reader->IsValid())
        return;
    FillFileList();
    if (m_reader->ManufacturerCode() != SercelManufacturer)
        Prompt().Warning(this, Title, "Data is not from a Sercel recording system. Unable to do analysis");
}

void SegdAnalyzer::on_FileList_currentIndexChanged()
{
    const QString chosen = Widget<QComboBox>("FileList").currentText();
    // Filling the list, clearing it, or choosing the open file again must not reload anything.
    if (m_loading || chosen.isEmpty() || chosen == m_fileName)
        return;
    OpenFile(chosen);
}

void SegdAnalyzer::OpenFile(const QString& fileName)
{
    // The order matters: the view uses the record, the model uses the reader, and the record was
    // made from the reader. Users go first, and the old reader goes last, when the new one is
    // assigned.
    delete m_traceView;
    m_traceView = nullptr;
    Widget<QTableView>("TraceHeaderTable").setModel(nullptr);
    m_headerModel.reset();
    m_record.reset();
    m_fileName = fileName;
    m_reader = std::make_unique<SercelData>(
        std::make_unique<DiskDevice>(m_console, FilePath(), OpenMode::Read), false);
    ShowGeneralHeader();
}

void SegdAnalyzer::ShowGeneralHeader()
{
    const QScopedValueRollback loading(m_loading, true);
    const SercelData& reader = *m_reader;
    for (const auto fields : {GeneralHeaderFields(), ExtendedHeaderFields()}) {
        for (const SegdHeaderField& field : fields) {
            if (!field.Value)
                continue;
            SetText(field.Name, reader.IsValid() ? field.Value(reader) : QString());
            // A tip made from one file would linger after the next, so the fixed tip is put back
            // when the reader is not valid.
            if (field.ValueTip)
                Widget(field.Name).setToolTip(reader.IsValid() ? field.ValueTip(reader) : field.Tip);
        }
    }
    SetText("NumChanSets", QString::number(reader.ChannelSetCount()));
    Widget<QSpinBox>("ChannelSet").setMaximum(std::max(reader.ChannelSetCount(), 1));
    Widget<QTextEdit>("ExternalHeader").setPlainText(ExternalHeaderText(reader));
    Widget<QTextEdit>("HexDump").clear();
    // The slot returns at once while m_loading is set, so the flag is lifted for this one call. It
    // is called directly because the spin box sends no signal if its value stays the same, though
    // the sets behind it are new.
    m_loading = false;
    on_ChannelSet_valueChanged();
    m_loading = true;
    if (!reader.IsValid()) {
        ShowTraceHeaderTable();
        return;
    }

    {
        const BusyCursor busy;
        m_record = std::make_unique<SeismicRecord>(m_reader.get());
        m_reader->ReadRecord(*m_record);
    }
    // The cap equals the upper limit the form gives its spin boxes, and makes the cast to int fit
    // for larger files.
    const auto size = static_cast<int>(std::min<qint64>(m_reader->Device()->Size(), 99'999'999));
    auto& start = Widget<QSpinBox>("HexStartByte");
    auto& count = Widget<QSpinBox>("HexNumBytes");
    start.setMaximum(std::max(size, 1));
    // The start's limit is set first because it may pull the start down, and this limit depends on
    // it. With 5000 bytes and start 4001, at most 1000 can be asked for.
    count.setMaximum(std::max(size - start.value() + 1, 1));
    Widget<QLabel>("FileSizeTx").setText(QString("%1 bytes in file").arg(size));
    on_HexRefresh_clicked();

    const int traces = m_reader->TracesPerRecord;
    Widget<QSpinBox>("DumpTraceCount").setMaximum(std::max(traces, 1));
    // Keeps a full block within the record: 480 traces shown 100 at a time allow a first trace up
    // to 381, which ends at 480. The count's limit comes first, as it may lower the count used
    // here.
    Widget<QSpinBox>("FirstDumpTrace").setMaximum(std::max(traces - Value<int>("DumpTraceCount") + 1, 1));
    Widget<QLabel>("TraceCountTx").setText(QString("%1 traces in record").arg(traces));
    ShowTraceHeaderTable();

    const int recordTraces = m_record->TraceCount();
    Widget<QSpinBox>("FirstDisplayTrace").setMaximum(std::max(recordTraces, 1));
    auto& last = Widget<QSpinBox>("LastDisplayTrace");
    last.setMaximum(std::max(recordTraces, 1));
    last.setValue(recordTraces);
    // Set by hand as well, since the spin box sends no signal when it already shows this number,
    // and it cannot go below 1 for an empty record.
    m_displayParams.lastTrace = recordTraces;
    ShowTraceDisplay();
}

void SegdAnalyzer::on_ChannelSet_valueChanged()
{
    if (m_loading || !m_reader)
        return;
    const int number = Value<int>("ChannelSet");
    const std::vector<SegdChannelSet>& sets = m_reader->ChannelSets();
    // Set numbers start at 1 and the vector at 0. With no sets the control still stands at 1, and
    // the fields are blanked.
    const bool shown = number >= 1 && number <= std::ssize(sets);
    for (const SegdChannelSetField& field : ChannelSetFields())
        SetText(field.Name, shown ? field.Value(sets[number - 1]) : QString());
}

void SegdAnalyzer::on_HexRefresh_clicked()
{
    auto& dump = Widget<QTextEdit>("HexDump");
    dump.clear();
    if (!m_reader || !m_reader->Device())
        return;
    VokDevice& device = *m_reader->Device();
    const qint64 start = Value<int>("HexStartByte");
    // Clipped to the end of the file: 2048 bytes asked for from byte 4990 of 5000 become 11.
    const qint64 count = std::min<qint64>(Value<int>("HexNumBytes"), device.Size() - start + 1);
    if (count < 1)
        return;
    QByteArray bytes(count, '\0');
    if (!device.Seek(start - 1) || !device.Read(std::span(bytes.data(), bytes.size())))
        return;
    // Leaves out the zero filling beyond what the device delivered.
    bytes.truncate(device.BytesRead());
    dump.setPlainText(HexDumpText(bytes, start));
    dump.moveCursor(QTextCursor::Start);
}

void SegdAnalyzer::on_HexStartByte_valueChanged()
{
    if (!m_reader || !m_reader->Device())
        return;
    const auto size = static_cast<int>(std::min<qint64>(m_reader->Device()->Size(), 99'999'999));
    auto& count = Widget<QSpinBox>("HexNumBytes");
    count.setMaximum(std::max(size - Value<int>("HexStartByte") + 1, 1));
}

void SegdAnalyzer::on_FirstDumpTrace_valueChanged()
{
    if (!m_loading)
        ShowTraceHeaderTable();
}

void SegdAnalyzer::on_DumpTraceCount_valueChanged()
{
    // A lower limit may move the first trace, from 400 to 381 for 100 of 480 traces, which runs
    // that control's own slot. The table is still rebuilt below, because the count changes even
    // when the first trace does not.
    if (m_reader && m_reader->IsValid())
        Widget<QSpinBox>("FirstDumpTrace")
            .setMaximum(std::max(m_reader->TracesPerRecord - Value<int>("DumpTraceCount") + 1, 1));
    if (!m_loading)
        ShowTraceHeaderTable();
}

void SegdAnalyzer::ShowTraceHeaderTable()
{
    auto& table = Widget<QTableView>("TraceHeaderTable");
    // The view does not own its model, so it lets go before the assignment below destroys the old
    // one.
    table.setModel(nullptr);
    const SercelData* reader = m_reader && m_reader->IsValid() ? m_reader.get() : nullptr;
    m_headerModel = std::make_unique<SegdTraceTableModel>(reader, Value<int>("FirstDumpTrace"),
                                                          Value<int>("DumpTraceCount"));
    table.setModel(m_headerModel.get());
    table.resizeColumnsToContents();
}

void SegdAnalyzer::on_OutputToFile_clicked()
{
    const QString path =
        Prompt().ChooseFileToSave(this, {.Caption = tr("Enter file name for output of trace headers"),
                                         .Start = m_directory,
                                         .Filter = "text file (*.txt *.text)",
                                         .ConfirmsOverwrite = false});
    if (path.isEmpty() || !m_reader)
        return;
    if (const FileResult written = ReplaceFile(path, SegdTraceHeaderText(*m_reader)); !written)
        Prompt().Warning(this, Title, "cannot open text file\n" + written.Reason);
}

void SegdAnalyzer::on_Display_changed()
{
    // Values are stored even while loading, so that the one drawing at the end of a load uses
    // them.
    m_displayParams.horizontalScale = Value<double>("HorizontalScale");
    m_displayParams.verticalScale = Value<double>("VerticalScale");
    m_displayParams.gainDb = Value<double>("Gain");
    m_displayParams.firstTrace = Value<int>("FirstDisplayTrace");
    m_displayParams.lastTrace = Value<int>("LastDisplayTrace");
    if (!m_loading)
        ShowTraceDisplay();
}

void SegdAnalyzer::ShowTraceDisplay()
{
    // The frame is the view's parent, but the view is deleted by hand here because it refers to
    // the record and must not stay on beside its successor.
    delete m_traceView;
    m_traceView = nullptr;
    if (!m_record || m_record->IsEmpty())
        return;
    QWidget& frame = Widget("Display");
    m_traceView = new TraceDisplay(&frame, *m_record, m_displayParams);
    frame.layout()->addWidget(m_traceView);
}
