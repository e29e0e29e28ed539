// The recorder readers that keep the standard SEG-D header reading and differ only in where a file's
// headers start, a block before them, one sample more, or a text in the headers that gives the source
// position: each is a row of one table.
#pragma once

#include "voklib/fieldformats/SegdData.h"

#include <QStringList>

struct SegdLayout
{
    enum class Navigation { None, CommaFields, FixedColumns };

    const char* Name;
    qint64 HeaderStart = 0;             ///< Where the SEG-D headers start.
    const char* IdBlock = nullptr;      ///< The first characters of a 32-byte block that comes before them.
    bool ExtraSample = false;           ///< The record length counts one sample more.
    bool ExplainsStrippedTraces = true; ///< A record without traces tells of the auxiliaries left out.
    Navigation Text = Navigation::None;
    int ManufacturerCode = 0;    ///< Until the headers give one.
    QStringList WatchedSuffixes; ///< Of the files that a watched folder takes; empty for none.
};

class RecorderSegdData : public SegdData
{
public:
    RecorderSegdData(const SegdLayout& layout, std::unique_ptr<VokDevice> device, bool stripAuxiliary);

    const SegdLayout& Layout() const { return m_layout; }
    /// The id block before the headers, where the layout has one.
    const QByteArray& IdBlock() const { return m_idBlock; }

protected:
    bool ReadRecordHeaders() override;
    double NavigationEasting() override;
    double NavigationNorthing() override;
    float NavigationValue() override;
    float NavigationAzimuth() override;
    float NavigationShotPoint() override;

private:
    QString TextField(int field) const;
    QString TextColumns(int first, int last) const;

    const SegdLayout& m_layout;
    QByteArray m_idBlock;
    QStringList m_fields;
};

namespace SegdLayouts {
extern const SegdLayout HtiS1;
extern const SegdLayout Geometrics;
extern const SegdLayout FairfieldNodal;
extern const SegdLayout Hti;
extern const SegdLayout InovaG31;
} // namespace SegdLayouts

class HtiS1Data : public RecorderSegdData
{
public:
    HtiS1Data(std::unique_ptr<VokDevice> device, bool strip)
        : RecorderSegdData(SegdLayouts::HtiS1, std::move(device), strip)
    {}
};
class GeometricsSegdData : public RecorderSegdData
{
public:
    GeometricsSegdData(std::unique_ptr<VokDevice> device, bool strip)
        : RecorderSegdData(SegdLayouts::Geometrics, std::move(device), strip)
    {}
};
class FairfieldNodalSegdData : public RecorderSegdData
{
public:
    FairfieldNodalSegdData(std::unique_ptr<VokDevice> device, bool strip)
        : RecorderSegdData(SegdLayouts::FairfieldNodal, std::move(device), strip)
    {}
};
class HtiData : public RecorderSegdData
{
public:
    HtiData(std::unique_ptr<VokDevice> device, bool strip)
        : RecorderSegdData(SegdLayouts::Hti, std::move(device), strip)
    {}
};
class InovaG31SegdData : public RecorderSegdData
{
public:
    InovaG31SegdData(std::unique_ptr<VokDevice> device, bool strip)
        : RecorderSegdData(SegdLayouts::InovaG31, std::move(device), strip)
    {}
};

/// GeoRes records: the standard headers, and the trace values of the Sercel reader.
class OyoGeoresSegdData : public SegdData
{
public:
    OyoGeoresSegdData(std::unique_ptr<VokDevice> device, bool stripAuxiliary);

    bool ReadTrace(SeismicTrace& trace) override;

protected:
    bool ReadRecordHeaders() override;
};
