// Loading the largest PLM document the window allows (32 directions, 32 BODs
// of 8 sensors, 16 registration servers per channel) into an open PLM window:
// the load, both lists rebuilt and the window laid out and painted again.
#include "config/json.h"
#include "devices/plm/gui/plm_window.h"
#include "devices/plm/plm_config.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace vrs;

namespace {

JsonValue MaximalDocument()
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
    const JsonValue document = MaximalDocument();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 50;

    TfmConfPLM window;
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
    return cpu[cpu.size() / 2] < 50.0 ? 0 : 1;
}
