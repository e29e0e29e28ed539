// The base of every step that records pass through. A step declares its parameters (Describe), checks
// them and derives what the run needs (InitializeJob), and turns one record into the next
// (ProcessRecord). With several workers each has its own copy of the step, which receives the parameters
// and runs InitializeJob for itself; what the copies have in common comes from Shared().
#pragma once

#include "engine/KajStep.h"
#include "voklib/seismic/SeismicData.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <typeindex>

class SbAuxiliary;
struct SegmentRun;

enum class DatasetRole { Read = 0, Write = 1 };

/// Which records a linked dataset serves.
enum class LinkedRecords {
    AsIndexed, ///< All, in the order of the dataset's index.
    AsSelected ///< Those within the linked step's range limits, in its sort order.
};

/// What the output record holds when ProcessRecord begins.
enum class OutputRule {
    CopyOfInput,
    Shaped,    ///< No traces: the step makes them.
    PassInput, ///< The step changes nothing, and the next one gets this step's input record.
    /// As CopyOfInput, but where no other step reads the input record, the output takes over its traces
    /// instead of copying them, and the input gets the output's old ones: Input() then holds no samples
    /// worth reading. For a step that changes its output's samples where they are.
    TakeInput
};

enum class DeadTraces { Process, Skip };

class SbProcessingStep : public QObject, public KajStep
{
    Q_OBJECT

public:
    // The life of a step in a job. FinalizeJob follows if InitializeJob was true.

    /// `input` is null for the first step of a segment, which must give `output` its dataset. For the
    /// others `output` starts with the input's. Both records stay the same objects for the whole job.
    virtual bool InitializeJob(SeismicRecord* input, SeismicRecord* output) = 0;
    /// False fails the job, unless it is being stopped or the input has ended; see also Fail.
    virtual bool ProcessRecord() = 0;
    /// On the flow's own step only, after the last record, and not after a failure.
    virtual void EndOfData() {}

    // What the step gives and takes, as far as the description of its input tells it. The job judges
    // every step of every segment by these before the first one runs, on the description that the steps
    // before it give, so that a fault of a later segment leaves every output as it was.

    /// What the step gives, as a change of `data`, the description of what it receives: the kind of data,
    /// and the interval, start time and sample count of its traces. DescribeOutput begins with it. False
    /// where what it gives cannot be known before its records come; the later steps are then judged as
    /// their records come. By default the step gives what it receives.
    virtual bool DescribeGiven(DatasetDescription& data) const;
    /// Why the step cannot take an input of this description: its checks of the parameters against the
    /// input's sampling, length or kind, which need no sample. Empty when it can. Asked at the job's start
    /// with the description that the steps before give, and again before InitializeJob with the real one.
    virtual QString InputObjection(const DatasetDescription& input) const;
    /// For a step that begins a segment: the description of what it will read, as far as that can be known
    /// without reading the traces; none where it cannot.
    virtual std::optional<DatasetDescription> ForeseenDataset() const { return std::nullopt; }
    /// For a step that writes a dataset, given records of the `received` description: the description of
    /// the dataset, for a later segment that reads it; none where that cannot be known before the records
    /// come. By default the records are written as they are.
    virtual std::optional<DatasetDescription> DescribeWritten(const DatasetDescription& received) const
    {
        return received;
    }
    /// Why the job refuses the step given an input of this description: its parameters, as far as they
    /// can be judged against it, then InputObjection. Empty when nothing stands in the way.
    QString ObjectionTo(const DatasetDescription& input) const;

    /// Declares the header keys that the step sets or spoils; called after InitializeJob.
    virtual void RegisterOutputHeaders() {}
    virtual SeismicRecord* GetOutputRecord();
    virtual SeismicData* GetDisplaySource() const { return m_data.get(); }
    DatasetKind GetDatasetType() const { return m_data ? m_data->Kind : DatasetKind::Unknown; }

    // What the engine asks of dataset and input steps.

