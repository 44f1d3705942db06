// Renders the programmer window half-way through a configuration write and
// the log window of that session into two PNG files:
//   progwin_screenshots <folder>
#include "progwin_bench.h"

#include "programmer/gui/log_form.h"
#include "programmer/prog_settings.h"

#include <QApplication>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace vrs;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Without the output folder argument it exits with 2, which is distinct from the 1 returned on
    // a failed run.
    if (argc < 2) {
        fprintf(stderr, "usage: progwin_screenshots <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Settings and backups live in a temporary home that is removed on exit, so the user's own
    // files stay untouched.
    QTemporaryDir home;
    TProgSettings settings(home.filePath(QStringLiteral("bprog.ini")));

    devsim::TDeviceOptions options;
    options.configText = R"({"asudd":{"name":"Перекрёсток 12"}})";
    options.baud = 115200;
    options.serial = "VRS5-000417";
    // The 60000-byte padding makes the write long enough to be caught part-way.
    QByteArray document = "{\"whmeter\":{\"en\":true,\"name\":\"Счётчик 7\",\"pad\":\"";
    document += QByteArray(60000, 'x') + "\"}}";
    Bench b(options, dtZMT, pmWriteConfig, document);
    // The write's backup goes to the temporary home, not the user's.
    b.window->Controller().SetBackupStore(TBackupStore(home.filePath(QStringLiteral("backups"))));
    if (!b.Connect()) {
        fprintf(stderr, "no connection\n");
        return 1;
    }
    QTest::mouseClick(b.window->btnCommand, Qt::LeftButton);
    // Waits for a write status and a bar more than 45% along its range; for a range of 0..100 that
    // means a value of at least 46.
    const bool midway = QTest::qWaitFor([&] {
        const QProgressBar *bar = b.window->pbMain;
        return b.window->statMain->currentMessage().startsWith(QStringLiteral("Запуск: Запись"))
               && bar->value() - bar->minimum() > (bar->maximum() - bar->minimum()) * 45 / 100;
    }, 60000);
    if (!midway) {
        fprintf(stderr, "the write did not get half-way\n");
        return 1;
    }
    const bool ok = b.window->grab().save(folder + QStringLiteral("/screenshot-programmer.png"));

    TLogForm *log = b.window->LogForm();
    log->show();
    log->Text();
    // Gives the log window time to lay out and paint before it is grabbed.
    QTest::qWait(50);
    const bool logOk = log->grab().save(folder + QStringLiteral("/screenshot-log.png"));
    // Succeeds only if both images were saved.
    return ok && logOk ? 0 : 1;
}
