/*
 * Places a fixed-size view of the image in the dialog, with two guides for each axis: a slider, a
 * line over the image, a tick and a coordinate field. The sliders count in view pixels, and their
 * valueChanged signals drive everything that moves: PlaceGuide redraws the guide, and the other
 * slider of the axis is pushed along. On saving, SpanOf extrapolates from an axis's two lines and
 * typed coordinates to the edges of the image. The view must exist before the guides, which take
 * their geometry from it and add their lines to its scene.
 */
#include "widgets/ImageConfigurationTool.h"

#include "base/Prompts.h"
#include "voklib/maps/ImageConfigurationFormat.h"
#include "widgets/FixedView.h"
#include "widgets/Icons.h"
#include "widgets/OnlineDocumentation.h"

#include <QGraphicsLineItem>
#include <QGuiApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace {

const QString Title = "Image Configuration";
/// Small enough for a whole northing to fit its field.
constexpr int FontPoints = 8;

// The fields travel with their lines, so everything is placed by hand around the view. In pixels:
constexpr QPoint ViewCorner(140, 80);
// With the corner at (140, 80) this leaves 140 pixels right of the view, enough for a tick of 35
// and a field of 100, and 200 below it for two sliders and the buttons.
constexpr QSize AroundView(280, 280);
constexpr QSize LeastViewSize(200, 120);
constexpr int SliderThickness = 25;
constexpr int StepButtonGap = 5;
constexpr int MinimumSliderDistance = 30;
// The maximum's slider lies outside the minimum's, which ends at 30 + 25 = 55, so 30 pixels stay
// free between them.
constexpr int MaximumSliderDistance = 85;
constexpr QSize FieldSize(100, 30);
constexpr int TickLength = 35;
constexpr int TickThickness = 3;
constexpr int LeastEastingGap = 75;
// Equal to the field height, so the two northing fields just touch when their lines are this
// close.
constexpr int LeastNorthingGap = 30;
constexpr QSize ButtonSize(160, 30);
constexpr int ButtonPitch = 180;
constexpr int ButtonsAboveBottom = 60;

bool IsEasting(const QSlider& slider) { return slider.orientation() == Qt::Horizontal; }

std::optional<double> Coordinate(const QLineEdit& field)
{
    bool isNumber = false;
    const double value = field.text().toDouble(&isNumber);
    return isNumber && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

} // namespace

ImageConfigurationTool::ImageConfigurationTool(const QString& imageFile, const QRectF& extent,
                                               QWidget* parent)
    : QDialog(parent), m_imageFile(imageFile)
{
    setObjectName("ImageConfigurationToolUi");
    setWindowTitle(Title);
    setFont(QFont(font().family(), FontPoints));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Takes 80 percent of the screen, but at least 480 by 400. The size is fixed because the
    // widgets are placed by hand once and have no layout to follow a resize.
    setFixedSize(
        QSize(screen.width() * 8 / 10, screen.height() * 8 / 10).expandedTo(AroundView + LeastViewSize));
    move(screen.width() / 10, screen.height() / 10);

    CreateWidgets();
    LoadImage();
    // These calls also bring the guides to their first proper places, so they come after m_easting
    // and m_northing are assigned: PlaceGuide compares against m_easting.
    ShowExtent(m_easting, {extent.x(), extent.width()});
    ShowExtent(m_northing, {extent.y(), extent.height()});
}

void ImageConfigurationTool::CreateWidgets()
{
    m_view = new FixedView(size() - AroundView, QFrame::NoFrame, this);
    m_view->setObjectName("View");
    m_view->move(ViewCorner);
    m_easting = CreateAxis("Easting", Qt::Horizontal);
    m_northing = CreateAxis("Northing", Qt::Vertical);

    QRect place(QPoint((width() - 2 * ButtonPitch - ButtonSize.width()) / 2, height() - ButtonsAboveBottom),
                ButtonSize);
    // Works on `place` by reference: each call moves it one pitch to the right for the next
    // button.
    const auto addButton = [&](const char* name, const char* text, const char* toolTip, auto action) {
        QToolButton* const button = CreateButton(name, place);
        button->setText(text);
        button->setToolTip(toolTip);
        connect(button, &QToolButton::clicked, this, action);
        place.translate(ButtonPitch, 0);
    };
    addButton("Save", "Save Configuration", "Save configuration and exit",
              &ImageConfigurationTool::on_Save_clicked);
    addButton("Help", "Help", "Access online help",
              [] { OnlineDocumentation::ShowPage("imageconfigurationtool.html"); });
    addButton("Close", "Close", "Close and exit", &QDialog::reject);
}

