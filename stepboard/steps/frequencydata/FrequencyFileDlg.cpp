// The dialogs of the frequency cubes and maps steps. They work on the step while they are open: the files,
// the format, the sort keys and the index map change it at once; Ok closes the dataset that they opened.
#include "project/KajProject.h"
#include "steps/frequencydata/SbFrequencyCubes.h"
#include "steps/frequencydata/SbFrequencyMaps.h"
#include "steps/seismicfile/DatasetDialog.h"
#include "steps/seismicfile/SegyFormatForm.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QScopedValueRollback>

namespace {

using enum TraceHeaderKey;
using Handler = IndexBox::Handler;

// One row per check box of the index page. ShowIndexMap finds a box by its Name and ticks it when
// the step's IndexKeys hold its Key, so a name must occur once and the key must be the one that
// the caption tells.
constexpr IndexBox Boxes[] = {
    {"IndexTraceNumber", "Trace sequential number", TraceNumber, Handler::KeyOnly},
    {"IndexFieldFileNumber", "Field file number", FieldFile, Handler::KeyOnly},
    {"IndexChannelNumber", "Channel number", Channel, Handler::KeyOnly},
    {"IndexSourceLineNumber", "Source line number", SourceLine, Handler::KeyOnly},
    {"IndexSourceLocationNumber", "Source  location number", SourceLocation, Handler::KeyOnly},
    {"IndexReceiverLineNumber", "Receiver line number", ReceiverLine, Handler::KeyOnly},
    {"IndexReceiverLocationNumber", "Receiver location number", ReceiverLocation, Handler::KeyOnly},
    {"IndexCmpNumber", "CMP location", Cmp, Handler::KeyOnly},
    {"IndexInlineNumber", "Inline number", CmpLine, Handler::KeyOnly},
    {"IndexCrosslineNumber", "Crossline number", CmpLocation, Handler::KeyOnly},
    {"IndexOffset", "Offset", Offset, Handler::KeyOnly},
    {"IndexAzimuth", "Azimuth", Azimuth, Handler::KeyOnly},
    {"IndexFrequency", "Frequency", Attribute, Handler::KeyOnly},
    {"IndexTraceType", "Trace type", TraceType, Handler::KeyOnly},
    {"IndexCmpX", "CMP easting", CmpEasting, Handler::KeyOnly},
    {"IndexCmpY", "CMP northing", CmpNorthing, Handler::KeyOnly},
    {"IndexCmpZ", "CMP elevation", CmpElevation, Handler::KeyOnly},
    {"IndexCmpDatum", "CMP datum elevation", CmpDatum, Handler::KeyOnly},
    {"IndexSourceX", "Source easting", SourceEasting, Handler::KeyOnly},
    {"IndexSourceY", "Source northing", SourceNorthing, Handler::KeyOnly},
    {"IndexSourceZ", "Source elevation", SourceElevation, Handler::KeyOnly},
    {"IndexSourceDepth", "Source depth", ShotDepth, Handler::KeyOnly},
    {"IndexSourceDatum", "Source datum elevation", SourceDatum, Handler::KeyOnly},
    {"IndexSourceUphole", "Source uphole time", UpholeTime, Handler::KeyOnly},
    {"IndexReceiverX", "Receiver easting", ReceiverEasting, Handler::KeyOnly},
    {"IndexReceiverY", "Receiver northing", ReceiverNorthing, Handler::KeyOnly},
    {"IndexReceiverZ", "Receiver elevation", ReceiverElevation, Handler::KeyOnly},
    {"IndexReceiverDatum", "Receiver datum elevation", ReceiverDatum, Handler::KeyOnly},
    {"IndexUserDef1", "User defined 1", UserDefined1, Handler::KeyOnly},
    {"IndexUserDef2", "User defined 2", UserDefined2, Handler::KeyOnly},
    {"IndexUserDef3", "User defined 3", UserDefined3, Handler::KeyOnly},
    {"IndexUserDef4", "User defined 4", UserDefined4, Handler::KeyOnly},
    {"IndexUserDef5", "User defined 5", UserDefined5, Handler::KeyOnly},
    {"IndexUserDef6", "User defined 6", UserDefined6, Handler::KeyOnly},
    {"IndexUserDef7", "User defined 7", UserDefined7, Handler::KeyOnly},
    {"IndexUserDef8", "User defined 8", UserDefined8, Handler::KeyOnly},
    {"IndexUserDef9", "User defined 9", UserDefined9, Handler::KeyOnly},
    {"IndexUserDef10", "User defined 10", UserDefined10, Handler::KeyOnly},
    {"IndexUserDef11", "User defined 11", UserDefined11, Handler::KeyOnly},
    {"IndexUserDef12", "User defined 12", UserDefined12, Handler::KeyOnly},
    // These have no key.
    {"IndexFold", "Fold", None, Handler::None, false},
    {"IndexSourceStatic", "Source static", None, Handler::None, false},
    {"IndexSourceWaterDepth", "Source water depth", None, Handler::None, false},
    {"IndexReceiverStatic", "Receiver static", None, Handler::None, false},
    {"IndexReceiverWaterDepth", "Receiver water depth", None, Handler::None, false},
    {"IndexSourceComponent", "Source component", None, Handler::None, false},
    {"IndexReceiverComponent", "Receiver component", None, Handler::None, false},
    {"IndexSourceOrientation", "Source orientation", None, Handler::None, false},
};

constexpr SegyFormatTexts FormatTexts{.Title = "SEGY format",
                                      .Label = "Format name:",
                                      .Browse = " Format Browse...",
                                      .Create = "Create new SEGY format",
                                      .View = "View existing SEGY format"};

/// The kind of dialog: the maps dialog shows the step's keys but takes no change of them.
enum class Kind { Cubes, Maps };

// Only the two float formats have a text; with another code the field stays blank.
QString SampleFormatText(SampleFormat code)
{
    return code == SampleFormat::IbmFloat ? "IBM Float" : code == SampleFormat::IeeeFloat ? "IEEE Float" : "";
}

} // namespace

