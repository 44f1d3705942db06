#pragma once

#include "journal/journal_record.h"
#include "report/report.h"

#include <QList>

namespace vrs {

// The part of a commissioning report that tells what was done with the
// device a configuration was read from: its journal records, newest first,
// as given.
TReportSection JournalReportSection(const QString &serial, const QList<TJournalRecord> &records);

} // namespace vrs