    virtual void SetDatasetRole(DatasetRole) {}
    virtual bool NeedsInputRecord() const { return true; }
    /// Opens the step's dataset for a step that it is linked to. Null, with the message given, on failure.
    virtual std::unique_ptr<SeismicData> OpenAsLinked(LinkedRecords) { return nullptr; }
    /// The data files that the step reads or writes, which no output of its segment may replace.
    virtual QStringList DatasetFiles() const;
    /// The outputs that the step will write when it runs in the role, each by the name under which it
    /// claims it (OutputLock): the job claims them all at its start, for its whole run. A dataset step that
    /// a segment writes to writes its dataset.
    virtual QStringList OutputsToClaim(DatasetRole role) const
    {
        return role == DatasetRole::Write ? DatasetFiles() : QStringList();
    }
    /// Of a step after a real-time input, which is initialised only once the first record has come: judges
    /// what stands at its outputs' names as its initialisation will, failing the job where that would.
    bool CheckOutputsAhead(SegmentRun& segment);
    /// What CheckOutputsAhead asks of the step, among the steps of its segment.
    virtual bool CheckOutputAhead(const std::vector<SbProcessingStep*>& /*segment*/) { return true; }
    /// Whether the step, as its parameters and ports now stand, would write a card, a report or another
    /// file of its own when it runs. A step that writes only through card ports writes nothing while
    /// they are off or have no card step.
    virtual bool WritesFiles() const { return GetInfo().WritesFiles; }
    /// Such an input has no total: it runs until it ends itself or is stopped.
    virtual bool IsRealTimeInput() const { return m_output.Dataset && m_output.Dataset->IsRealTime(); }
    virtual bool HasRealTimeData() const { return m_output.Dataset && m_output.Dataset->HasRealTimeData(); }
    /// At any time: whether the segment's input is real time, so that the job ends by a stop.
    bool IsRealTime() const;
    /// Lets a live feed raise the total as a number goes out. Called on the flow's own step, from any worker.
    virtual int TotalAfterRecord(int /*number*/, int total) const { return total; }
    /// The output file that a host uploads; empty for none.
    virtual QString UploadFile() const { return {}; }

    // For a host and the flow editor. The defaults follow the step's ports and StepInfo::Links.

    virtual bool HasModelessDialog() const { return false; }
    virtual void PostModelessDialog() {}
    virtual bool AcceptsAuxiliaryStep(int code) const { return UsesPort(AuxiliaryPort::Kind::Card, code); }
    virtual bool AcceptsSeismicFileStep(int code) const
    {
        return UsesPort(AuxiliaryPort::Kind::Dataset, code);
    }
    virtual bool AcceptsDisplayStep(int code) const { return UsesPort(AuxiliaryPort::Kind::Display, code); }
    virtual bool CheckInputSortKeys(DataSortKeys, QString& /*message*/) const { return true; }
    virtual bool RecordHasTraces(const SeismicRecord& record) const { return !record.IsEmpty(); }
    bool CanConnect(const KajStep& other) const override;
    bool CheckConnections(QString& message) const override;
    void RemoveUnusedAuxiliaryLinks() override;
    bool CopyFrom(VokConsole* console, const KajStep& other, int threadIndex) override;

    void EmitAddAuxiliaryFile(QString label) { emit AddAuxiliaryFile(this, label); }
    void EmitRemoveAuxiliaryFile(QString label) { emit RemoveAuxiliaryFile(this, label); }
    void EmitAddDisplayStep(QString label) { emit AddDisplayStep(this, label); }
    void EmitRemoveDisplayStep(QString label) { emit RemoveDisplayStep(this, label); }
    void EmitUpdateDisplayReport(const QString& text, const QColor& color)
    {
        emit UpdateDisplayReport(this, text, color);
    }
    void EmitClearDisplayReport() { emit ClearDisplayReport(); }
    void EmitCloseDisplayReport() { emit CloseDisplayReport(); }
    void EmitGetProjectInformation() { emit GetProjectInformation(); }

    // For the workers.

