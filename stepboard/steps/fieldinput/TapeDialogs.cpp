/*
 * Both dialogs build their widgets in code and connect them to the slots below. In the selection
 * dialog the Close button and a double click take the same path: the current row becomes an index
 * into the registry's drives, that drive is opened, and the dialog ends as accepted. In the
 * positioning dialog a button moves the tape at once, and success is reported to the console. The
 * four skips share one count field, which its own slot keeps positive; the sign passed to the
 * drive gives the direction.
 */
#include "steps/fieldinput/TapeDialogs.h"

#include "voklib/devices/ScsiPort.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

VTapeSelectDlg::VTapeSelectDlg(ScsiPort& drives, QWidget* parent, OpenMode mode)
    : QDialog(parent), m_drives(drives), m_mode(mode)
{
    setObjectName("VTapeSelectDlgUi");
    setWindowTitle("Virtual Tape Select");
    resize(320, 350);
    setFont(QFont("MS Shell Dlg 2", 8));

    auto* title = new QLabel("Select Virtual Tape Device");
    title->setObjectName("Title");
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* idHeading = new QLabel("SCSI ID");
    idHeading->setObjectName("ListTx1");
    auto* nameHeading = new QLabel("Drive Name");
    nameHeading->setObjectName("ListTx2");
    m_list = new QListWidget;
    m_list->setObjectName("DriveList");
    // Rows follow the order of Drives(), because on_Close_clicked uses the row number as an index
    // into it.
    for (const auto& drive : drives.Drives())
        m_list->addItem(drive->DisplayName());
    auto* close = new QPushButton("Close");
    close->setObjectName("Close");

    auto* headings = new QHBoxLayout;
    headings->addWidget(idHeading);
    headings->addWidget(nameHeading, 1);
    // The widgets are created without a parent; this layout makes them children of the dialog,
    // which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(headings);
    layout->addWidget(m_list, 1);
    layout->addWidget(close, 0, Qt::AlignHCenter);

    // The choice is made before accept(), so SelectedDrive() is already set when exec() returns.
    // Closing the window by other means skips this and leaves the selection null.
    connect(close, &QPushButton::clicked, this, [this] {
        on_Close_clicked();
        accept();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &VTapeSelectDlg::on_DriveList_doubleClicked);
}

// Turns the current row into the selected drive and opens it in the dialog's mode. The drive stays
// selected even if it does not open, so a non-null SelectedDrive() does not prove that it is open.
void VTapeSelectDlg::on_Close_clicked()
{
    const int row = m_list->currentRow();
    // The row is -1 when none is current. The dialog is still accepted then, so callers must test
    // SelectedDrive() for null.
    if (row < 0 || row >= std::ssize(m_drives.Drives())) {
        m_selected = nullptr;
        return;
    }
    m_selected = m_drives.Drives()[row].get();
    // A drive that is already open may have another mode, so it is closed first and opened again
    // in m_mode.
    if (m_selected->IsOpen())
        m_selected->Close();
    m_selected->Open(m_mode); // a drive that does not open has said why
}

void VTapeSelectDlg::on_DriveList_doubleClicked()
{
    on_Close_clicked();
    accept();
}

// Stays outside the unnamed namespace below: Q_INIT_RESOURCE declares an external function and
// cannot be used inside a namespace.
static QIcon TapeIcon(const char* path)
{
    // Resources in a static library may not register themselves, and the icon path would then find
    // nothing.
    Q_INIT_RESOURCE(TapeIcons);
    return QIcon(path);
}

namespace {

QToolButton* TapeButton(const char* name, const char* icon, const char* tip)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(TapeIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tip);
    return button;
}

} // namespace

