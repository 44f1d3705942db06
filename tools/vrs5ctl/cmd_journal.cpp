// journal: the records of device jobs, from this computer's journal or the
// team's server.
#include "command.h"
#include "command_line.h"
#include "ctl_journal.h"

#include "journal/journal.h"
#include "journal/journal_export.h"

#include <QFileInfo>

namespace vrs::ctl {

namespace {

// The journal cannot be read.
constexpr int kExitJournal = 2;

// Fills the journal filter from the options and checks them. Each bad value is reported through
// UsageError, and false is returned so that CmdJournal exits with kExitUsage before any journal is
// opened.
bool ReadFilter(const TCommandArgs &args, TJournalFilter *filter)
{
    filter->serial = args.value(QStringLiteral("serial"));
    if (args.isSet(QStringLiteral("kind"))) {
        filter->kind = JournalKindFromName(args.value(QStringLiteral("kind")));
        // A name JournalKindFromName does not know leaves the kind empty, which is tested here;
        // the result below works the same way.
        if (!filter->kind) {
            UsageError(QStringLiteral("unknown kind \"%1\": read, write, restore, backup or flash")
                           .arg(args.value(QStringLiteral("kind"))));
            return false;
        }
    }
    if (args.isSet(QStringLiteral("result"))) {
        filter->result = JournalResultFromName(args.value(QStringLiteral("result")));
        if (!filter->result) {
            UsageError(QStringLiteral("unknown result \"%1\": ok, failed, cancelled, interrupted or running")
                           .arg(args.value(QStringLiteral("result"))));
            return false;
        }
    }
    if (args.isSet(QStringLiteral("since"))) {
        // The strict "yyyy-MM-dd" format refuses other layouts and days the calendar lacks, so any
        // text that is not a real day stops here.
        const QDate day = QDate::fromString(args.value(QStringLiteral("since")), QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid()) {
            UsageError(QStringLiteral("--since takes a date as YYYY-MM-DD, not \"%1\"")
                           .arg(args.value(QStringLiteral("since"))));
            return false;
        }
        // From the start of that day where the user is.
        filter->since = day.startOfDay().toUTC();
    }
    if (args.isSet(QStringLiteral("limit"))) {
        bool ok = false;
        // toInt clears ok for text that is not a whole number or does not fit an int; zero and
        // negative counts are refused next.
        filter->limit = args.value(QStringLiteral("limit")).toInt(&ok);
        if (!ok || filter->limit < 1) {
            UsageError(QStringLiteral("--limit takes a whole number from 1, not \"%1\"")
                           .arg(args.value(QStringLiteral("limit"))));
            return false;
        }
    }
    // The output format is no part of the filter, but it is checked here so that every wrong
    // command line is refused before reading starts.
    if (args.isSet(QStringLiteral("json")) && args.isSet(QStringLiteral("csv"))) {
        UsageError(QStringLiteral("--json and --csv exclude each other"));
        return false;
    }
    return true;
}

// The local journal as it is: a file that is not there holds no records; a
// damaged one is left for the next device job to move aside.
bool ReadLocal(const TJournalFilter &filter, QList<TJournalRecord> *records)
{
    const QString file = TJournal::DefaultFile();
    if (!QFileInfo::exists(file))
        return true;
    // Checks the file before any connection is opened, so that a file that is plainly not a
    // database gets its own message.
    if (!TJournalStore::MayBeDatabase(file)) {
        Fail(QStringLiteral("Журнал работ «%1» не читается: файл не является базой данных; следующая работа с "
                            "устройством перенесёт его в сторону и начнёт новый журнал.")
                 .arg(file));
        return false;
    }
    std::unique_ptr<TJournalConnection> c = TJournalConnection::Local(file);
    QSqlError error;
    if (c->Open(&error)) {
        const int version = JournalSchemaVersion(*c, &error);
        // Version 0 is taken as a journal with no tables yet: success with no records.
        if (version == 0)
            return true;
        // A negative version is a failure whose reason is in error; it falls through to the
        // message below.
        if (version > 0) {
            // Jobs whose program is gone are interrupted, for this reading
            // and for the team server.
            QSqlError ignored;
            // Its own error is dropped: a failure to mark the records does not stop the query.
            MarkInterruptedJournalRecords(*c, &ignored);
            if (QueryJournal(*c, filter, records, &error))
                return true;
        }
    }
    // Reached when opening fails, the version read fails or the query fails; error holds the
    // reason from the step that failed.
    Fail(QStringLiteral("Журнал работ «%1» не читается: %2").arg(file, error.text()));
    return false;
}

// Reads the team server's journal. The server comes from the journal of this process, made with
// the --journal-db value when one was given.
bool ReadTeam(const std::optional<TJournalServer> &given, const TJournalFilter &filter,
              QList<TJournalRecord> *records)
{
    // What this computer has not sent yet goes first.
    TJournal &journal = ProcessJournal(given);
    // Waits at most 10000 for unsent records; the result is not checked, so a slow or failed sync
    // still lets the server be read.
    journal.WaitForSync(10000);
    const TJournalServer server = journal.Server();
    if (!server.IsSet()) {
        Fail(QStringLiteral("Сервер журнала не задан: укажите его в настройках программы или --journal-db."));
        return false;
    }
    std::unique_ptr<TJournalConnection> c = TJournalConnection::Server(server);
    QSqlError error;
    if (c->Open(&error)) {
        const int version = JournalSchemaVersion(*c, &error);
        if (version == 0)
            return true;
        if (version > 0 && QueryJournal(*c, filter, records, &error))
            return true;
    }
    // The error text is trimmed, as a server error may end in a line break.
    Fail(QStringLiteral("Журнал работ на сервере %1 не читается: %2").arg(server.Shown(), error.text().trimmed()));
    return false;
}

// One line a record: local start, kind, result, serial, port, file, who,
// last line; the first columns aligned.
QByteArray TextLines(const QList<TJournalRecord> &records)
{
    QList<QStringList> rows;
    // Widths of the four aligned columns, kind, result, serial and port, taken before the start
    // time is put in front of the row.
    QList<qsizetype> widths(4, 0);
    for (const TJournalRecord &r : records) {
        const QString who = r.user + (r.host.isEmpty() ? QString() : u'@' + r.host);
        QStringList row{JournalKindName(r.kind), JournalResultName(r.result),
                        r.serial.isEmpty() ? QStringLiteral("-") : r.serial, r.port.isEmpty() ? QStringLiteral("-") : r.port};
        for (int i = 0; i < 4; ++i)
            widths[i] = qMax(widths[i], row[i].size());
        // After the prepend, column i of the widths belongs to row[i + 1]; the loop at the end
        // pads with that shift.
        row.prepend(r.started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        QString message = r.message;
        // The pair "\r\n" goes first, so that it becomes one space and not two; a message then
        // never breaks its record's line.
        message.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
        row << (r.file.isEmpty() ? QStringLiteral("-") : r.file) << who << message;
        rows << row;
    }
    QByteArray out;
    for (QStringList &row : rows) {
        for (int i = 0; i < 4; ++i)
            row[i + 1] = row[i + 1].leftJustified(widths[i]);
        // Padded columns are joined by two spaces; trimmed drops the padding left at the end of a
        // row, for example after a long serial.
        out += row.join(QStringLiteral("  ")).trimmed().toUtf8() + '\n';
    }
    return out;
}

} // namespace

// Checks the command line, reads the records from the local journal or, with --team, from the
// server, then writes them as JSON, CSV or aligned text.
int CmdJournal(const TCommandArgs &args)
{
    if (!args.Positional().isEmpty())
        return UsageError(QStringLiteral("journal takes no arguments"));
    TJournalFilter filter;
    std::optional<TJournalServer> server;
    if (!ReadFilter(args, &filter) || !JournalServerArg(args, &server))
        return kExitUsage;
    QList<TJournalRecord> records;
    const bool read = args.isSet(QStringLiteral("team")) ? ReadTeam(server, filter, &records)
                                                         : ReadLocal(filter, &records);
    // A failed read has already said why on standard error.
    if (!read)
        return kExitJournal;
    QByteArray out;
    if (args.isSet(QStringLiteral("json")))
        out = JournalJson(records);
    else if (args.isSet(QStringLiteral("csv")))
        out = JournalCsv(records);
    else
        out = TextLines(records);
    // A failed write to standard output also exits with kExitJournal.
    return WriteStdout(out) ? kExitOk : kExitJournal;
}

} // namespace vrs::ctl