namespace Ui {

// A read-only field that starts empty. ShowCubes and ShowMap fill it through SetText by this same
// name, so a name changed in the form has to change there too.
Form Shown(const char* name, const char* label) { return Text(name, label, Initially(QString())).ReadOnly(); }

// Builds a heading row, then one row per sort level, whose widgets are named by the level's name
// with "Key", "Minimum" or "Maximum" added. ShowSortKeys relies on these names to find the combos.
Form SortOrder(const char* minimum, const char* maximum)
{
    std::vector<Form> rows{Row{Gap(), Gap(), Heading("Range limit"), Heading(minimum), Heading(maximum)}};
    // Indexed by level, so it needs at least SortLevelCount entries.
    const char* const limits[] = {"LimitPrimary", "LimitSecondary", "LimitTertiary", "LimitTertiary_2"};
    for (int level = 0; level < SortLevelCount; ++level) {
        const QString name = SortLevelNames[level];
        // The level is captured by value, since the handler runs long after the loop variable is
        // gone. The cast to a reference throws std::bad_cast if the form is shown in something
        // other than a DatasetDialog.
        const auto onKey = [level](Controls& controls) {
            dynamic_cast<DatasetDialog&>(controls).OnKeyChanged(level);
        };
        rows.push_back(
            Row{Combo(name + "Key", name + " sort key", Initially(0), HeaderKeys()).OnChange(onKey),
                Check(limits[level], "", Initially(false)), Number(name + "Minimum", "", Initially(0.0)),
                Number(name + "Maximum", "", Initially(0.0))});
    }
    // The position of an item in this combo is its meaning: ShowSortKeys selects by the integer
    // value of the step's RecordKey. An item put in the middle would shift the meaning of those
    // after it.
    return Group{"Processing sort order", Grid{Form(rows)},
                 Combo("RecordCreation", "Create record at", Initially(0),
                       Items{"Change in primary", "Change in secondary", "Change in tertiary",
                             "Change in quaternary", "Each trace", "Last trace"})
                     .OnChange([](Controls& controls) {
                         dynamic_cast<DatasetDialog&>(controls).OnRecordRuleChanged();
                     })}
        .Named("SortGroup");
}

// Lays out the form for one kind of step. Widgets that both kinds have carry the same names, so
// the handlers need no case for them. NumberOfCubes, FrequencyIncrement, StartTime and EndTime
// exist only for cubes, NumberOfFrequencies and NumberOfTimes only for maps; ShowCubes and ShowMap
// each set just the fields of their own form.
Form FrequencyFileUi(Kind kind)
{
    const bool cubes = kind == Kind::Cubes;
    const Form properties = cubes ? Group{"General dataset properties",
                                          Grid{Row{Shown("NumberOfCubes", "Number of frequency cubes"),
                                                   Shown("SampleFormat", "Sample format")},
                                               Row{Shown("NumberOfTraces", "Number of traces per cube"),
                                                   Shown("SampleInterval", "Sample interval")},
                                               Row{Shown("FirstFrequency", "First output frequency"),
                                                   Shown("SamplesPerTrace", "Samples per trace")},
                                               Row{Shown("LastFrequency", "Last output frequency"),
                                                   Shown("StartTime", "Start time (ms)")},
                                               Row{Shown("FrequencyIncrement", "Output frequency increment"),
                                                   Shown("EndTime", "End time (ms)")}}}
                                  : Group{"General dataset properties",
                                          Grid{Row{Shown("SampleFormat", "Sample format"),
                                                   Shown("NumberOfTraces", "Number of traces per map")},
                                               Row{Shown("SampleInterval", "Sample interval"),
                                                   Shown("NumberOfFrequencies", "Number of frequencies")},
                                               Row{Shown("SamplesPerTrace", "Samples per trace"),
                                                   Shown("FirstFrequency", "First output frequency")},
                                               Row{Shown("NumberOfTimes", "Number of times "),
                                                   Shown("LastFrequency", "Last output frequency")}}};
    // The file name is read-only, so the user changes it through the browse button, and each
    // change passes on_FileBrowse_clicked.
    const Form left = Column{
        properties.Named("DatasetPropertiesGroup"),
        SegyFormatGroup(FormatTexts),
        Group{cubes ? "Seismic file" : "SEGY file",
              Row{Text("FileName", cubes ? "Root file name:" : "Root file name", Initially(QString()))
                      .ReadOnly(),
                  Button("FileBrowse", " File Browse...")}}
            .Named("SegyFileGroup"),
        Group{"SEGY index", Row{Button("CustomizeIndex", "Customize index map").Checkable(Initially(false)),
                                Button("ViewTraceHeaderRanges", "View trace headers"),
                                Button("ViewTraceHeaderMap", "View trace header map"),
                                Button("SaveHeaders", "Save headers to a file")}}
            .Named("SegyIndexGroup"),
        cubes ? SortOrder("Minimum value", "Maximum value") : SortOrder("Minimum", "Maximum"),
    };
    return Row{left,
               IndexingPage(cubes ? "SEGY Index Fields" : "SEGY index fields", Scroll{IndexBoxes(Boxes)})};
}

} // namespace Ui

