/*
 * Builds the two windows in which the user sets up the step: a parameter form whose controls are
 * tied to the step's members, and a separate shot window for the source position, field file
 * number and spread table. The form holds its values until Ok, after which AfterStoring settles
 * the flags that depend on them. The shot window works on the same step but writes to it directly:
 * its number fields as soon as each is finished, its table cells through "Save spread". The step
 * keeps the only lasting copy of the spread, and the table is filled from it again whenever the
 * row count is set.
 */
#include "steps/fieldinput/SbTcpipFieldFilesDlg.h"

#include "steps/fieldinput/SbTcpipFieldFiles.h"
#include "steps/kit/StepDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

// Mode, geometry flags and every value are the dialog's until Ok.
class SbTcpipFieldFilesDlg : public StepDialog
{
public:
    explicit SbTcpipFieldFilesDlg(SbTcpipFieldFiles& step);

    // Click handler of the "Geometry parameters..." button, bound in the form below.
    void on_GeometryParameters_clicked();

private:
    // Derives what no control sets by itself, so it needs the stored values. Example: opened with
    // Georesource on and Silixa off, then Silixa chosen; the pair has changed from (true, false),
    // so IsGeoresourceInput becomes the opposite of IsSilixaInput, false. A flow that came with
    // both flags on and was not touched keeps both.
    void AfterStoring() override;

    // Held by reference, so the step has to outlive the dialog; EditParameters ensures this by
    // running the dialog inside a call on the step.
    SbTcpipFieldFiles& m_step;
    std::pair<bool, bool> m_inputShown; ///< The two input flags that the dialog opened with.
};

