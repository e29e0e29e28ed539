/*
 * Tests the primary key, the secondary key and, only where the order asks for it, the record flag;
 * `message` is written on refusal alone and otherwise keeps what it held.
 */
#include "steps/kit/CmpGatherOrder.h"

bool CheckCmpGatherOrder(DataSortKeys keys, const QString& stepName, CmpGatherOrder order, QString& message)
{
    if (keys.Primary == TraceHeaderKey::CmpLine && IsCmpLocationKey(keys.Secondary) &&
        (!order.RecordAtSecondary || keys.Flag == RecordFlag::OnSecondary))
        return true;
    message = QString("%1 step requires that the\nsort keys of the input data file must be set to:\n\n"
                      "  Primary sort key - CMP Line\n  Secondary sort key - %2\n"
                      "  Create record at - Change in secondary")
                  .arg(stepName, order.SecondaryName);
    return false;
}