// One dialog serves both steps, and m_kind decides where they part: what is read, which fields are
// filled and whether edits reach the step. Both browse handlers take the same path: change the
// step, look at the files once a name and a valid format are there, then show what was found.
// While the dialog fills its own widgets, m_loading and m_filling keep the change handlers from
// writing back to the step.
class FrequencyFileDlg : public DatasetDialog
{
public:
    FrequencyFileDlg(SbSeismicFile& step, Kind kind)
        : DatasetDialog(step, Ui::FrequencyFileUi(kind), step.FileName), m_kind(kind),
          m_format(step, *this, SegyFormatViewer::Use::Write, SegyFormatChoice::Standard::Read)
    {
        setObjectName(kind == Kind::Cubes ? "SbFrequencyCubesUi" : "SbFrequencyMapsUi");
        connect(&Widget<QPushButton>("FileBrowse"), &QPushButton::clicked, this,
                [this] { on_FileBrowse_clicked(); });
        connect(&Widget<QPushButton>("FormatBrowse"), &QPushButton::clicked, this,
                [this] { on_FormatBrowse_clicked(); });
        connect(&Widget<QPushButton>("CustomizeIndex"), &QPushButton::toggled, this,
                [this](bool on) { on_CustomizeIndex_toggled(on); });
        SetText("CustomizeIndex", "Customize Index Map");
        SetText("FileName", m_step.FileName);
        m_format.Show();
        // A look at the files needs both a name and a valid format. When either is absent the
        // dialog opens without the look, and the browse handlers make up for it once the second of
        // the two is chosen.
        if (!m_step.FileName.isEmpty() && m_step.Format.IsValid())
            LookAtFiles();
        ShowDatasetProperties();
        ShowSortKeys();
    }