// A null console is replaced by the silent one, so the slots can report without a test. The drive
// is held by reference and must outlive the dialog.
TapeMiniControl::TapeMiniControl(QWidget* parent, VokConsole* console, TapeDevice& drive)
    : QDialog(parent), m_console(console ? console : VokConsole::Silent()), m_drive(drive)
{
    setObjectName("TapeMiniControlUi");
    setWindowTitle("Tape Mini Controller");
    resize(391, 145);

    auto* rewind = TapeButton("Rewind", ":/Resources/seekbot.png", "Rewind");
    auto* endOfData = TapeButton("SkipEOD", ":/Resources/seekeot.png", "Skip to end of data");
    auto* reverseFile =
        TapeButton("ReverseSkipFile", ":/Resources/seekrev.png", "Reverse skip [count] files");
    auto* reverseBlock = TapeButton("ReverseSkipBlock", ":/Resources/rev.png", "Reverse skip [count] blocks");
    auto* forwardBlock = TapeButton("ForwardSkipBlock", ":/Resources/fwd.png", "Forward skip [count] blocks");
    auto* forwardFile =
        TapeButton("ForwardSkipFile", ":/Resources/seekfwd.png", "Forward skip [count] files");
    m_count = new QLineEdit("1");
    m_count->setObjectName("SkipCount");
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setToolTip("Count for skip operations");
    m_count->setMaximumWidth(60);

    auto* group = new QFrame;
    group->setObjectName("groupBox");
    group->setFrameShape(QFrame::StyledPanel);
    auto* skips = new QHBoxLayout(group);
    // The element type is spelled out because the list mixes QToolButton and QLineEdit pointers,
    // from which no common type is deduced.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{reverseFile, reverseBlock, m_count, forwardBlock, forwardFile})
        skips->addWidget(widget);

    const auto label = [](const char* name, const char* text) {
        auto* widget = new QLabel(text);
        widget->setObjectName(name);
        return widget;
    };
    auto* deviceName = new QLineEdit(drive.ModelName());
    deviceName->setObjectName("DeviceName");
    deviceName->setReadOnly(true);
    auto* close = new QPushButton("Close");
    close->setObjectName("Close");

    auto* layout = new QGridLayout(this);
    layout->addWidget(rewind, 0, 0);
    layout->addWidget(group, 0, 1, 1, 2);
    layout->addWidget(endOfData, 0, 3);
    layout->addWidget(label("CurrentFileTx", "Current file"), 1, 0);
    layout->addWidget(label("CurrentFile", "1"), 1, 1);
    layout->addWidget(label("CurrentBlockTx", "Current block"), 1, 2);
    layout->addWidget(label("CurrentBlock", "1"), 1, 3);
    layout->addWidget(deviceName, 2, 0, 1, 3);
    layout->addWidget(close, 2, 3);

    connect(m_count, &QLineEdit::textChanged, this, &TapeMiniControl::on_SkipCount_textChanged);
    connect(rewind, &QToolButton::clicked, this, &TapeMiniControl::on_Rewind_clicked);
    connect(endOfData, &QToolButton::clicked, this, &TapeMiniControl::on_SkipEOD_clicked);
    connect(forwardBlock, &QToolButton::clicked, this, &TapeMiniControl::on_ForwardSkipBlock_clicked);
    connect(forwardFile, &QToolButton::clicked, this, &TapeMiniControl::on_ForwardSkipFile_clicked);
    connect(reverseBlock, &QToolButton::clicked, this, &TapeMiniControl::on_ReverseSkipBlock_clicked);
    connect(reverseFile, &QToolButton::clicked, this, &TapeMiniControl::on_ReverseSkipFile_clicked);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Corrects the field while it is edited. Empty or unreadable text converts to 0 and becomes 1, and
// -5 becomes 5. Each setText calls this slot again, which ends there because the new value is
// positive.
void TapeMiniControl::on_SkipCount_textChanged(const QString& text)
{
    const int value = text.toInt();
    if (value == 0)
        m_count->setText("1");
    else if (value < 0)
        m_count->setText(QString::number(-static_cast<qint64>(value)));
}

// At least 1 whatever the field holds, so the reverse skips can negate the result without overflow
// and never pass 0.
int TapeMiniControl::Count() const { return std::max(m_count->text().toInt(), 1); }

// Fills %1 with the count and %2 with the plural ending: 1 gives "1 block", 3 gives "3 blocks". A
// skip that fails adds no message here.
void TapeMiniControl::Report(bool done, const QString& text, int count) const
{
    if (done)
        m_console->Message(text.arg(count).arg(count >= 2 ? "s" : ""));
}

void TapeMiniControl::on_Rewind_clicked()
{
    if (m_drive.Rewind())
        m_console->Message(QString("Rewind %1").arg(Printable(m_drive.ModelName())));
}

void TapeMiniControl::on_SkipEOD_clicked()
{
    if (m_drive.SkipToEndOfData())
        m_console->Message(QString("Skipped to EOD on %1").arg(Printable(m_drive.ModelName())));
}

void TapeMiniControl::on_ForwardSkipBlock_clicked()
{
    // Read once, so that the message names the same count as the skip.
    const int count = Count();
    Report(m_drive.SkipBlocks(count), "Forward skipped %1 block%2", count);
}

void TapeMiniControl::on_ForwardSkipFile_clicked()
{
    const int count = Count();
    Report(m_drive.SkipFiles(count), "Forward skipped %1 file%2", count);
}

void TapeMiniControl::on_ReverseSkipBlock_clicked()
{
    const int count = Count();
    // The drive takes a negative count as a skip backwards, while the message keeps the positive
    // one.
    Report(m_drive.SkipBlocks(-count), "Reverse skipped %1 block%2", count);
}

void TapeMiniControl::on_ReverseSkipFile_clicked()
{
    const int count = Count();
    Report(m_drive.SkipFiles(-count), "Reverse skipped %1 file%2", count);
}
