// The trace displays: the seismic display shows every n-th record, the near-trace display grows by the
// near trace of each record, and the stack display holds the latest stack trace of every CMP.
#include "base/VokConsole.h"
#include "steps/display/DisplayLinkProduct.h"
#include "steps/display/SbDisplayStep.h"

#include <algorithm>
#include <utility>

namespace {

// `None` becomes 0, the same value that the near-trace and stack displays store in `ThirdKey` when
// they have no third key.
int KeyOf(TraceHeaderKey key) { return key == TraceHeaderKey::None ? 0 : KeyCode(key); }

// The cast picks the constructor that takes only the description part of the source, so the link
// gets a dataset of its own; with no source it starts from a default one. The sort keys come from
// the caller in both cases, so a display can order its traces differently from the source.
std::unique_ptr<SeismicData> OwnDataset(const SeismicData* source, VokConsole* console,
                                        const DataSortKeys& keys)
{
    auto dataset =
        source ? std::make_unique<SeismicData>(static_cast<const DatasetDescription&>(*source), console)
               : std::make_unique<SeismicData>();
    dataset->SortKeys = keys;
    return dataset;
}

} // namespace

// Lays the samples of all traces end to end in one array. `Starts` has one entry more than there
// are traces, so trace i lies from `Starts[i]` up to `Starts[i + 1]`: traces of 3, 0 and 5 samples
// give 0, 3, 3, 8. A record without traces leaves the single entry 0 and no samples. Resizing the
// members, instead of building new ones, lets records of similar size reuse the memory.
void DisplayLink::Product::ShownRecord::Capture(const SeismicRecord& record)
{
    Number = record.RecordNumber;
    Status = record.Status;
    Source = record.Source;
    const auto count = static_cast<std::size_t>(record.TraceCount());
    Headers.resize(count);
    Starts.resize(count + 1);
    Starts[0] = 0;
    for (std::size_t index = 0; index < count; ++index)
        Starts[index + 1] =
            Starts[index] + static_cast<std::size_t>(record[static_cast<int>(index)].SampleCount());
    // The array gets its full size before any span of it is taken, as a later resize could move
    // the samples.
    Samples.resize(Starts.back());
    for (std::size_t index = 0; index < count; ++index) {
        const SeismicTrace& trace = record[static_cast<int>(index)];
        Headers[index] = trace.Header;
        trace.GetSamples(std::span(Samples).subspan(Starts[index], Starts[index + 1] - Starts[index]));
    }
}

// The reverse of `Capture`. Before the first capture there are no headers, so the loop never
// touches the empty `Starts`, and the record ends up without traces.
void DisplayLink::Product::ShownRecord::Restore(SeismicRecord& record) const
{
    record.RecordNumber = Number;
    record.Status = Status;
    record.Source = Source;
    record.Clear();
    for (std::size_t index = 0; index < Headers.size(); ++index) {
        SeismicTrace& trace = record.AddTrace();
        trace.Header = Headers[index];
        trace.SetSampleCount(static_cast<int>(Starts[index + 1] - Starts[index]));
        trace.SetSamples(std::span(Samples).subspan(Starts[index], Starts[index + 1] - Starts[index]));
    }
}

// Without source data the keys and the dataset stay as they were, and configuring still succeeds.
bool DisplayLink::ConfigureSeismic()
{
    Product& product = *m_product;
    if (SourceData) {
        HorizontalKey = KeyOf(SourceData->SortKeys.Primary);
        VerticalKey = KeyOf(SourceData->SortKeys.Secondary);
        ThirdKey = KeyOf(SourceData->SortKeys.Tertiary);
        product.Dataset = OwnDataset(SourceData, m_console, SourceData->SortKeys);
        // The record only points to the dataset, which the product owns; whoever replaces the
        // dataset must set this pointer again.
        product.Record.Dataset = product.Dataset.get();
    }
    // A card that cannot read its file says so itself; the display goes on without its windows.
    if (PlotSNWindows) {
        product.SignalWindows =
            std::make_unique<WindowDefinition>(m_console, DisplayStep->SignalWindowFileName);
        product.NoiseWindows =
            std::make_unique<WindowDefinition>(m_console, DisplayStep->NoiseWindowFileName);
    }
    return true;
}