namespace Ui {

// Ties each live control to a member of the step. The two geometry checks are bound straight to
// the InUse flags of the receiver and VSP ports, so ticking one and pressing Ok is what puts that
// card port in use; no separate flag has to be kept in step with it.
Form SbTcpipFieldFilesUi(SbTcpipFieldFiles& step)
{
    using Dialog = SbTcpipFieldFilesDlg;
    // A greyed check for an option with no member of the step behind it: it starts unticked and
    // cannot be changed.
    const auto unused = [](const char* name, const char* text) {
        return Check(name, text, Initially(false)).Disabled();
    };
    // The names given to EnabledBy and LabelNamed are links to other controls or lookups by name,
    // so renaming "InputSilixa", "OverwriteGeosource", "Continuous" or "FileText" means changing
    // every place that uses the name.
    return Column{
        Row{FlagRadio("InputGeoresource", "Input from Georesource system", step.IsGeoresourceInput)
                .Tip("Geosource real time aquisition system"),
            FlagRadio("InputSilixa", "Input from Silixa system", step.IsSilixaInput)
                .Tip("Silixa real time aquisition system")},
        Text("FileName", "TCP/IP address ", step.TCPIP_Address)
            .LabelNamed("FileText")
            .Tip("IP Address of the server - Port 50051 is used for TCP protocol and 8000 for HTTP protocol"),
        Group{
            "Silixa parameters",
            Row{Check("ApplySurfaceGeometry", "Apply surface geometry", step.ReceiverPort.InUse)
                    .Tip(
                        "If checked, a Receiver SPS file will be attached to the processing and the geomtry of "
                        "the surface locations will be applied."),
                Check("ApplyVSPGeometry", "Apply VSP geometry", step.VspPort.InUse)
                    .Tip(
                        "If checked, a VSP downhole receiver file will be attached to the processing and its "
                        "geometry will be applied."),
                Button("GeometryParameters", "Geometry parameters...")
                    .OnClick(&Dialog::on_GeometryParameters_clicked)}
                .EnabledBy("InputSilixa"),
            Row{unused("ExtendedCorrelation_5", "Sum common shot records"),
                Button("Browse_6", "Summing parameters...").Disabled()},
            Row{unused("ExtendedCorrelation", "Perform vibroseis correlation"),
                Button("Browse_4", "Vib parameters...").Disabled()},
            Row{unused("ExtendedCorrelation_4", "Output correlated SEGY files"),
                Button("Browse_2", "Output directory...").Disabled()},
            Row{unused("ExtendedCorrelation_3", "Output SEGY files containing geometry"),
                Button("Browse_3", "Output directory...").Disabled()}}
            .Named("groupBox_3"),
        Group{
            "Geosource parameters",
            Check("OverwriteGeosource", "Overwrite dataset parameters", step.GeoresourceOverwiteParam)
                .Tip("define dataset parameters"),
            Column{
                Number("SampleIntervalVal", "Sample Interval (ms)", step.GeoresourceSampleInterval),
                Number("NumberOfSamplesVal", "Number of Samples", step.GeoresourceNumberOfSamples),
                Spin("SampleFormatVal", "Sample Format", step.GeoresourceSampleFormat)
                    .Tip("Sample Format fixed to 32bit Integer (Format 2)"),
                Number("NumberOfChannelsVal", "Number of Channels", step.GeoresourceNumberOfTracess),
                Number("NumberOfAuxChannelsVal", "Number of Aux Channels", step.GeoresourceNumberOfAuxChan)}
                .EnabledBy("OverwriteGeosource"),
            Number("TimeOutVal", "Connection timeout (ms)", step.GeoresourceTimeout)
                .Tip("Define the connection timeout in ms, a reasonable value will be at least 3000 ms"),
            Number("ShotsToSkipVal", "Number of shots to skip", step.GeoresourceShotsToSkip),
            Number("DelayedShotsVal", "Data read delay (ms)", step.GeoresourceDelay),
            Check("MoveOnVal", "Keep recording when skipped shots", step.GeoresourceMoveOnifSkipped)
                .Tip("if checked the execution won't stop if a shot is skipped ")
                .EnabledBy("OverwriteGeosource"),
            Check("DismissAuxVal", "Dismiss Aux Channels", step.GeoresourceDismissAuxChan)
                .Tip("if checked the Aux channels won't be written"),
            Check("Continuous", "Continuous recording", step.GeoresourceContinuous)
                .Tip("if checked the TCP stop signal will be ignored and data will be continuously recorded")
                .EnabledBy("OverwriteGeosource"),
            Number("IncrementalIndexVal", "Incremental index starting at", step.GeoresourceIncrementalIndex)
                .EnabledBy("OverwriteGeosource")
                .EnabledBy("Continuous"),
            Check("AsciiLog", "Output ASCII log", step.GeoresourceAsciiLog),
            Combo("UpperLimit", "Upper limit", step.GeoresourceUpperLimit, HeaderKeys()),
            Combo("LowerLimit", "Lower limit", step.GeoresourceLowerLimit, HeaderKeys()),
            Number("WaterVelocity", "Average water layer velocity", step.GeoresourceWaterVelocity),
            Number("WindowSize", "First arrivals window size", step.GeoresourceWindowSize)}
            .Named("BiasType")};
}

} // namespace Ui

// The flags are copied here, before the user can change anything, so that AfterStoring can tell a
// new choice from an untouched one.
SbTcpipFieldFilesDlg::SbTcpipFieldFilesDlg(SbTcpipFieldFiles& step)
    : StepDialog(step, Ui::SbTcpipFieldFilesUi(step)), m_step(step),
      m_inputShown(step.IsGeoresourceInput, step.IsSilixaInput)
{
    setObjectName("SbTcpipFieldFilesUi");
    setWindowTitle("TCPIP Input Field Data");
    setStatusTip("SEGY Field Files");
    // Equal minimum and maximum widths fix the width at 650; the height can vary from 860 to 900.
    setMinimumSize(650, 860);
    setMaximumSize(650, 900);
    // Finds the label by the name that the form gave it with LabelNamed.
    Widget<QLabel>("FileText").setEnabled(false);
}

// Returns at once, as show() does not wait. What is entered in the shot window goes to the step
// directly, so cancelling the parameter dialog does not take it back.
void SbTcpipFieldFilesDlg::on_GeometryParameters_clicked()
{
    auto* shots = new SbSilixaShotNumberDlg(m_step);
    // Set before show(), because Qt hides a visible window when its flags change.
    shots->setWindowFlags(shots->windowFlags() | Qt::WindowStaysOnTopHint);
    shots->show();
}

