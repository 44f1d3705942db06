#pragma once

#include "journal/journal_record.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace vrs {

// The keys of a record outside the program, in this order: the JSON
// objects' keys and the CSV heading.
QStringList JournalKeys();

// A JSON array with one object per record (one a line), the keys of
// JournalKeys: times in ISO 8601 UTC, "ended" null while running or
// interrupted, empty texts as "".
QByteArray JournalJson(const QList<TJournalRecord> &records);

// CSV (RFC 4180): the heading, then one line per record, the same fields
// as JSON.
QByteArray JournalCsv(const QList<TJournalRecord> &records);

// A record's fields by key, as JSON and CSV give them (ended empty when
// null).
QStringList JournalFields(const TJournalRecord &record);

} // namespace vrs
