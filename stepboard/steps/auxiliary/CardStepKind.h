// Everything in which one card step differs from another. CardStep works from this alone.
#pragma once

#include "engine/StepInfo.h"
#include "project/KajProject.h"
#include "voklib/cards/KajCardData.h"

#include <array>
#include <memory>

struct CardStepKind
{
    /// Who reads the file with the columns that a flow holds. Everyone else takes the defaults.
    enum class FlowColumns {
        NotKept,
        Unused,
        Replaced, ///< Unused, and set to the defaults when the editor loads the card.
        EditorOnly,
        Used,
    };

    /// What CheckFiles demands.
    enum class FileCheck {
        None,
        ByLinks, ///< The folder of a file that a step writes, and a file that a step reads.
        Exists,
    };

    StepInfo Info;

    const char* FileNameLabel = "";
    const char* FileGroupTitle = "";
    const char* FileDescription = "";
    /// For "cannot read %1 file", where that does not say FileDescription.
    const char* NameInErrors = nullptr;
    /// The error when the editor loads without a file name; normally there is none.
    const char* NoFileNameError = nullptr;
    /// By format type.
    std::array<const char*, 3> FormatNames = {"KAJ"};
    int FormatType = 0; ///< Of a new step.
    ProjectFolder Folder = ProjectFolder::Auxiliary;
    /// A flow without a file name gives no label, instead of the step's name.
    bool LabelMayBeEmpty = false;

    /// Null for a survey file, whose columns come from its format description.
    CardColumnLayout (*DefaultLayout)(int formatType) = nullptr;
    FlowColumns Columns = FlowColumns::NotKept;
    /// The type in flows of the easting's and northing's columns.
    bool CoordinateColumnsAreReals = false;
    /// A card that is not loaded yet.
    std::unique_ptr<KajCardData> (*Make)(VokConsole* console, const QString& fileName,
                                         const CardColumnLayout& layout) = nullptr;
    /// Writes the format description of a file to which `card` was just saved. Gives the error, if any.
    QString (*WriteFormat)(const KajCardData& card, const QString& fileName) = nullptr;

    FileCheck Check = FileCheck::None;
    /// The type codes of the steps that may be linked into this one, to write its file.
    std::array<int, 6> Writers = {};

    const char* HorizontalLabel = "";
    bool VerticalAxisDown = true;
};