ImageConfigurationTool::Axis ImageConfigurationTool::CreateAxis(const QString& name,
                                                                Qt::Orientation orientation)
{
    const Axis axis{CreateGuide("Min" + name, orientation, MinimumSliderDistance),
                    CreateGuide("Max" + name, orientation, MaximumSliderDistance)};
    QSlider* const minimum = axis.Minimum.Slider;
    QSlider* const maximum = axis.Maximum.Slider;
    maximum->setValue(maximum->maximum());

    // Each slider pushes the other ahead of it.
    const int gap = IsEasting(*minimum) ? LeastEastingGap : LeastNorthingGap;
    // With a gap of 75, moving the minimum to 300 while the maximum is at 340 pushes the maximum
    // to 375. That slider's own handler then asks for min(300, 375 - 75) = 300, which changes
    // nothing, so the mutual signals end.
    connect(minimum, &QSlider::valueChanged, this,
            [=](int value) { maximum->setValue(std::max(maximum->value(), value + gap)); });
    connect(maximum, &QSlider::valueChanged, this,
            [=](int value) { minimum->setValue(std::min(minimum->value(), value - gap)); });
    return axis;
}

ImageConfigurationTool::Guide
ImageConfigurationTool::CreateGuide(const QString& name, Qt::Orientation orientation, int distanceFromView)
{
    // The dialog owns the three widgets and the scene owns the line, so a Guide is just a set of
    // pointers that can be copied freely.
    const Guide guide{new QSlider(orientation, this), new QLineEdit(this), new QFrame(this),
                      m_view->scene()->addLine({}, QColor(255, 0, 0, 127))};
    // The image is added to the scene later at the default height 0 and would otherwise cover the
    // line.
    guide.Line->setZValue(1);
    guide.Field->setObjectName(name);
    guide.Tick->setStyleSheet("background: red");

    const QRect view = m_view->geometry();
    const bool easting = orientation == Qt::Horizontal;
    const QRect track =
        easting
            ? QRect(view.x(), view.y() + view.height() + distanceFromView, view.width(), SliderThickness)
            : QRect(view.x() - distanceFromView - SliderThickness, view.y(), SliderThickness, view.height());
    QSlider* const slider = guide.Slider;
    slider->setObjectName(name + "Slider");
    slider->setGeometry(track);
    // One step is one pixel of the view, so a value is directly the position of the line, and
    // maximum() is the full width or height of the image. SpanOf relies on both.
    slider->setRange(0, easting ? view.width() : view.height());
    slider->setTickPosition(QSlider::TicksBothSides);
    slider->setTickInterval((view.width() + view.height()) / 200);
    // The guide is captured by value because the local one is gone when the signal comes.
    connect(slider, &QSlider::valueChanged, this, [this, guide] { PlaceGuide(guide); });

    const auto addStepButton = [&](const QString& verb, int step, const char* icon, int along) {
        const QPoint corner = track.topLeft() + (easting ? QPoint(along, 0) : QPoint(0, along));
        QToolButton* const button =
            CreateButton(verb + name, {corner, QSize(SliderThickness, SliderThickness)});
        button->setIcon(ProgramIcon(icon));
        connect(button, &QToolButton::clicked, slider,
                [slider, step] { slider->setValue(slider->value() + step); });
    };
    // Offsets along the track from its left or top end: -30 puts a button just before the slider,
    // its length plus 5 just after it. A vertical slider has its maximum at the top, so for
    // northings the increment button goes before and the decrement after.
    const int before = -StepButtonGap - SliderThickness;
    const int after = slider->maximum() + StepButtonGap;
    addStepButton("Decrement", -1, easting ? ":/Resources/previous.png" : ":/Resources/down.png",
                  easting ? before : after);
    addStepButton("Increment", +1, easting ? ":/Resources/next.png" : ":/Resources/up.png",
                  easting ? after : before);
    return guide;
}

QToolButton* ImageConfigurationTool::CreateButton(const QString& name, const QRect& place)
{
    auto* const button = new QToolButton(this);
    button->setObjectName(name);
    button->setGeometry(place);
    return button;
}

