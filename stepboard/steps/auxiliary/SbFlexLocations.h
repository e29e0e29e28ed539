// The step that names a flex locations file. CMP binning writes the file through it, and the bin fold limit
// reads it back through it; its dialog shows what the file holds and makes a fold file from it. It builds no
// card.
#pragma once

#include "engine/SbAuxiliary.h"
#include "project/KajProject.h"
#include "voklib/geometry/FlexLocations.h"

class SbFlexLocations : public SbAuxiliary, public FlexLocations
{
public:
    static const StepInfo Info;

    SbFlexLocations() : SbAuxiliary(Info) {}

    /// MaximumFold, OneTracePerOffset, OffsetInterval and UseFlex are flow parameters; the rest is the
    /// dialog's.
    FoldFileSettings Fold;
    /// Relative to the project's Report folder.
    QString FoldFileName;

    /// Relative to the project's Survey folder.
    QString GetFileName() const override { return AbsolutePath(ProjectFolder::Survey, FileName); }
    bool CheckFiles() const override;
    /// Only CMP binning writes the file.
    bool CanConnect(const KajStep& other) const override;
    void EditParameters() override;

    /// With the survey of the step's project.
    bool CheckSurveyParameters();
    using FlexLocations::CheckSurveyParameters;

    QString GetFoldFileName() const { return AbsolutePath(ProjectFolder::Report, FoldFileName); }
    /// A cancelled chooser changes nothing; so does one that gives the name the step has.
    void ChooseFlexFile(QWidget* parent);
    void ChooseFoldFile(QWidget* parent);
    void MakeFoldFile() { FlexLocations::MakeFoldFile(GetFoldFileName(), Fold); }

protected:
    QString FlexFileName() const override { return GetFileName(); }
    VokConsole& FlexConsole() const override { return *Console(); }

private:
    void Describe(ParameterTable& table) override;
};