bool DisplayLink::ConfigureNearTrace()
{
    Product& product = *m_product;
    HorizontalKey = KeyCode(TraceHeaderKey::Channel);
    VerticalKey = KeyCode(TraceHeaderKey::FieldFile);
    ThirdKey = 0;
    CaptureImages = SendImageViaFtp = false;
    DataSortKeys keys;
    keys.Primary = TraceHeaderKey::Channel;
    keys.Secondary = TraceHeaderKey::FieldFile;
    keys.Flag = RecordFlag::OnPrimary;
    product.Dataset = OwnDataset(SourceData, m_console, keys);
    product.Dataset->Kind = DatasetKind::Seismic;
    if (SourceData)
        product.Dataset->CheckFileSamples(SourceData->SamplesPerTrace);
    // The description copied from the source counts the source's traces. This display starts as
    // one empty record, and `AppendNearTrace` raises `TotalTraces` as traces arrive.
    product.Dataset->TracesPerRecord = product.Dataset->TotalTraces = 0;
    product.Dataset->Records = 1;
    product.Record.Dataset = product.Dataset.get();
    return true;
}

bool DisplayLink::ConfigureStack()
{
    Product& product = *m_product;
    HorizontalKey = KeyCode(TraceHeaderKey::CmpLine);
    VerticalKey = KeyCode(TraceHeaderKey::CmpLocation);
    ThirdKey = 0;
    // A stack is shown whole, so the step's own increment and killed-record settings are
    // overridden here.
    DisplayIncrement = 1;
    OnlyDisplayKilledRecords = CaptureImages = SendImageViaFtp = false;
    DataSortKeys keys;
    keys.Primary = TraceHeaderKey::CmpLine;
    keys.Secondary = TraceHeaderKey::CmpLocation;
    keys.Flag = RecordFlag::OnPrimary;
    product.Dataset = OwnDataset(SourceData, m_console, keys);
    product.Record.Dataset = product.Dataset.get();
    return true;
}

bool DisplayLink::UpdateSeismic(const SeismicRecord& record)
{
    // With an increment of 3, the counter values 0, 3 and 6 pass. The increment is a divisor, so
    // it must not be 0.
    if (m_recordCounter % DisplayIncrement != 0)
        return false;
    // A copy, as the step refills its output record with the next one.
    m_product->Shown.Capture(record);
    // The record has been captured by now whatever its status; the result only tells whether it
    // counts as one to show.
    return !OnlyDisplayKilledRecords || record.Status == RecordStatus::Killed;
}

void DisplayLink::AppendNearTrace(const SeismicRecord& record)
{
    Product& product = *m_product;
    // The channel is a position counted from 1, so channel 1 is `record[0]`. A value of 0 or less
    // adds nothing and gives no warning.
    if (NearOffsetChannel >= 1 && NearOffsetChannel <= record.TraceCount()) {
        product.Record.AddTrace(record[NearOffsetChannel - 1]);
        product.Dataset->TotalTraces = product.Record.TraceCount();
    } else if (NearOffsetChannel >= 1 && m_console && !m_warnedChannelBeyond.exchange(true)) {
        m_console->Warning(
            QString("%1: NearOffsetChannel %2 names no channel of record %3, which has %4 traces: "
                    "no trace of it is shown.")
                .arg(StepName)
                .arg(NearOffsetChannel)
                .arg(record.RecordNumber)
                .arg(record.TraceCount()));
    }
}