    // Returns false, with the step untouched, when the prompt gives back no path. True means that
    // the step has a new name, not that a file was read.
    bool on_FileBrowse_clicked()
    {
        // A prompt for saving lets the user name a file that does not exist yet. It asks no
        // overwrite question, as an existing cube may be picked just to name its set. Without a
        // project the start directory is empty.
        const QString path = Prompt().ChooseFileToSave(
            this, {.Caption = tr("Select SEGY file"),
                   .Start = m_step.Project() ? m_step.Project()->GetSeismicDirectory() : QString(),
                   .Filter = "SEGY files (*.sgy *.segy *.seg)",
                   .ConfirmsOverwrite = false});
        if (path.isEmpty())
            return false;
        m_step.FileName = path;
        // Only a file that exists is taken for a member of a cube set; a new name is kept as
        // typed, even if it ends like a cube's.
        if (m_kind == Kind::Cubes && QFileInfo::exists(path))
            m_step.FileName = RootFileName(path);
        SetText("FileName", m_step.FileName);
        if (m_step.Format.IsValid())
            LookAtFiles();
        ShowDatasetProperties();
        return true;
    }

    // Stops when the browse is given up or leaves no valid format. With a format but no file name
    // there is nothing to read yet, and the properties are just shown again.
    bool on_FormatBrowse_clicked()
    {
        if (!m_format.Browse() || !m_step.Format.IsValid())
            return false;
        if (!m_step.FileName.isEmpty())
            LookAtFiles();
        ShowDatasetProperties();
        return true;
    }

    // The window is fitted last, when the page's visibility and the button's caption are settled.
    void on_CustomizeIndex_toggled(bool on)
    {
        Widget("IndexingPage").setVisible(on);
        SetText("CustomizeIndex", on ? "Hide Index Map" : "Customize Index Map");
        FitWindow();
    }

    /// A picked cube stands for its set: "line1 - 10 Hz cube.segy" gives "line1 - Frequency Cubes".
    static QString RootFileName(const QString& path)
    {
        if (!path.contains("Hz cube.segy"))
            return path;
        // The text before the last dash is kept without that dash, so the added text brings its
        // own. Earlier dashes stay: "line-7 - 10 Hz cube.segy" becomes "line-7 - Frequency Cubes".
        return path.left(path.lastIndexOf('-')) + "- Frequency Cubes";
    }

    // m_loading is set while ShowSortKeys fills the combos; without this test, filling a level
    // would be taken for an edit by the user. In the maps dialog a change is dropped and the
    // step's key stays.
    void OnKeyChanged(int level) override
    {
        if (m_loading || m_kind == Kind::Maps)
            return;
        m_step.Levels[level].Key = ListedKey(level);
    }
    void OnRecordRuleChanged() override
    {
        if (m_loading || m_kind == Kind::Maps)
            return;
        m_step.RecordKey = ShownRecordRule();
    }
    void OnLimitToggled(int) override {}
    void OnResetSort() override {}
    // Ticks set by ShowIndexMap must not be applied as edits, which the test of m_filling sees to.
    // The maps dialog applies none at all.
    void OnIndexBoxToggled(const IndexBox& box) override
    {
        if (m_kind == Kind::Cubes && !m_filling)
            ApplyIndexBox(box);
    }

protected:
    // EditParameters closes the file once more after exec, which also covers a dialog that is left
    // without storing.
    void AfterStoring() override { m_step.CloseFile(); }

private:
    // Leaves its finding where the matching Show method looks: for cubes in m_set, for a map
    // behind Dataset(). The cast holds because only SbFrequencyCubes::EditParameters passes
    // Kind::Cubes. A map file that does not exist yet is not read.
    void LookAtFiles()
    {
        if (m_kind == Kind::Cubes)
            m_set = static_cast<SbFrequencyCubes&>(m_step).CheckInputFiles();
        else if (m_step.SegyFileExists())
            m_step.ReadFile(IndexMode::HeaderOnly);
    }

    void ShowDatasetProperties()
    {
        m_kind == Kind::Cubes ? ShowCubes() : ShowMap();
        ShowIndexMap();
    }

