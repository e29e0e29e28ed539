// The analyser's three pictures of the samples. Each is made anew when its settings change.
#include "tools/segy/Histogram.h"
#include "tools/segy/SegyAnalysis.h"
#include "tools/segy/SegyImage.h"
#include "tools/segy/Spectra.h"
#include "voklib/segy/SegyData.h"

#include <QLayout>

namespace {

/// Calls `visit(control, setting)` for the settings of the "Seismic view" page but the trace range.
void ForEachSetting(TraceDisplayParameters& display, auto visit)
{
    // Each control name is paired with one field, and the same list serves to fill the page from a
    // struct and to read it back. A setting added here therefore works in both directions.
    visit("HorizontalScale", display.horizontalScale);
    visit("VerticalScale", display.verticalScale);
    visit("Gain", display.gainDb);
    visit("PrimaryHeaderLabel", display.primaryLabelKey);
    visit("SecondaryHeaderLabel", display.secondaryLabelKey);
    visit("PrimaryHorizontalAnnotation", display.primaryLabelIncrement);
    visit("SecondaryHorizontalAnnotation", display.secondaryLabelIncrement);
    visit("VerticalAnnotation", display.timeLabelIncrement);
}

} // namespace

/// The frame takes over the view, which may be null.
void SegyAnalysis::ShowView(const QString& frame, QWidget* view)
{
    QLayout& layout = *Widget(frame).layout();
    // takeAt() gives up the layout item but not the widget, which stays a child of the frame. The
    // pointer deletes the item, and the widget has to be removed separately. An empty layout
    // returns null.
    if (const std::unique_ptr<QLayoutItem> old{layout.takeAt(0)}) {
        // A click on the old view ends the editing of a field, and so may be what is replacing it.
        old->widget()->hide();
        old->widget()->deleteLater();
    }
    if (view)
        layout.addWidget(view);
}

void SegyAnalysis::InitDisplayParameters()
{
    TraceDisplayParameters defaults;
    ForEachSetting(defaults, [this](const char* control, auto setting) { SetValue(control, setting); });
}

TraceDisplayParameters SegyAnalysis::DisplayParameters() const
{
    const QWidget& frame = Widget("SeismicWidget");
    TraceDisplayParameters display{.dpiX = static_cast<double>(frame.physicalDpiX()),
                                   .dpiY = static_cast<double>(frame.physicalDpiY()),
                                   .firstTrace = Value<int>("FirstDisplayTrace"),
                                   .lastTrace = Value<int>("LastDisplayTrace")};
    // The type of each field decides how its control is read, so changing a field's type changes
    // the conversion too.
    ForEachSetting(display, [this]<class Setting>(const char* control, Setting& setting) {
        setting = Value<Setting>(control);
    });
    // Time lines have no control of their own and follow the label spacing, so lines and labels
    // coincide.
    display.timeLineIncrement = display.timeLabelIncrement;
    return display;
}

void SegyAnalysis::ShowImage()
{
    // The form also calls this while the dialog is setting controls. Without the check each of
    // those changes would build a picture, and before a file is loaded m_data would be null.
    if (IsIdle())
        ShowView("SeismicWidget", new SegyImage(&Widget("SeismicWidget"), *m_data, DisplayParameters()));
}

void SegyAnalysis::on_LastDisplayTrace_valueChanged()
{
    if (!IsIdle())
        return;
    // Lowering the value changes the control, which brings control back here, and that second pass
    // draws. With 80 traces, 101 becomes 80 first. The limit is at least 1 because the control's
    // range starts there.
    if (const int traceCount = std::max(m_data->TotalTraces, 1); Value("LastDisplayTrace") > traceCount)
        SetValue("LastDisplayTrace", traceCount);
    else
        ShowImage();
}

TraceWindow SegyAnalysis::WindowOf(const QString& plot) const
{
    return {Value<int>(plot + "_FirstTrace"), Value<int>(plot + "_LastTrace"),
            Value<float>(plot + "_StartTime"), Value<float>(plot + "_EndTime")};
}

void SegyAnalysis::on_CreateSpectra_clicked()
{
    if (IsIdle())
        ShowView("SpectraWidget", new Spectra(Widget("SpectraWidget"), *m_data, WindowOf("Spectra")));
}

void SegyAnalysis::on_CreateHistogram_clicked()
{
    if (IsIdle())
        ShowView("HistogramWidget", new Histogram(Widget("HistogramWidget"), *m_data, WindowOf("Histogram")));
}

void SegyAnalysis::on_StartTime_editingFinished(const QString& plot)
{
    if (!IsIdle())
        return;
    const double startTime = std::max(Value(plot + "_StartTime"), 0.0);
    SetValue(plot + "_StartTime", startTime);
    // A start beyond the end moves the end to one sample later: with an interval of 2, start 500
    // and end 400 give an end of 502.
    if (startTime > Value(plot + "_EndTime"))
        SetValue(plot + "_EndTime", startTime + m_data->SampleInterval);
}

void SegyAnalysis::on_EndTime_editingFinished(const QString& plot)
{
    if (!IsIdle())
        return;
    const double endTime = std::min<double>(Value(plot + "_EndTime"), m_data->RecordLength());
    SetValue(plot + "_EndTime", endTime);
    // The mirror case: with an interval of 4, an end of 300 and a start of 500 move the start to
    // 296.
    if (Value(plot + "_StartTime") > endTime)
        SetValue(plot + "_StartTime", endTime - m_data->SampleInterval);
}
