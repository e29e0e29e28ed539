// The group of a SEG-Y step's dialog that names the layout of the file's headers: the format file, its
// chooser, and the buttons that open the format tools on it. The dialog shows the group in its form and
// keeps a SegyFormatChoice, which does what the buttons ask, on the step at once.
#pragma once

#include "tools/segy/SegyFormatViewer.h"
#include "widgets/form/Form.h"

#include <functional>
#include <optional>

class SbSeismicFile;

/// The texts of the group, which differ a little from one dialog to the next.
struct SegyFormatTexts
{
    const char* Title = "SEGY format";
    const char* Label = "Format name";
    const char* Browse = "Browse...";
    const char* Analyze = nullptr; ///< Without it the group has no analyser button.
    const char* Create = "Create new format";
    const char* View = "View existing format";
};

namespace Ui {

/// "groupBox_3", holding "Title_2", "FormatName", "FormatBrowse" and the buttons "AnalyzeSegyFormat",
/// "CreateSegyFormat" and "ViewSegyFormat". `firstButton` stands before them.
Form SegyFormatGroup(const SegyFormatTexts& texts, const Form& firstButton = Form());

} // namespace Ui

class SegyFormatChoice
{
public:
    /// Whether an empty format name, which becomes the standard file's, is then also read.
    enum class Standard { ShownOnly, Read };

    SegyFormatChoice(SbSeismicFile& step, Ui::Controls& controls, SegyFormatViewer::Use use,
                     Standard standard);

    /// Shows the step's format name and reads that file into the step's format. A file that does not read
    /// gets one warning; the format is then the standard layout, marked not valid, as it is for a name
    /// that names no file.
    void Show();
    /// The step's format name becomes `file`, which is then shown.
    void Take(const QString& file);

    /// The user chooses a format file, which is then shown. A cancelled chooser changes nothing: false.
    bool Browse();
    /// The format viewer on the step's format file; the file that it saved, if any.
    std::optional<QString> Create() const { return RunViewer(SegyFormatViewer::Purpose::Create); }
    std::optional<QString> View() const { return RunViewer(SegyFormatViewer::Purpose::View); }
    /// The analyser on a SEG-Y file, starting from the step's format; `saved` gets each format that the
    /// user saves there.
    void Analyze(const QString& browseFolder, const QString& segyFile,
                 const std::function<void(const QString&)>& saved) const;

    /// The name that Show gives a missing file. It can be no file's.
    static constexpr const char* MissingText = "Selected file does not exist. Using SEG SEGY standard format";

private:
    std::optional<QString> RunViewer(SegyFormatViewer::Purpose purpose) const;
    void Paint(const QColor& base);

    SbSeismicFile& m_step;
    Ui::Controls& m_controls;
    SegyFormatViewer::Use m_use;
    Standard m_standard;
};
