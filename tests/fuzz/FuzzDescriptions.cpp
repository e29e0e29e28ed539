// The XML and stream descriptions that a job reads before its records: the project and survey
// descriptions, colour scales, SEG-Y header layouts and their stream form. The first byte of the input
// chooses the kind; the rest is the file. With STEPBOARD_FUZZ_SEEDS set to a folder, the program writes a
// sound file of each kind there with the project's own writers.
#include "FuzzInput.h"
#include "project/KajProject.h"
#include "project/ProjectDescriptionXml.h"
#include "project/SurveyDescriptionXml.h"
#include "project/SurveyRecord.h"
#include "voklib/segy/SegyFormat.h"
#include "voklib/segy/SegyFormatXml.h"
#include "widgets/ColorScaleDescription.h"

namespace {

void WriteSeeds(const QString& folder)
{
    KajProject project;
    project.Name = "North";
    project.RootDirectory = folder;
    SurveyRecord survey;
    survey.SurveyDimension = SurveyType::ThreeD;
    survey.OriginEasting = 512000;
    survey.OriginNorthing = 6123000;
    survey.InlineBinSize = 12.5;
    survey.CrosslineBinSize = 25;
    SegyFormat layout;
    layout.SetValid(true);
    layout.Name = folder + "/layout.sgyfmt";
    const std::vector<ColorPick> picks = {{0, 0, 0, Qt::blue}, {100, 255, 1, Qt::red}};
    if (!ProjectDescriptionXml(folder + "/Project.xml").Write(project) ||
        !SurveyDescriptionXml(folder + "/Survey.xml").Write(survey) ||
        !ColorScaleDescription::Write(folder + "/scale.xml", picks, 256, {}) ||
        !SegyFormatXml(folder + "/layout.xml").Write(layout, "the standard layout") ||
        !layout.WriteFile(fuzz::Console()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const QByteArray seeds = qgetenv("STEPBOARD_FUZZ_SEEDS"); !seeds.isEmpty())
        WriteSeeds(QString::fromLocal8Bit(seeds));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    switch (data[0] % 5) {
    case 0: {
        KajProject project;
        static_cast<void>(ProjectDescriptionXml(fuzz::WriteFile("Project.xml", bytes)).Read(project));
        break;
    }
    case 1: {
        SurveyRecord survey;
        static_cast<void>(SurveyDescriptionXml(fuzz::WriteFile("Survey.xml", bytes)).Read(survey));
        break;
    }
    case 2: ColorScaleDescription(fuzz::WriteFile("scale.xml", bytes)); break;
    case 3: SegyFormatXml(fuzz::WriteFile("layout.xml", bytes)).Read(); break;
    default: SegyFormat(fuzz::Console(), fuzz::WriteFile("layout.sgyfmt", bytes)); break;
    }
    return 0;
}
