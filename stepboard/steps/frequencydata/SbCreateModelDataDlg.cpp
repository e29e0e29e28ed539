/*
 * Builds the dialog for the step's parameters and runs it when they are edited. The form functions
 * tie each control to a member of the step and give it a name, and other controls refer to these
 * names to show, hide or count themselves. The step is the shared state: its event lists are first
 * filled up to the number of events asked for, then the form is built over them, and only then
 * does the dialog open.
 */
#include "steps/frequencydata/SbCreateModelData.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

using Model = SbCreateModelData;
using Wavelet = SbCreateModelData::Wavelet;

// Ricker, Butterworth and Bandpass each have a page whose condition watches the control named
// "Wavelet". Dirac has no parameters and so no page.
Form WaveletParameters(SbCreateModelData& step)
{
    // The condition compares the combo's value with the enumerator's number, so the enumerators
    // must keep the order of the combo's items. Bandpass, for example, is 2, the third item, and
    // shows page_3.
    const auto page = [](Wavelet wavelet) { return Is("Wavelet", static_cast<int>(wavelet)); };
    // One page a wavelet, of which only the chosen one shows.
    const Form pages =
        Column{Column{Number("RickerCenterFrequency", "Center frequency (Hz)", step.CenterFrequency)
                          .LabelNamed("MoveoutVelocityTxt_14")}
                   .Named("page")
                   .ShownBy(page(Wavelet::Ricker)),
               Column{Number("BW_LoCut", "Lo-cut frequency (Hz)", step.ButterLoCut)
                          .LabelNamed("LowCutFrequencyTxt"),
                      Number("BW_LoRoll", "Lo-cut rolloff  (dB/oct)", step.ButterLoRolloff)
                          .LabelNamed("LowCutRolloffTxt"),
                      Number("BW_HiCut", "Hi-cut  frequency (Hz)", step.ButterHiCut)
                          .LabelNamed("HighCutFrequencyTxt"),
                      Number("BW_HiRoll", "Hi-cut rolloff  (dB/oct)", step.ButterHiRolloff)
                          .LabelNamed("HighCutRolloffTxt")}
                   .Named("page_2")
                   .ShownBy(page(Wavelet::Butterworth)),
               Column{Number("BP_LoCut", "Lo-cut frequency (Hz)", step.BandpassLoCut)
                          .LabelNamed("LowCutFrequencyTxt_2")
                          .Tip("Enter the lo-cut filter frequency in Hertz."),
                      Number("BP_LoPass", "Lo-pass frequency (Hz)", step.BandpassLoPass)
                          .LabelNamed("LowCutRolloffTxt_2")
                          .Tip("Enter the lo-pass filter frequency in Hertz."),
                      Number("BP_HiPass", "Hi-pass frequency (Hz)", step.BandpassHiPass)
                          .LabelNamed("LowCutFrequencyTxt_3")
                          .Tip("Enter the Hi-pass filter frequency in Hertz."),
                      Number("BP_HiCut", "Hi-cut frequency (Hz)", step.BandpassHiCut)
                          .LabelNamed("LowCutRolloffTxt_3")
                          .Tip("Enter the Hi-cut filter frequency in Hertz.")}
                   .Named("page_3")
                   .ShownBy(page(Wavelet::Bandpass))}
            .Named("WaveletParameterWidget");
    // The whole group is disabled because no event is drawn from these values. It is hidden for
    // Dirac, since with no page to show only an empty frame would remain.
    return Group{"Wavelet parameters", pages}
        .Named("WaveletParameterGroup")
        .Tip("Specify wavelet parameters.")
        .Disabled()
        .HiddenBy(page(Wavelet::Dirac));
}

