// Shows "Журнал работ" over the main window with a season's records of a
// few devices, for the user guide: journal_screenshot <output.png> renders
// the journal window into the file and stays open (run under xshot to see
// it on a screen).
#include "appsettings/settings.h"
#include "journal/journal.h"
#include "shell/journal_window.h"
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// One journal record: the local time is a day of the month with hour and minute at UTC+3, and the
// strings are turned into the record's fields.
struct TSample {
    int day, hour, minute;
    vrs::TJournalKind kind;
    vrs::TJournalResult result;
    const char *serial, *type, *file, *backup, *message, *user, *host, *program;
};

// The records cover read, write, flash, backup and restore, with ok, cancelled, failed and
// interrupted results, from several users, hosts and programs.
const TSample kSamples[] = {
    {2, 9, 12, vrs::TJournalKind::Read, vrs::TJournalResult::Ok, "PLM-01042", "plm", "", "",
     "Конфигурация прочитана.", "ivanov", "laptop-3", "configurator"},
    {2, 9, 31, vrs::TJournalKind::Write, vrs::TJournalResult::Ok, "PLM-01042", "plm",
     "/home/ivanov/Объекты/Перекрёсток 3.vr5", "/home/ivanov/.local/share/backups/PLM-01042/20261202-093104.vr5",
     "Конфигурация записана.", "ivanov", "laptop-3", "configurator"},
    {5, 14, 3, vrs::TJournalKind::Flash, vrs::TJournalResult::Cancelled, "NTRV-00317", "", "/srv/fw/ntrv-3.4.vff", "",
     "Обновление прошивки отменено.", "petrov", "laptop-1", "configurator"},
    {5, 14, 20, vrs::TJournalKind::Flash, vrs::TJournalResult::Ok, "NTRV-00317", "", "/srv/fw/ntrv-3.4.vff", "",
     "Прошивка обновлена.", "petrov", "laptop-1", "configurator"},
    {9, 11, 47, vrs::TJournalKind::Write, vrs::TJournalResult::Failed, "ZMT-2210", "zmt", "/srv/sites/Счётчики 7.vr5",
     "/home/sidorov/.local/share/backups/ZMT-2210/20261209-114702.vr5", "Устройство не отвечает.", "sidorov",
     "bench-2", "vrs5ctl"},
    {12, 14, 3, vrs::TJournalKind::Backup, vrs::TJournalResult::Ok, "PLM-01042", "", "",
     "/home/ivanov/.local/share/backups/PLM-01042/20261212-140311.vr5", "Резервная копия сохранена.", "ivanov",
     "laptop-3", "configurator"},
    {12, 16, 40, vrs::TJournalKind::Restore, vrs::TJournalResult::Interrupted, "ZMT-2210", "",
     "/home/sidorov/.local/share/backups/ZMT-2210/20261209-114702.vr5", "", "Запись конфигурации...", "sidorov",
     "bench-2", "vrs5ctl"},
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    // Set before the window shows any time, so the POSIX zone "MSK-3" (three hours east of UTC)
    // makes the journal show the same wall-clock times as the samples.
    qputenv("TZ", "MSK-3");
    QTemporaryDir dir;
    vrs::TJournal journal(dir.filePath(QStringLiteral("journal.sqlite")), QStringLiteral("configurator"),
                          QStringLiteral("1.0.0.0"));
    // Open comes before any Put, because the records are written into the file in the temporary
    // folder.
    journal.Open();
    for (const TSample &s : kSamples) {
        vrs::TJournalRecord r = journal.NewRecord(s.kind);
        // Stored in UTC: day 2 at 09:12 at +3 becomes 06:12 UTC on the same day.
        r.started = QDateTime(QDate(2026, 12, s.day), QTime(s.hour, s.minute), Qt::OffsetFromUTC, 3 * 3600).toUTC();
        // An interrupted record keeps no end time. Flashing lasts 95 s and the others 12 s, so the
        // 14:20 flash ends at 14:21:35.
        if (s.result != vrs::TJournalResult::Interrupted)
            r.ended = r.started.addSecs(s.kind == vrs::TJournalKind::Flash ? 95 : 12);
        r.result = s.result;
        r.serial = QString::fromUtf8(s.serial);
        r.port = QStringLiteral("/dev/ttyUSB0");
        r.deviceType = QString::fromUtf8(s.type);
        r.file = QString::fromUtf8(s.file);
        r.backup = QString::fromUtf8(s.backup);
        r.message = QString::fromUtf8(s.message);
        r.user = QString::fromUtf8(s.user);
        r.host = QString::fromUtf8(s.host);
        r.program = QString::fromUtf8(s.program);
        journal.Put(r);
    }

    vrs::TfmMain w(std::make_unique<vrs::TSettings>(dir.filePath(QStringLiteral("app.xml")), false));
    // The journal must be given before actJournal is triggered, so that the window opens on these
    // records.
    w.SetJournal(&journal);
    w.resize(1200, 760);
    w.show();
    w.findChild<QAction *>(QStringLiteral("actJournal"))->trigger();
    auto *window = w.findChild<vrs::TfmJournal *>();
    window->resize(1240, 400);
    window->move(20, 120);
    // Selects the second row, so the picture shows a highlighted record.
    window->View()->selectRow(1);
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The window is grabbed after half a second, once it is shown and laid out. A failed save
    // exits with 1, but a successful one leaves the application running, so exec returns only when
    // the windows are closed.
    QTimer::singleShot(500, window, [window, out] {
        if (!window->grab().save(out))
            QCoreApplication::exit(1);
    });
    return app.exec();
}
