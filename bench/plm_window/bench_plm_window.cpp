// The largest PLM document the window allows (32 directions, 32 BODs of 8
// sensors, 16 registration servers per channel) in an open PLM window:
//  - loading it: the load, both lists rebuilt and the window laid out and
//    painted again;
//  - one keystroke in a field with it open: what the key costs the GUI
//    thread up to the event loop (the field, the model, the undo step, the
//    modified mark, every field brought in line, the news of the change,
//    the configuration check's timer).
#include "config/json.h"
#include "devices/plm/gui/plm_window.h"
#include "devices/plm/plm_config.h"
#include "document/document.h"
#include "ui/document_check.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace vrs;

namespace {

TJsonValue MaximalDocument()
{
    TPLMConfig config;
    TSensorsSettings &sensors = config.Sensors();
    for (int d = 0; d < kMaxDirections; ++d)
        sensors.AddDirection()->SetName(QStringLiteral("Направление %1 — ул. Ленина").arg(d + 1));
    for (int b = 0; b < kMaxBODs; ++b) {
        TBOD *bod = sensors.AddBOD();
        bod->SetName(QStringLiteral("БОД перекрёстка №%1").arg(b));
        for (int s = 0; s < kMaxSensorsPerBOD; ++s)
            bod->AddSensor()->SetDirection(sensors.Direction((b + s) % kMaxDirections));
    }
    TRegServerList servers;
    for (int i = 0; i < 16; ++i)
        servers.append(TRegServer(0x0A000000u + quint32(i), quint16(8000 + i),
                                  QStringLiteral("reg%1.example/cgi-bin/svc.cgi").arg(i)));
    config.Gprs().RegServers = servers;
    config.Ethernet().RegServers = servers;
    config.Gprs().Enabled = config.Ethernet().Enabled = true;
    config.SO().Enabled = config.Detector().Enabled = true;
    return config.BuildJSON();
}

// CPU time of this thread: on a loaded machine the wall clock measures the
// other processes as much as the window.
double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const TJsonValue document = MaximalDocument();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 50;

    TfmConfPLM window;
    // Checked after its changes, as every document of the main window.
    new TDocumentCheck(window);
    window.resize(900, 700);
    window.show();
    // The BOD list in view, so its rows are laid out and painted each round.
    window.findChild<QTabWidget *>(QStringLiteral("pgcConf"))->setCurrentIndex(TfmConfPLM::pgDetectors);
    window.findChild<QTabWidget *>(QStringLiteral("pgcSensors"))->setCurrentIndex(TfmConfPLM::spBlocks);
    app.processEvents();

    std::vector<double> ms, cpu;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = ThreadMs();
        QString message;
        if (!window.LoadJSON(document, &message)) {
            std::fprintf(stderr, "load refused: %s\n", qPrintable(message));
            return 1;
        }
        // The load shows page 0; the lists are rebuilt whether shown or not,
        // and the BOD list is brought back into view to be laid out.
        window.findChild<QTabWidget *>(QStringLiteral("pgcConf"))->setCurrentIndex(TfmConfPLM::pgDetectors);
        window.repaint();
        app.processEvents();
        ms.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(ThreadMs() - cpuStart);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    const int bods = window.Model().Sensors().BODCount();
    std::printf("maximal PLM document (%d BODs, %d directions) loaded into the window, %d rounds:\n"
                "  wall median %.2f ms, max %.2f ms; CPU median %.2f ms, max %.2f ms (target < 50 ms)\n",
                bods, window.Model().Sensors().DirectionCount(), rounds, ms[ms.size() / 2], ms.back(),
                cpu[cpu.size() / 2], cpu.back());
    const double loadMedian = cpu[cpu.size() / 2];

    // A letter typed and taken back, over and over: every key is a change of
    // the document, each pair with the title as it was saved.
    window.findChild<QTabWidget *>(QStringLiteral("pgcConf"))->setCurrentIndex(TfmConfPLM::pgGeneral);
    auto *title = window.findChild<QLineEdit *>(QStringLiteral("edObjectTitle"));
    title->setFocus();
    app.processEvents();
    std::vector<double> keys;
    for (int i = 0; i < rounds * 20; ++i) {
        for (const auto &[key, text] : {std::pair(Qt::Key_A, QStringLiteral("a")),
                                        std::pair(Qt::Key_Backspace, QString())}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            const double cpuStart = ThreadMs();
            QApplication::sendEvent(title, &press);
            QApplication::sendEvent(title, &release);
            keys.push_back(ThreadMs() - cpuStart);
        }
        // Repainting is the event loop's, not the key's.
        app.processEvents();
    }
    std::sort(keys.begin(), keys.end());
    const double keyMedian = keys[keys.size() / 2];
    std::printf("one keystroke in a field of that document, %zu keys:\n"
                "  CPU median %.3f ms, 99th percentile %.3f ms, max %.3f ms (target: median < 2 ms)\n",
                keys.size(), keyMedian, keys[keys.size() * 99 / 100], keys.back());
    if (!window.IsModified() && window.Document().History().count() > 0)
        std::printf("  (every pair typed back to the saved title: not modified at the end)\n");
    return loadMedian < 50.0 && keyMedian < 2.0 ? 0 : 1;
}