// A new event repeats the one above it; the first takes the defaults.
Form SbCreateModelDataUi(SbCreateModelData& step)
{
    // Two names here are used as references: "Wavelet" by the page conditions above and
    // "EventsPerTrace" by the table's row count. Renaming a control means changing its references
    // too. The table's columns are parallel lists, so row n describes one event across all five.
    // FirstRow takes the same constants as FillEvents, so a first row is the same whichever of the
    // two makes it.
    return Column{
        Spin("EventsPerTrace", "Number of events per record", step.EventsPerTrace)
            .LabelNamed("MoveoutVelocityTxt_7")
            .Tip("Enter the number of events per record to create."),
        Combo("Wavelet", "Wavelet type", step.WaveletType,
              Items{"Ricker", "Butterworth", "Bandpass", "Dirac"})
            .LabelNamed("MoveoutVelocityTxt_13")
            .Tip("Select the wavelet type to use.")
            .Disabled(),
        Group{"General data parameters",
              Grid{Row{Number("NumberOfModelRecords", "Number of records", step.NumberOfModelRecords)
                           .LabelNamed("MoveoutVelocityTxt_9")
                           .Tip("Enter the number of data records."),
                       Number("TracesPerModelRecord", "Traces per record", step.TracesPerModelRecord)
                           .LabelNamed("MoveoutVelocityTxt_10")
                           .Tip("Enter the number of traces per record.")},
                   Row{Number("ModelSampleInterval", "Sample interval (ms)", step.ModelSampleInterval)
                           .LabelNamed("MoveoutVelocityTxt_11")
                           .Tip("Enter the sample interval of the traces in milliseconds."),
                       Number("ModelTraceLength", "Trace length (ms)", step.ModelTraceLength)
                           .LabelNamed("MoveoutVelocityTxt_12")
                           .Tip("Enter the trace length in milliseconds.")}}}
            .Named("groupBox")
            .Tip("Specify the general data parameters."),
        Group{
            "Labelling parameters",
            Grid{Row{Number("FirstFieldFileNumber", "First field file number", step.FirstFieldFileNumber)
                         .LabelNamed("MoveoutVelocityTxt_15")
                         .Tip("Enter the first field file number."),
                     Number("FieldFileNumberIncrement", "Field file increment", step.FieldFileNumberIncrement)
                         .LabelNamed("FieldFileIncrementTxt")
                         .Tip("Enter the field file increment number.")},
                 Row{Number("FirstChannelNumber", "First channel number", step.FirstChannelNumber)
                         .LabelNamed("MoveoutVelocityTxt_17")
                         .Tip("Enter the first channel number."),
                     Number("ChannelNumberIncrement", "Channel number increment", step.ChannelNumberIncrement)
                         .LabelNamed("ChannelNumberIncrementTxt")
                         .Tip("Enter the channel number increment.")}}}
            .Named("groupBox_2")
            .Tip("Specify labelling parameters for field files and channels."),
        WaveletParameters(step),
        Table{"Table", RowNumbers("Event"),
              NumberColumn("Start channel", step.StartChannels).FirstRow(Model::DefaultStartChannel),
              NumberColumn("Stop channel", step.StopChannels).FirstRow(Model::DefaultStopChannel),
              NumberColumn("Start time", step.StartTimes).Decimals(2).FirstRow(Model::DefaultEventTime),
              NumberColumn("Stop time", step.StopTimes).Decimals(2).FirstRow(Model::DefaultEventTime),
              NumberColumn("Amplitude", step.EventAmplitudes).Decimals(2).FirstRow(Model::DefaultAmplitude)}
            .CountedBy("EventsPerTrace"),
    };
}

} // namespace Ui

namespace {

/// The dialog offers a row for every event that the count asks for; those that have none yet get the
/// defaults in the step at once. A count of none asks for no row.
void FillEvents(SbCreateModelData& step)
{
    // The clamp comes before the cast, as a negative count would otherwise turn into a huge size.
    // A count of -3 fills no rows and one of 40 fills 15; EventsPerTrace itself is not changed.
    const auto count = static_cast<std::size_t>(std::clamp(step.EventsPerTrace, 0, 15));
    // Lists only grow. One that is longer than the count keeps its tail, so the values of events
    // beyond a lowered count are not lost here. Amplitudes of 1 and 0.5 with a count of 4 become
    // 1, 0.5, 0.5, 0.5.
    const auto fill = [count](auto& list, auto value) {
        while (list.size() < count)
            list.push_back(list.empty() ? value : list.back());
    };
    // Each list is filled on its own, so lists that arrive with different lengths all end with at
    // least the counted number of rows.
    fill(step.StartChannels, SbCreateModelData::DefaultStartChannel);
    fill(step.StopChannels, SbCreateModelData::DefaultStopChannel);
    fill(step.StartTimes, SbCreateModelData::DefaultEventTime);
    fill(step.StopTimes, SbCreateModelData::DefaultEventTime);
    fill(step.EventAmplitudes, SbCreateModelData::DefaultAmplitude);
}

} // namespace

// Joins the form to the step's dialog frame. It adds no state, so anything that must outlast the
// dialog belongs in the step.
class SbCreateModelDataDlg : public StepDialog
{
public:
    // The comma expression runs FillEvents before the form is built, and both before the base
    // class is constructed. In the constructor's body the filling would come too late, after the
    // base had already received the form.
    explicit SbCreateModelDataDlg(SbCreateModelData& step)
        : StepDialog(step, (FillEvents(step), Ui::SbCreateModelDataUi(step)))
    {
        setObjectName("SbCreateModelDataUi");
    }
};

// The dialog is a temporary that lives for this one call. The result of exec is not looked at, so
// nothing here depends on how the dialog was closed.
void SbCreateModelData::EditParameters() { SbCreateModelDataDlg(*this).exec(); }