    bool StartJob(SegmentRun& segment, SeismicRecord* input);
    /// Why the job refuses the step before its first segment runs, as far as that can be known without
    /// the input's data: its parameters, and what it does in `segment`, the steps of its segment that run.
    /// Empty when nothing stands in the way.
    virtual QString JobStartObjection(const std::vector<SbProcessingStep*>& segment) const;
    bool ProcessRecordChecked(int number);
    /// Returns when every record before `number` has passed the step; hold no lock.
    void WaitForEarlier(int number);
    void PassGate(int number);
    bool HasInputEnded() const { return m_inputEnded; }
    OutputRule GetOutputRule() const { return m_outputRule; }
    /// For TakeInput: whether the input record is this step's alone. Set after StartJob.
    void SetInputIsOwn(bool isOwn) { m_inputIsOwn = isOwn; }
    void LeaveSegment() { m_segment = nullptr; }

    // For the step, and for the parts of the kit that work on its behalf.

    /// Reports an error and fails the job. Gives false, for `return Fail(...)`.
    bool Fail(const QString& text);
    /// Fails the job when the message has been given already. Gives false.
    bool FailJob();
    /// Fails with "<step>: <problem>.  Correct and resubmit."
    bool Refuse(const QString& problem);
    static QString RefusalText(const QString& step, const QString& problem);
    /// The output, as named, now stands whole at its name, so that a job that fails or is stopped in a
    /// later segment can say so.
    void OutputPutInPlace(const QString& name) const;
    // The usual checks of InitializeJob. Each is true, or refuses with the parameter's name.
    bool IsPositive(const QString& name, double value);
    bool IsAtLeast(const QString& name, double value, double least);
    /// A window, gate or operator holds `samples`: true when that is at least 1, else refuses with
    /// "<name> of <length> ms holds no samples". `name` is the parameter that gives the length.
    bool HoldsSamples(const QString& name, double milliseconds, int samples);
    /// As above, for a window that `window` describes with its values, as "the window from 60 to 20 ms".
    bool HoldsSamples(const QString& window, int samples);
    /// A real that becomes a count of samples, traces or iterations, or an index, truncated toward 0; none,
    /// refused with the parameter's name and value, when it is beyond ParameterTable::MostCount either way.
    /// For a count that the table cannot check, because the step derives it; the table's Count is the
    /// declaration for a parameter that is one.
    std::optional<int> CountOf(const QString& name, double value);
    /// As CountOf, for `milliseconds` at the input's sample interval.
    std::optional<int> SamplesOf(const QString& name, double milliseconds);
    /// Every list has at least `count` rows.
    template <class... Lists>
    bool HasRows(const QString& name, int count, const Lists&... lists)
    {
        return IsAtLeast(name, count, 0) &&
               (((count <= std::ssize(lists)) && ...) ||
                Refuse(QString("%1 is %2, but the flow gives fewer").arg(name).arg(count)));
    }

    /// Whether the segment's first step gave a record with a sample that was not 0.
    bool InputHeldSignal() const;

    /// Gives the warning once a job, whichever copy comes first. Texts of one topic count as the same.
    void WarnOnce(const QString& text) { WarnOnce(text, text); }
    void WarnOnce(const QString& topic, const QString& text);

    /// The object of this type that the step and its copies share, made at its first use in a job. The
    /// copies are initialised one after the other, the flow's own step first; during the records they
    /// must lock whatever they change. Look it up once, in InitializeJob.
    template <class T>
    T& Shared()
    {
        return *static_cast<T*>(
            SharedObject(typeid(T), []() -> std::shared_ptr<void> { return std::make_shared<T>(); }));
    }

    /// A read-only object that the flow's own step builds, with `build(T&)`, and its copies then share. Null
    /// when the build gave false.
    template <class T, class Build>
    std::shared_ptr<const T> SharedBuilt(Build build)
    {
        struct Holder
        {
            std::shared_ptr<const T> Object;
        };
        Holder& holder = Shared<Holder>();
        if (!holder.Object) {
            auto object = std::make_shared<T>();
            if (!build(*object))
                return nullptr;
            holder.Object = std::move(object);
        }
        return holder.Object;
    }

