#include "steps/kit/LinkedDataset.h"

#include <QFileInfo>

#include <map>

namespace {

struct OpenDatasets
{
    std::map<const SbProcessingStep*, std::unique_ptr<SeismicData>> ByLinkedStep;
};

SbProcessingStep* LinkedStepAt(const SbProcessingStep& step, const AuxiliaryPort& port, int place)
{
    for (KajStep* linked : step.GetAuxiliaryBranchSteps())
        if (linked->GetTypeCode() == port.Code && place-- == 0)
            return static_cast<SbProcessingStep*>(linked);
    return nullptr;
}

} // namespace

bool LinkedDataset::Open(SbProcessingStep& step, const AuxiliaryPort& port, const Options& options)
{
    m_dataset = nullptr;
    m_numberInHand = 0;
    SbProcessingStep* const linked = port.InUse ? LinkedStepAt(step, port, options.Place) : nullptr;
    if (!linked)
        return true;

    std::unique_ptr<SeismicData>& dataset = step.Shared<OpenDatasets>().ByLinkedStep[linked];
    if (!dataset) {
        if (!QFileInfo::exists(linked->GetFileName()))
            return step.Fail(CardLink::Missing(options.NoFile, *linked));
        dataset = linked->OpenAsLinked(options.Records);
        if (!dataset || (options.Check && !options.Check(dynamic_cast<SegyData&>(*dataset))))
            return step.FailJob();
        if (options.KeepsSourceHeaders)
            dynamic_cast<SegyData&>(*dataset).KeepSourceHeaders();
    }
    m_record.Dataset = m_dataset = &dynamic_cast<SegyData&>(*dataset);
    m_label = port.Label;
    return true;
}

QString LinkedDataset::Named() const
{
    return QString("%1, linked to its \"%2\" port").arg(Printable(m_dataset->DataFileName()), m_label);
}

bool LinkedDataset::IsLinked(SbProcessingStep& step, const AuxiliaryPort& port, const QString& what) const
{
    if (m_dataset)
        return true;
    return step.Refuse(QString("%1 comes from a dataset linked to its \"%2\" port, but %3")
                           .arg(what, port.Label, port.InUse ? "none is linked" : "the port is off"));
}

const SeismicRecord* LinkedDataset::Read(SbProcessingStep& step, int number)
{
    if (number < 1 || number > m_dataset->NumberOfRecords()) {
        step.Refuse(QString("record %1 is needed from %2, linked to its \"%3\" port, which gives %4 records")
                        .arg(number)
                        .arg(Printable(m_dataset->DataFileName()), m_label,
                             QString::number(m_dataset->NumberOfRecords())));
        return nullptr;
    }
    if (number != m_numberInHand && !m_dataset->ReadRecordAt(m_record, number)) {
        m_numberInHand = 0;
        step.FailJob();
        return nullptr;
    }
    m_numberInHand = number;
    return &m_record;
}