void SbTcpipFieldFilesDlg::AfterStoring()
{
    // Both kinds of geometry need the source locations, so the source port follows the other two:
    // with surface off and VSP on it is in use, with both off it is not.
    m_step.SourcePort.InUse = m_step.ApplySurfaceGeometry() || m_step.ApplyVSPGeometry();
    // The two flags are one choice once it is made; left alone, they stay as the flow gave them.
    if (std::pair(m_step.IsGeoresourceInput, m_step.IsSilixaInput) != m_inputShown)
        m_step.IsGeoresourceInput = !m_step.IsSilixaInput;
}

// Defined here because the dialog class is declared only in this file. exec() returns once the
// dialog is closed, so the dialog can live on the stack.
void SbTcpipFieldFiles::EditParameters() { SbTcpipFieldFilesDlg(*this).exec(); }

// ---- The shot dialog ---------------------------------------------------------------------------------

SbSilixaShotNumberDlg::SbSilixaShotNumberDlg(SbTcpipFieldFiles& step, QWidget* parent)
    : QDialog(parent), m_step(step)
{
    setObjectName("SbSilixaShotNumberUi");
    setWindowTitle("Enter Current Shot Information");
    // The window frees itself when it closes, by reject() as well, so it must be created with new
    // and its pointer not used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(872, 464);
    setMinimumSize(872, 464);
    // The window may stay open for long and holds a reference to the step, so it closes when the
    // step is destroyed.
    connect(&step, &QObject::destroyed, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    // Adds one labelled number field in the given grid row and returns the edit for the
    // connections below. The validator accepts whole numbers only; while a field is empty or holds
    // just a minus sign, Qt does not send editingFinished, and the step keeps its earlier value.
    const auto field = [&](const char* name, const char* labelName, const char* label, const char* tip,
                           int value, int row) {
        auto* text = new QLabel(label);
        text->setObjectName(labelName);
        auto* edit = new QLineEdit(QString::number(value));
        edit->setObjectName(name);
        edit->setToolTip(tip);
        edit->setValidator(new QIntValidator(edit));
        fields->addWidget(text, row, 0);
        fields->addWidget(edit, row, 1);
        return edit;
    };
    m_sourceLine = field("SourceLine", "SourceLineTx", "Shot line number",
                         "Enter the current Source Line number for the next record to be processed.",
                         step.SourceLine, 0);
    m_sourceLocation = field("SourceLocation", "SourceLocationTx", "Shot location number",
                             "Enter the current Source Location number for the next record to be processed.",
                             step.SourceLocation, 1);
    m_fieldFile = field("FieldFileNumber", "FieldFileNumberTx", "Current field file number",
                        "Enter the current field file number for the next record to be processed.",
                        step.FieldFileNumber, 2);
    m_rows = field("NumberOfRows", "constShiftTx_2",
                   "Number of spreads (receiver line segments) for the next shot",
                   "Enter the number of spreads (receiver line segments) for the next source location.",
                   step.NumberOfRows, 3);

    // Starts without rows; SetRows adds them. Column count and titles come from the step, so they
    // match the order of the values in SpreadRow.
    m_table = new QTableWidget(0, SbTcpipFieldFiles::SpreadColumnCount);
    m_table->setObjectName("Table");
    m_table->setHorizontalHeaderLabels(SbTcpipFieldFiles::SpreadColumnTitles);
    m_table->verticalHeader()->setVisible(false);
    for (int column = 0; column < SbTcpipFieldFiles::SpreadColumnCount; ++column) {
        m_table->setColumnWidth(column, 100);
        m_table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
    }
    // Overrides the fixed mode for the last column, which takes the width left over by the other
    // columns of 100.
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto* save = new QPushButton("Save spread");
    save->setObjectName("SaveSpread");
    auto* close = new QPushButton("Close window");
    close->setObjectName("Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);

    // Installing the layout on the dialog makes it the parent of the fields, table and buttons,
    // which are then deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_table);
    layout->addLayout(buttons);

    connect(m_rows, &QLineEdit::editingFinished, this, &SbSilixaShotNumberDlg::on_NumberOfRows_edited);
    connect(m_fieldFile, &QLineEdit::editingFinished, this,
            &SbSilixaShotNumberDlg::on_FieldFileNumber_edited);
    connect(m_sourceLine, &QLineEdit::editingFinished, this, &SbSilixaShotNumberDlg::on_SourceLine_edited);
    connect(m_sourceLocation, &QLineEdit::editingFinished, this,
            &SbSilixaShotNumberDlg::on_SourceLocation_edited);
    connect(save, &QPushButton::clicked, this, &SbSilixaShotNumberDlg::on_SaveSpread_clicked);
    connect(close, &QPushButton::clicked, this, &SbSilixaShotNumberDlg::on_Cancel_clicked);

    // With no rows yet, the table stays empty and the step's spread is left alone.
    if (step.NumberOfRows >= 1)
        SetRows(step.NumberOfRows);
}

// Gives the table and the step's spread the same number of rows, then rewrites every cell from the
// step. Going from 2 rows to 4 appends two default rows; going from 4 to 2 drops the last two from
// the step at once, without "Save spread". Cell entries not yet saved are replaced by the step's
// values.
void SbSilixaShotNumberDlg::SetRows(int count)
{
    m_table->setRowCount(count);
    // Must come before the loop, since FillRow reads each row from the step. The count has to be
    // at least 1, which both callers check.
    m_step.SetSpreadRowCount(count);
    for (int row = 0; row < count; ++row)
        FillRow(row);
}

void SbSilixaShotNumberDlg::FillRow(int row)
{
    const std::array<int, SbTcpipFieldFiles::SpreadColumnCount> values = m_step.SpreadRow(row);
    // The table owns the items and deletes the one that setItem replaces, so refilling does not
    // leak.
    for (int column = 0; column < SbTcpipFieldFiles::SpreadColumnCount; ++column)
        m_table->setItem(row, column, new QTableWidgetItem(QString::number(values[column])));
}

// A count of 0 or less is ignored: table and spread stay as they were.
void SbSilixaShotNumberDlg::on_NumberOfRows_edited()
{
    const int count = m_rows->text().toInt();
    if (count >= 1)
        SetRows(count);
}

// Like the two source handlers below, stores the number as soon as editing ends, independently of
// "Save spread".
void SbSilixaShotNumberDlg::on_FieldFileNumber_edited()
{
    m_step.FieldFileNumber = m_fieldFile->text().toInt();
}
void SbSilixaShotNumberDlg::on_SourceLine_edited() { m_step.SourceLine = m_sourceLine->text().toInt(); }
void SbSilixaShotNumberDlg::on_SourceLocation_edited()
{
    m_step.SourceLocation = m_sourceLocation->text().toInt();
}

void SbSilixaShotNumberDlg::on_SaveSpread_clicked() { SaveSpread(); }

// Replaces the step's spread with the cells as they stand, row by row in column order.
void SbSilixaShotNumberDlg::SaveSpread()
{
    m_step.ClearSpread();
    // The smaller count limits the loop, so no row beyond the table is read: counts of 5 and 3
    // give 3 rows.
    const int rows = std::min(m_step.NumberOfRows, m_table->rowCount());
    for (int row = 0; row < rows; ++row) {
        std::array<int, SbTcpipFieldFiles::SpreadColumnCount> values{};
        for (int column = 0; column < SbTcpipFieldFiles::SpreadColumnCount; ++column) {
            const QTableWidgetItem* item = m_table->item(row, column);
            // A cell without an item, or with text that is not a whole number, becomes 0: " 12 "
            // gives 12, while "1.5" and an empty cell give 0.
            values[column] = item ? item->text().trimmed().toInt() : 0;
        }
        m_step.SetSpreadRow(row, values);
    }
}

// Closes without undoing anything: numbers already taken from the fields stay in the step, and
// only table cells not yet saved are lost.
void SbSilixaShotNumberDlg::on_Cancel_clicked() { reject(); }