void ImageConfigurationTool::LoadImage()
{
    QImageReader reader(m_imageFile);
    // Stretches the image to the view without keeping its proportions, so that the edges of the
    // view are the edges of the image.
    reader.setScaledSize(m_view->size());
    m_view->scene()->addPixmap(QPixmap::fromImage(reader.read()));
}

void ImageConfigurationTool::ShowExtent(const Axis& axis, Span span)
{
    axis.Minimum.Field->setText(QString::number(span.Origin, 'f', 2));
    axis.Maximum.Field->setText(QString::number(span.Origin + span.Range, 'f', 2));
    // One pixel inside the ends. The sliders stand at 0 and the maximum until now, so these values
    // are real changes and make valueChanged place the guides.
    axis.Minimum.Slider->setValue(1);
    axis.Maximum.Slider->setValue(axis.Maximum.Slider->maximum() - 1);
}

void ImageConfigurationTool::PlaceGuide(const Guide& guide)
{
    const QRect view = m_view->geometry();
    QRect tick;
    QRect field({}, FieldSize);
    // The line is set in scene coordinates, which start at the view's corner; tick and field are
    // children of the dialog and need the view's position added.
    if (IsEasting(*guide.Slider)) {
        const int x = guide.Slider->value();
        guide.Line->setLine(x, 0, x, view.height());
        tick = {view.x() + x - TickThickness / 2, view.y() - TickLength, TickThickness, TickLength};
        // The two fields lean away from each other, so that they do not overlap when their lines are close.
        const int inner = LeastEastingGap / 2;
        const bool isMinimum = guide.Slider == m_easting.Minimum.Slider;
        // At the least gap of 75, the minimum's field reaches 36 pixels right of its tick and the
        // maximum's starts 37 left of its own, which leaves one pixel between them.
        field.moveBottomLeft(
            {tick.center().x() + (isMinimum ? inner - field.width() : -inner), tick.top() - 1});
    } else {
        // Slider values count from the bottom, scene coordinates from the top: in a view 600 high,
        // a value of 100 gives y = 500.
        const int y = view.height() - guide.Slider->value();
        guide.Line->setLine(0, y, view.width(), y);
        tick = {view.x() + view.width(), view.y() + y - TickThickness / 2, TickLength, TickThickness};
        field.moveTopLeft({tick.right() + 1, tick.center().y() - field.height() / 2});
    }
    guide.Tick->setGeometry(tick);
    guide.Field->setGeometry(field);
}

std::optional<ImageConfigurationTool::Span> ImageConfigurationTool::SpanOf(const Axis& axis)
{
    const std::optional<double> minimum = Coordinate(*axis.Minimum.Field);
    const std::optional<double> maximum = Coordinate(*axis.Maximum.Field);
    const QSlider& first = *axis.Minimum.Slider;
    const int pixels = axis.Maximum.Slider->value() - first.value();
    // The pixel distance is the divisor below, and equal coordinates would give an image of no
    // extent. A minimum above the maximum is accepted and yields a negative range.
    if (!minimum || !maximum || *minimum == *maximum || pixels == 0)
        return std::nullopt;
    // For an image 800 pixels wide with lines at 100 and 500 marked 1000 and 3000, this is 2000 /
    // 400 = 5 units. The origin is then 1000 - 100 * 5 = 500 and the range 800 * 5 = 4000.
    const double unitsPerPixel = (*maximum - *minimum) / pixels;
    return Span{*minimum - first.value() * unitsPerPixel, first.maximum() * unitsPerPixel};
}

void ImageConfigurationTool::on_Save_clicked()
{
    const std::optional<Span> easting = SpanOf(m_easting);
    const std::optional<Span> northing = SpanOf(m_northing);
    if (!easting || !northing) {
        Prompt().Show(
            this, {.Icon = PromptBox::Kind::Warning,
                   .Title = Title,
                   .Text = "Coordinate information for the image is incomplete.",
                   .InformativeText = "Each pair of lines must lie apart and have two different coordinates.",
                   .Buttons = {Answer::Ok, Answer::Cancel, Answer::Help}});
        return;
    }

    ImageConfigurationFormat file(m_imageFile);
    // If writing fails, the dialog stays open with everything the user entered.
    if (file.Write({easting->Origin, northing->Origin, easting->Range, northing->Range}))
        accept();
    else
        Prompt().Warning(this, Title, file.ErrorText());
}
