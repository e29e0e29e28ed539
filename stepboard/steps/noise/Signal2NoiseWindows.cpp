/*
 * Draws the window outlines of a signal card and a noise card in one frame, with offset across and
 * time downwards. The constructor does all the work: it builds the view and the buttons, loads
 * both cards, and only then draws. FindRange has to come before any drawing, because At maps
 * offsets and times to pixels with the ranges and scales it sets. Without both file names the
 * dialog warns and its scene stays empty.
 */
#include "steps/noise/Signal2NoiseWindows.h"

#include "base/Prompts.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int ViewWidth = 640;
constexpr int ViewHeight = 520;
/// Grid lines of one axis; more would not be told apart.
constexpr int MostGridLines = 1000;

// The power of ten at or below the extent: 3500 gives 1000, and 800 gives 100. The extent must be
// above zero for the logarithm, which FindRange ensures for both axes.
double GridStep(double extent) { return std::pow(10.0, std::floor(std::log10(extent))); }

QPen GridPen()
{
    return {QBrush(Qt::black, Qt::SolidPattern), 0.25, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin};
}

} // namespace

Signal2NoiseWindows::Signal2NoiseWindows(QWidget* parent, VokConsole* console, const QString& signalFile,
                                         const QString& noiseFile)
    : QDialog(parent)
{
    setWindowTitle("Dialog");
    setFont(QFont("Helvetica"));
    m_view = new QGraphicsView;
    m_view->setObjectName("View");
    // The view has the size of the scene rectangle set below and no scaling, so one scene unit is
    // one pixel.
    m_view->setFixedSize(ViewWidth, ViewHeight);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A view does not own its scene, so the dialog is made the parent and deletes it.
    m_scene = new QGraphicsScene(this);
    m_view->setScene(m_scene);
    m_width = ViewWidth;
    m_height = ViewHeight;

    auto* const buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const auto& [name, text] : {std::pair{"Ok", "OK"}, {"Cancel", "Cancel"}, {"Help", "Help"}}) {
        auto* const button = new QPushButton(text);
        button->setObjectName(name);
        buttons->addWidget(button);
        if (QString(name) == "Ok")
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
        else if (QString(name) == "Cancel")
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
    }
    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);

    m_signal = LoadCard(console, signalFile);
    m_noise = LoadCard(console, noiseFile);
    // A card is null only when its file name is empty. One that failed to load is still an object
    // here and simply adds no corners of its own.
    if (!m_signal || !m_noise) {
        Prompt().Warning(this, "S/N Edit",
                         "The signal and noise window files must both defined and present.");
        return;
    }
    m_scene->setSceneRect(0, 0, m_width, m_height);
    FindRange();
    DrawFrame();
    DrawWindows(*m_signal, Qt::blue);
    DrawWindows(*m_noise, Qt::red);
}

Signal2NoiseWindows::~Signal2NoiseWindows() = default;

// A card that does not load says so itself; the frame is drawn all the same.
std::unique_ptr<WindowDefinition> Signal2NoiseWindows::LoadCard(VokConsole* console, const QString& file)
{
    if (file.isEmpty())
        return nullptr;
    auto card = std::make_unique<WindowDefinition>(console, file);
    card->Load();
    return card;
}

// The extents of the corners of both cards; a card without corners leaves the range as it is.
void Signal2NoiseWindows::FindRange()
{
    // The bounds start inverted, so the first corner replaces both. Without corners the span stays
    // negative and fails the tests below.
    Range offsets{1e300, -1e300}, times{1e300, -1e300};
    for (const WindowDefinition* card : {m_signal.get(), m_noise.get()}) {
        for (const SeismicPick& corner : card->GetPicks()) {
            times = {std::min(times.Minimum, corner.Key3), std::max(times.Maximum, corner.Key3)};
            offsets = {std::min(offsets.Minimum, corner.Key4), std::max(offsets.Maximum, corner.Key4)};
        }
    }
    // Corners that all share one offset have no span either; the default 0 to 1000 then stays,
    // which keeps the scale from dividing by zero.
    if (offsets.Span() > 0)
        m_offsets = offsets;
    // The maximum must also be positive, because DrawTimeGrid takes its grid step from the
    // logarithm of the maximum.
    if (times.Span() > 0 && times.Maximum > 0)
        m_times = times;
    // The default range spreads 640 - 2 * 48 = 544 pixels over 1000 units, or 0.544 pixels per
    // offset unit.
    m_offsetScale = (m_width - 2 * Margin) / m_offsets.Span();
    m_timeScale = (m_height - 2 * Margin) / m_times.Span();
}

QPointF Signal2NoiseWindows::At(double offset, double time) const
{
    // In the default range, offset 500 lands at 500 * 0.544 + 48 = 320, the middle of the view.
    // Scene y grows downwards, so later times lie lower.
    return {(offset - m_offsets.Minimum) * m_offsetScale + Margin,
            (time - m_times.Minimum) * m_timeScale + Margin};
}

