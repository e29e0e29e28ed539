// The memory that one record may take. Sizes that a file's headers, a peer or a feed declare size a
// worker's record before its data arrive; a record beyond this budget, which no real shot reaches, is
// refused with the sizes and the limit named, before anything is allocated.
#pragma once

#include <QString>
#include <QtGlobal>

/// Bytes: 2 GiB.
inline constexpr qint64 RecordBudgetBytes = qint64{2} << 30;
/// A sample of a record in memory is a double.
inline constexpr qint64 RecordSampleBytes = 8;

/// The bytes of the samples of `traces` traces of `samples` samples each; counts below 0 count as 0, and
/// a product beyond the integers is clipped.
qint64 RecordBytes(qint64 traces, qint64 samples);

/// Empty when the record fits the budget; else the reason, which names `what` (the declared sizes, as
/// "32767 data traces and 32767 samples"), the bytes that the record would take and the limit.
QString RecordBeyondBudget(qint64 traces, qint64 samples, const QString& what);
