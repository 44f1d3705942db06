// How much longer the same job takes on several devices at once than on one:
// vrs5ctl run as a program against simulated devices paced at 10417 baud,
// each its own process, timed from the tool's start to its exit (port
// look-up, connection and set-up included).  One device runs the ordinary
// single-port command, several the batch; the median of the repeats counts.
//
// Run by hand: bench_batch [--devices N] [--repeat R] [--kib K]   (default 4, 3, 64)
#include "ctl_process.h"
#include "firmware_builder.h"


#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kBaud = 10417;

// Seconds of one vrs5ctl run against fresh devices; negative when it failed.
double Run(int devices, const QStringList &deviceOptions, const QStringList &command, const QString &file)
{
    std::vector<std::unique_ptr<SimProcess>> sims;
    QStringList args = command;
    for (int i = 0; i < devices; ++i) {
        sims.push_back(std::make_unique<SimProcess>(
            deviceOptions + QStringList{"--baud", QString::number(kBaud), "--serial", QString("B%1").arg(i)}));
        if (sims.back()->Path().isEmpty())
            return -1;
        args << "--port" << sims.back()->Path();
    }
    args << "--tries" << "3" << "--delay" << "100" << "--yes" << file;
    QProcess ctl;
    QElapsedTimer clock;
    clock.start();
    ctl.start(QStringLiteral(VRS5CTL_PATH), args);
    ctl.closeWriteChannel();
    if (!ctl.waitForFinished(600000))
        ctl.kill();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (ctl.exitStatus() != QProcess::NormalExit || ctl.exitCode() != 0) {
        std::fprintf(stderr, "vrs5ctl failed:\n%s\n%s\n", ctl.readAllStandardOutput().constData(),
                     ctl.readAllStandardError().right(2000).constData());
        return -1;
    }
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Row(const char *job, int devices, int repeat, const QStringList &deviceOptions, const QStringList &command,
         const QString &file)
{
    std::vector<double> one;
    std::vector<double> many;
    // Interleaved, so a burst of load elsewhere on the machine falls on both.
    for (int r = 0; r < repeat; ++r) {
        one.push_back(Run(1, deviceOptions, command, file));
        many.push_back(Run(devices, deviceOptions, command, file));
    }
    if (*std::min_element(one.begin(), one.end()) < 0 || *std::min_element(many.begin(), many.end()) < 0) {
        std::printf("%-28s FAILED\n", job);
        return;
    }
    const double t1 = Median(one);
    const double tn = Median(many);
    std::printf("%-28s %8.2f %8.2f %7.3f\n", job, t1, tn, tn / t1);
    std::fflush(stdout);
}

bool Put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char *name, int fallback) {
        const int at = int(args.indexOf(QString::fromLatin1(name)));
        return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
    };
    const int devices = option("--devices", 4);
    const int repeat = qMax(1, option("--repeat", 3));
    const int size = option("--kib", 64) * 1024;

    QTemporaryDir dir;
    // A ZMT document whose name makes it the given size; the devices hold a
    // small set of another type, which the write reads first and keeps.
    const QString config = dir.filePath("config.json");
    QJsonObject zmt{{"en", true}, {"name", QString(qMax(1, size - 80), 'n')}, {"id", 9}, {"app_id", 4},
                    {"psw", ""}, {"psw_def", false}};
    Put(config, QJsonDocument(QJsonObject{{"whmeter", zmt}}).toJson(QJsonDocument::Compact));
    const QString site = dir.filePath("site.json");
    Put(site, R"({"whmeter":{"en":true,"name":"Щит 4","id":4,"app_id":1,"psw":"","psw_def":true}})");

    const QString image = dir.filePath("image.vff");
    Put(image, FirmwareBuilder::PatternImage(0x08000000u, size));

    const QStringList stored{"--config-text", R"({"asudd":{"a":1}})", "--packet-size", "1024"};
    std::printf("%d devices at %d baud, median of %d runs; seconds from start to exit of vrs5ctl\n", devices,
                kBaud, repeat);
    std::printf("%-28s %8s %8s %7s\n", "job", "one", QString("%1 at once").arg(devices).toUtf8().constData(),
                "ratio");
    Row("write small configuration", devices, repeat, stored, {"write"}, site);
    Row(qPrintable(QString("write %1 KiB configuration").arg(size / 1024)), devices, repeat, stored, {"write"},
        config);
    Row(qPrintable(QString("flash %1 KiB firmware").arg(size / 1024)), devices, repeat, {"--packet-size", "1024"},
        {"flash"}, image);
    return 0;
}
