/*
 * Builds the form and translates its state into the values the accessors return. The selected
 * format matters twice: it sets the filter of the file chooser and the scale of Quality().
 */
#include "widgets/ImageDialog.h"

#include <QSlider>

namespace {

constexpr int QualitySteps = 100;

QWidget* MakeQualitySlider()
{
    auto* const slider = new QSlider(Qt::Horizontal);
    // Runs from 0 to 99; Quality() adds 1, so its result is never 0.
    slider->setRange(0, QualitySteps - 1);
    slider->setValue(75);
    return slider;
}

} // namespace

namespace Ui {
Form ImageDialogUi()
{
    // The field is disabled, so a path gets in only through the file chooser.
    const Form file =
        Row{Label("Image file name").Named("Title"), Text("FileName", "").Disabled(),
            Button("FileBrowse", "File Browse...").OnClick(&ImageDialog::on_FileBrowse_clicked)};
    const Form format =
        Combo("Format", "Image format", Initially(1), {"BMP", "JPEG", "TIFF", "PNG"}).LabelNamed("label_2");
    const Form quality = Row{Label("Low").Named("label_3"), Custom("Quality", "", MakeQualitySlider),
                             Label("High").Named("label_4")};
    const Form colorBar = Row{FlagRadio("SaveColorbar", "Yes"), FlagRadio("NoColorbar", "No")};
    return Column{Group{"File name", file}.Named("groupBox_2"),
                  Row{Group{"Format", format}.Named("groupBox"),
                      Group{"Quality", quality}.Named("groupBox_3"),
                      Group{"Colorbar", colorBar}.Named("groupBox_4")}};
}
} // namespace Ui

ImageDialog::ImageDialog(const QString& directory, QWidget* parent)
    : FormDialog({.Name = "ImageDialogUi", .Title = "Setup Image"}, Ui::ImageDialogUi(), parent),
      m_directory(directory)
{}

float ImageDialog::Quality() const
{
    // The initial slider value of 75 gives 76, or 0.76 for PNG.
    const auto quality = static_cast<float>(Widget<QSlider>("Quality").value() + 1);
    return ImageFormat() == "PNG" ? quality / QualitySteps : quality;
}

void ImageDialog::on_FileBrowse_clicked()
{
    // The format is read when the chooser opens: with JPEG selected the filter is "*.jpeg".
    const QString filter = QString("Image files (*.%1)").arg(ImageFormat().toLower());
    const QString path = Prompt().ChooseFileToSave(this, {"Select image file", m_directory, filter});
    // An empty path means the chooser was cancelled; a name chosen earlier then stays.
    if (!path.isEmpty())
        SetText("FileName", path);
}