    // While m_set is empty each field is cleared.
    void ShowCubes()
    {
        const auto real = [](double value) { return QString::number(value, 'g', 6); };
        const bool shown = m_set.has_value();
        SetText("NumberOfCubes", shown ? QString::number(m_set->Cubes) : QString());
        SetText("NumberOfTraces", shown ? QString::number(m_set->LargestTraceCount) : QString());
        SetText("FirstFrequency", shown ? real(m_set->FirstFrequency) : QString());
        SetText("LastFrequency", shown ? real(m_set->LastFrequency) : QString());
        SetText("FrequencyIncrement", shown ? real(m_set->FrequencyIncrement) : QString());
        SetText("SampleFormat", shown ? SampleFormatText(m_set->SampleFormatCode) : QString());
        SetText("SampleInterval", shown ? QString::number(m_set->SampleInterval, 'f', 4) : QString());
        SetText("SamplesPerTrace", shown ? QString::number(m_set->SamplesPerTrace) : QString());
        // Start plus samples times interval, taken in double: from 100 ms, 500 samples of 2 ms
        // give 1100.00. The 0 for an empty set is not shown, as the field is then cleared.
        const double end =
            shown ? m_set->StartTime + m_set->SamplesPerTrace * double{m_set->SampleInterval} : 0;
        SetText("StartTime", shown ? QString::number(m_set->StartTime, 'f', 2) : QString());
        SetText("EndTime", shown ? QString::number(end, 'f', 2) : QString());
    }

    // A map trace holds each time of every frequency in turn.
    void ShowMap()
    {
        // May be null, and each field is then cleared.
        const SegyData* const data = Dataset();
        const auto real = [](double value) { return QString::number(value, 'g', 6); };
        int frequencies = 0;
        // The test guards the division; without a positive increment the count stays 0. Both ends
        // count, hence the 1: from 10 to 60 Hz by 5 Hz gives 50 / 5 + 1 = 11. A last frequency
        // well below the first would give a negative count, which is held at 0.
        if (data && data->FrequencyIncrement > 0)
            frequencies = std::max(
                0, numerics::truncate_to(
                       (data->LastFrequency() - data->FirstFrequency()) / data->FrequencyIncrement + 1));
        SetText("SampleFormat", data ? SampleFormatText(data->SampleFormatCode) : QString());
        SetText("SampleInterval", data ? QString::number(data->SampleInterval, 'f', 4) : QString());
        SetText("SamplesPerTrace", data ? QString::number(data->SamplesPerTrace) : QString());
        SetText("NumberOfFrequencies", data ? QString::number(frequencies) : QString());
        // With 2200 samples and 11 frequencies there are 200 times. A count of 0 leaves the field
        // blank instead of dividing by it.
        SetText("NumberOfTimes",
                data && frequencies > 0 ? QString::number(data->SamplesPerTrace / frequencies) : QString());
        SetText("NumberOfTraces", data ? QString::number(data->TotalTraces) : QString());
        SetText("FirstFrequency", data ? real(data->FirstFrequency()) : QString());
        SetText("LastFrequency", data ? real(data->LastFrequency()) : QString());
    }

    void ShowIndexMap()
    {
        // Has to stand before the first SetValue; it puts the former value back on every way out
        // of the method.
        const QScopedValueRollback filling(m_filling, true);
        for (const IndexBox& box : Boxes) {
            if (box.Shown)
                SetValue(box.Name, m_step.IndexKeys.Contains(box.Key));
        }
    }

    void ShowSortKeys()
    {
        // Raised before the first combo is set, since setting one can run OnKeyChanged or
        // OnRecordRuleChanged.
        const QScopedValueRollback loading(m_loading, true);
        for (int level = 0; level < SortLevelCount; ++level)
            SetValue(Field(level, "Key"), KeyCode(m_step.Levels[level].Key));
        SetValue("RecordCreation", static_cast<int>(m_step.RecordKey));
    }

    const Kind m_kind;
    SegyFormatChoice m_format;
    // What the last look at a cube set found; it stays empty in the maps dialog.
    std::optional<SbFrequencyCubes::CubeSet> m_set;
    bool m_loading = false;
};

// The result of exec is not used: the dialog has changed the step while it was open, so CloseFile
// and LabelAfterFile are due however it was left.
void SbFrequencyCubes::EditParameters()
{
    FrequencyFileDlg(*this, Kind::Cubes).exec();
    CloseFile();
    LabelAfterFile();
}

// Kind::Maps makes the dialog read one file instead of a cube set and drop changes of the sort
// keys and the index map.
void SbFrequencyMaps::EditParameters()
{
    FrequencyFileDlg(*this, Kind::Maps).exec();
    CloseFile();
    LabelAfterFile();
}
