// The report of the largest PLM document the window makes (32 directions,
// 32 BODs of 8 sensors, 16 registration servers per channel) written as a
// PDF file: checked, laid out, painted, its fonts embedded and the file
// written.
#include "report/report.h"
#include "support/maximal_plm.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vrs;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir dir;
    TReportInput input;
    input.Root = maxplm::Document();

    std::vector<double> ms;
    int pages = 0;
    for (int i = 0; i < rounds; ++i) {
        TReportTrace trace;
        QString error;
        QElapsedTimer timer;
        timer.start();
        if (!WriteReportPdf(input, dir.filePath(QStringLiteral("report.pdf")), &error, &trace)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        ms.push_back(timer.nsecsElapsed() / 1e6);
        pages = trace.Pages;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("maximal PLM report, %d pages: median %.1f ms, max %.1f ms over %d rounds (target < 1000 ms)\n",
                pages, ms[ms.size() / 2], ms.back(), rounds);
    return 0;
}