void Signal2NoiseWindows::DrawFrame()
{
    const QFont font("Helvetica", 8, QFont::Normal);
    const double lineHeight = QFontMetricsF(font).height();
    const int right = m_width - Margin, bottom = m_height - Margin;
    m_scene->addLine(Margin, bottom, right, bottom);
    m_scene->addLine(Margin, bottom, Margin, Margin);
    m_scene->addLine(Margin, Margin, right, Margin);
    m_scene->addLine(right, Margin, right, bottom);
    DrawTimeGrid(font, lineHeight);
    DrawOffsetGrid(font);

    QGraphicsTextItem* const offsetTitle = m_scene->addText("Offset", font);
    const int offsetWidth = static_cast<int>(offsetTitle->boundingRect().width());
    offsetTitle->setPos(m_width / 2 - offsetWidth / 2, 2 * (24 - lineHeight));
    QGraphicsTextItem* const timeTitle = m_scene->addText("Two-way time (ms)", font);
    const int timeWidth = static_cast<int>(timeTitle->boundingRect().width());
    timeTitle->setRotation(-90);
    // The title turns about its own origin and then reads upwards from there, so half its width is
    // added to centre it.
    timeTitle->setPos(2 * (24 - lineHeight), m_height / 2 + timeWidth / 2);
}

void Signal2NoiseWindows::DrawTimeGrid(const QFont& font, double lineHeight)
{
    const double step = GridStep(m_times.Maximum);
    // Times from 0 to 2500 have step 1000 and lines at 0, 1000 and 2000. The step comes from the
    // maximum but the count from the span, so a far negative minimum could ask for a great many
    // lines; the cap limits them.
    const int lines = std::min(static_cast<int>(m_times.Span() / step), MostGridLines);
    for (int line = 0; line <= lines; ++line) {
        const auto time = static_cast<float>(m_times.Minimum + line * step);
        const int y = static_cast<int>(At(m_offsets.Minimum, time).y());
        m_scene->addLine(Margin, y, m_width - Margin, y, GridPen())->setZValue(0);
        const auto whole = static_cast<long long>(time), wholeStep = static_cast<long long>(step);
        // Only lines on a multiple of the step get a label: from a minimum of 250 with step 1000,
        // the lines at 250 and 1250 have none. A step below 1 is cut to 0, and testing for that
        // first avoids a remainder by zero.
        if (wholeStep != 0 && whole % wholeStep == 0)
            m_scene->addText(QString::number(time, 'g', 6), font)->setPos(m_width - Margin, y - lineHeight);
    }
}

// An offset label is left out where it would overlap the one before.
void Signal2NoiseWindows::DrawOffsetGrid(const QFont& font)
{
    const double step = GridStep(m_offsets.Span());
    const int lines = std::min(static_cast<int>(m_offsets.Span() / step), MostGridLines);
    // The right end of the last label kept. Starting at 0, it also drops a label that would begin
    // left of the view.
    int labelEnd = 0;
    for (int line = 0; line <= lines; ++line) {
        const auto offset = static_cast<float>(m_offsets.Minimum + line * step);
        const int x = static_cast<int>(At(offset, m_times.Minimum).x());
        m_scene->addLine(x, Margin, x, m_height - Margin, GridPen())->setZValue(0);
        const auto whole = static_cast<long long>(offset), wholeStep = static_cast<long long>(step);
        if (wholeStep == 0 || whole % wholeStep != 0)
            continue;
        // The label is added first because its width is known only from the item itself.
        QGraphicsTextItem* const label = m_scene->addText(QString::number(offset, 'g', 6), font);
        const double width = label->boundingRect().width();
        // With x = 48 and width 30, the label starts at 30 and reserves room up to 66; the next is
        // kept only if it starts beyond 66.
        const int left = static_cast<int>(x - 0.6 * width);
        if (left > labelEnd) {
            label->setPos(x - 0.6 * width, m_height - Margin);
            labelEnd = static_cast<int>(left + 1.2 * width);
        } else {
            // Removing an item from the scene hands it back to the caller, so it must be deleted
            // here.
            m_scene->removeItem(label);
            delete label;
        }
    }
}

// Each function of the card, its corners in order, as a closed outline.
void Signal2NoiseWindows::DrawWindows(const WindowDefinition& card, const QColor& colour)
{
    const std::vector<SeismicPick>& corners = card.GetPicks();
    for (std::size_t first = 0; first < corners.size();) {
        // A function is a run of neighbouring corners with equal Key1 and Key2; the same pair
        // after another one starts a new outline. The first corner matches itself, so end moves on
        // and the outer loop ends.
        std::size_t end = first;
        QPolygonF outline;
        for (; end < corners.size() && corners[end].Key1 == corners[first].Key1 &&
               corners[end].Key2 == corners[first].Key2;
             ++end)
            outline << At(corners[end].Key4, corners[end].Key3);
        // The higher z value keeps the outlines above the grid lines.
        m_scene->addPolygon(outline, QPen(colour, 1.5))->setZValue(1);
        first = end;
    }
}