    /// The first step that is linked to this one, has the port's type code and is named as the port, or
    /// else the first with that code; null for none. Whether the port is in use is the caller's question.
    SbAuxiliary* LinkedCardStep(const AuxiliaryPort& port) const;
    /// Whether the port is on and a card step is linked to it, for WritesFiles.
    bool HasCard(const AuxiliaryPort& port) const { return port.InUse && LinkedCardStep(port); }
    SbProcessingStep* LinkedDatasetStep(const AuxiliaryPort& port) const;
    /// A warning for each card or dataset linked to a port that the step's parameters leave unused, which
    /// the job gives at its start.
    QStringList UnusedLinks() const;
    /// The segment in which the step runs; null outside a job.
    SegmentRun* RunningSegment() const { return m_segment; }

    // The engine sees to it that the sample count and interval are above 0, and that every input trace
    // has that count.
    const SeismicRecord& Input() const { return *m_input; }
    SeismicRecord& Output() { return m_output; }
    /// Whether `record` is this step's output, with a dataset that the step itself has given it.
    bool HasDescribed(const SeismicRecord& record) const
    {
        return &record == &m_output && record.Dataset == m_data.get();
    }
    const SeismicData& InputData() const { return *m_input->Dataset; }
    int SamplesPerTrace() const { return InputData().SamplesPerTrace; }
    int TracesPerRecord() const { return InputData().TracesPerRecord; }
    /// Milliseconds.
    float SampleInterval() const { return InputData().SampleInterval; }

public slots:
    void SetProjectInformation(KajProject* project) { SetProject(project); }

signals:
    void AddAuxiliaryFile(SbProcessingStep* step, QString& label);
    void RemoveAuxiliaryFile(SbProcessingStep* step, QString& label);
    void AddDisplayStep(SbProcessingStep* step, QString& label);
    void RemoveDisplayStep(SbProcessingStep* step, QString& label);
    void AddSeismicFile(SbProcessingStep* step, QString& label);
    void RemoveSeismicFile(SbProcessingStep* step, QString& label);
    void GetProjectInformation();
    void PostStepModelessDialog(SbProcessingStep* step);
    void UpdateDisplayReport(SbProcessingStep* step, QString message, QColor color);
    void ClearDisplayReport();
    void CloseDisplayReport();

protected:
    explicit SbProcessingStep(const StepInfo& info);

    // In InitializeJob.

    void SetOutputRule(OutputRule rule) { m_outputRule = rule; }
    /// A record without traces normally passes without ProcessRecord being called.
    void ProcessEmptyRecords() { m_processesEmptyRecords = true; }
    /// Gives the output a description of its own, at first the input's, for the step to change. Later calls
    /// in the same job give the same one.
    SeismicData& DescribeOutput();
    /// Gives the output this dataset, which the step and its copies then keep alive.
    void SetOutputDataset(std::shared_ptr<SeismicData> dataset);

    // In ProcessRecord.

    /// The executor's number of the record in hand, from 1.
    int CurrentRecordNumber() const { return m_currentRecord; }
    /// Returns when every earlier record has passed this step; false if the job, or an earlier record, has
    /// failed meanwhile. Hold no lock. The turn ends when ProcessRecord returns, or earlier with EndTurn.
    [[nodiscard]] bool WaitForTurn();
    void EndTurn() { PassGate(m_currentRecord); }
    /// Instead of waiting: leaves `work` to run in this record's turn, perhaps on another worker and after
    /// ProcessRecord has returned. It must not throw, and may touch nothing that the worker uses next.
    void RunInTurn(std::function<void()> work);
    /// For a first step: there are no more records. A false result is then no failure.
    void EndInput();
    /// Ends the job as the user would: the records in hand are finished and the products written.
    void RequestStop();

    /// Runs `apply(samples)` or `apply(samples, trace)` on each trace of the output, in place, in float
    /// or double. If `apply` returns a bool, false ends the loop and is the result.
    template <std::floating_point Sample, class Apply>
    bool MapTraces(DeadTraces deadTraces, Apply&& apply);

    /// False for a dead trace, for one that is zero throughout the window, and outside the record.
    bool IsTraceSelected(int index, int windowStart, int windowLength) const;