// The stack passes on only the stack traces that it has just brought up to date, and keeps every stack
// trace in its dataset, one a record: the display reads them all by number.
void DisplayLink::UpdateStack(const SeismicRecord& record)
{
    {
        // The lock covers the counter alone and ends with this block, as `RebuildStack` takes
        // `m_lock` itself.
        const std::lock_guard lock(m_lock);
        ++m_recordCounter;
    }
    m_stackSource = record.Dataset;
    m_stackStale = true;
    // Rebuilding reads every stack record, so it is done only if `CopyRecord` has asked since the
    // last request was served. The exchange clears the request: a hundred records between two
    // copies cost one rebuild, not a hundred.
    if (m_stackWanted.exchange(false))
        RebuildStack();
}

// Brings the stack up to date at the end even if no copy has asked for it. The result is true only
// when a rebuild took place.
bool DisplayLink::Finish()
{
    if (SeismicKind != StackDisplay || !m_stackStale)
        return false;
    RebuildStack();
    return true;
}

// Reads and sorts into a local list without holding the lock, then swaps it in, so that a host
// copying meanwhile gets the whole old stack or the whole new one. Without a source the stack
// becomes empty.
void DisplayLink::RebuildStack()
{
    m_stackStale = false;
    std::vector<Product::StackTrace> stack;
    if (m_stackSource) {
        SeismicRecord work(m_stackSource);
        const int records = m_stackSource->NumberOfRecords();
        for (int number = 1; number <= records; ++number) {
            work.Clear();
            // A record that cannot be read, or is empty, leaves a gap instead of ending the loop;
            // only the first one is reported.
            if (!m_stackSource->ReadRecordAt(work, number) || work.IsEmpty()) {
                if (!std::exchange(m_warnedUnreadStack, true))
                    m_console->Warning(QString("%1: stack record %2 cannot be read, and is not shown.")
                                           .arg(DisplayTitle)
                                           .arg(number));
                continue;
            }
            const SeismicTrace& trace = work[0];
            stack.push_back({trace.HeaderValue(TraceHeaderKey::CmpLine),
                             trace.HeaderValue(TraceHeaderKey::CmpLocation), trace});
        }
    }
    // By CMP line, then location; keys closer than a ten-thousandth count as equal. As such a tolerance
    // does not order strictly, a heap sort, which stays within its range whatever the order, does it.
    constexpr double tolerance = 0.0001F;
    const auto before = [](const Product::StackTrace& a, const Product::StackTrace& b) {
        if (a.Line < b.Line - tolerance)
            return true;
        if (a.Line > b.Line + tolerance)
            return false;
        return a.Location < b.Location - tolerance;
    };
    // `sort_heap` needs a heap built with the same comparison, and leaves the traces in ascending
    // order.
    std::ranges::make_heap(stack, before);
    std::ranges::sort_heap(stack, before);
    // The lock is declared after `stack` and so is released first; the old traces, which the swap
    // leaves in `stack`, are freed without holding up a reader.
    const std::lock_guard lock(m_lock);
    m_product->Stack.swap(stack);
}

std::unique_ptr<SeismicRecord> DisplayLink::CopyRecord() const
{
    if (!m_seismicLink && MapKind != 14)
        return nullptr;
    const std::lock_guard lock(m_lock);
    auto copy = std::make_unique<SeismicRecord>(m_product->Record);
    if (SeismicKind == SeismicDisplay)
        m_product->Shown.Restore(*copy);
    if (SeismicKind == StackDisplay) {
        // Asks the next `UpdateStack` for a rebuild. This copy still gets the stack as last built,
        // so a host that copies repeatedly sees the newer traces one copy later.
        m_stackWanted = true;
        copy->Clear();
        for (const Product::StackTrace& stacked : m_product->Stack)
            copy->AddTrace(stacked.Trace);
    }
    return copy;
}

// The product keeps ownership of both window definitions; the pointers are null as long as none
// has been made.
const WindowDefinition* DisplayLink::SignalWindows() const { return m_product->SignalWindows.get(); }
const WindowDefinition* DisplayLink::NoiseWindows() const { return m_product->NoiseWindows.get(); }
