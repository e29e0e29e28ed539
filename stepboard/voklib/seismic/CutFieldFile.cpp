/*
 * Decides whether a field file is cut short and words the warning from the same counts.
 */
#include "voklib/seismic/CutFieldFile.h"

bool CutFieldFile::IsCut() const
{
    // Where data traces aren't told apart, all whole traces stand in for them: 470 whole against
    // 480 declared is cut. With none declared, only a partial last trace counts.
    const int data = DataTraces.value_or(WholeTraces);
    return (DeclaredDataTraces > 0 && data < DeclaredDataTraces) || CutBytes > 0;
}

QString CutFieldFile::Text() const
{
    if (!IsCut())
        return {};
    QString text = FieldFile ? QString("Field file %1 (%2)").arg(*FieldFile).arg(FileName) : FileName;
    text += QString(" is cut short: it holds %1 whole %2")
                .arg(WholeTraces)
                .arg(WholeTraces == 1 ? "trace" : "traces");
    if (DataTraces && *DataTraces != WholeTraces)
        text += QString(", %1 of them data traces,").arg(*DataTraces);
    // Continues the sentence after either count above, as in "it holds 470 whole traces of the 480
    // data traces".
    if (DeclaredDataTraces > 0)
        text += QString(" of the %1 data traces that its binary header declares").arg(DeclaredDataTraces);
    if (CutBytes > 0)
        text += QString(", and ends %1 bytes into trace %2 of %3 bytes")
                    .arg(CutBytes)
                    .arg(WholeTraces + 1)
                    .arg(TraceLength);
    return text + QString(". Its record holds the %1 whole %2; no cut trace is read.")
                      .arg(RecordTraces)
                      .arg(RecordTraces == 1 ? "trace" : "traces");
}