    /// Runs `work(first, end)` over pieces that cover [0, count) once, on the job's threads, and returns
    /// when all have run; the first exception a piece throws is thrown here. What a piece computes must not
    /// depend on the thread or on the cut, so that the result is the same at any thread count; pieces write
    /// only what belongs to their indices, and say nothing to the console. `grain` is the most indices in
    /// one piece; 0 chooses, small enough that a stop is felt between pieces within a second or two.
    /// Outside a job every piece runs here.
    /// Before each piece it asks GivesUpRecord. Once that is true, the pieces not yet begun are passed
    /// over and the result is false: the record is given up, whatever ProcessRecord then returns, and the
    /// step may return false at once.
    bool ShareWork(int count, const std::function<void(int first, int end)>& work, int grain = 0) const;
    /// How many threads ShareWork runs on: the job's thread count, also where the segment has one worker.
    int WorkThreads() const;

    // At any time.

    int ThreadCount() const;
    /// Stopped or failed. Long waits look at it.
    bool IsJobEnding() const;
    /// Whether the record in hand is to be given up: the job has failed, or an earlier record, or it is
    /// being stopped and keeps
    /// nothing of the records in hand, as it does for every input but real time, whose stop is its normal
    /// end and finishes the record begun. A stop that comes once the outputs are being put in place is too
    /// late, and gives up nothing. A long kernel that runs on its own asks it between its stages, as
    /// ShareWork does between its pieces, and returns false on a yes: that is no failure.
    bool GivesUpRecord() const;
    bool HasJobFailed() const;
    /// At the end: whether what the job wrote is to be kept, that is committed over the earlier outputs.
    /// Not after a failure, and not after a stop unless the input is real time, where a stop is the
    /// normal end. Outside a job, true. Ask it just before putting outputs in place: a yes is final, and a
    /// stop that comes later is too late to leave them as they were.
    bool JobEndsWell() const;
    /// At the end: whether cards, reports and the like are to be written. Only when the job ends well, and
    /// not when there were no records.
    bool WritesProducts() const;

private:
    /// `count` truncated toward 0, or none after refusing with `refusal` and the value `given`, where it
    /// lies beyond ParameterTable::MostCount either way.
    std::optional<int> FittingCount(double count, const QString& refusal, double given);
    struct JobState;

    void* SharedObject(std::type_index type, std::shared_ptr<void> (*make)());
    bool CheckSection(int number);
    void NoteInputSignal();
    /// Of the record that a segment's first step gives: a trace with a sample that is no number, or is
    /// infinite, is made a dead trace of zeros, with a warning that names it.
    void TakeNotNumbersAsDead(int number);
    bool UsesPort(AuxiliaryPort::Kind kind, int code) const;

    SegmentRun* m_segment = nullptr;
    std::shared_ptr<JobState> m_jobState;
    std::shared_ptr<SeismicData> m_data;
    SeismicRecord* m_input = nullptr;
    SeismicRecord m_output;
    OutputRule m_outputRule = OutputRule::CopyOfInput;
    bool m_processesEmptyRecords = false;
    bool m_inputIsOwn = false;
    bool m_inputEnded = false;
    int m_currentRecord = 0;
    /// ShareWork passed over pieces of the record in hand. Set on the worker's thread, or on a team's thread
    /// for work shared within a piece.
    mutable std::atomic<bool> m_recordGivenUp = false;
    std::vector<float> m_floatSamples;
};

template <std::floating_point Sample, class Apply>
bool SbProcessingStep::MapTraces(DeadTraces deadTraces, Apply&& apply)
{
    const auto call = [&](std::span<Sample> samples, SeismicTrace& trace) {
        if constexpr (std::invocable<Apply, std::span<Sample>>)
            return apply(samples);
        else
            return apply(samples, trace);
    };

    for (SeismicTrace& trace : m_output) {
        if (deadTraces == DeadTraces::Skip && trace.IsDead())
            continue;

        std::span<Sample> samples;
        if constexpr (std::same_as<Sample, float>) {
            m_floatSamples.resize(trace.Samples().size());
            trace.GetSamples(m_floatSamples);
            samples = m_floatSamples;
        } else {
            samples = trace.Samples();
        }

        if constexpr (std::is_void_v<decltype(call(samples, trace))>)
            call(samples, trace);
        else if (!call(samples, trace))
            return false;

        if constexpr (std::same_as<Sample, float>)
            trace.SetSamples(samples);
    }
    return true;
}
