// The configuration check of the largest PLM document the window allows (32
// directions, 32 BODs of 8 sensors, 16 registration servers per channel,
// both channels and both modules on):
//  - CheckDocument over its root object, once with nothing to find and once
//    with a warning for every sensor (each finding's texts made);
//  - what the window's check costs after a change: the document built from
//    its model, then checked.
#include "check/check.h"
#include "devices/device_factory.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vrs;

namespace {

// Builds one channel with 16 registration servers on ports 8000 to 8015; the Ethernet channel gets
// priority 1 and fixed address fields, the other priority 0 with an APN and a PIN instead.
TJsonValue Channel(bool ethernet)
{
    // Sixteen entries, the per-channel count the largest document is described with; both channels
    // get the same list.
    TJsonValue regs = TJsonValue::array();
    for (int i = 0; i < 16; ++i) {
        TJsonValue reg = TJsonValue::object();
        reg.add("ip", QStringLiteral("10.0.0.%1").arg(i + 1));
        reg.add("port", 8000 + i);
        reg.add("script", QStringLiteral("reg%1.example/cgi-bin/svc.cgi").arg(i));
        regs.append(std::move(reg));
    }
    TJsonValue server = TJsonValue::object();
    server.add("fix", false);
    server.add("url", ":1");
    TJsonValue channel = TJsonValue::object();
    channel.add("en", true);
    channel.add("prior", ethernet ? 1 : 0);
    if (ethernet) {
        channel.add("ping", false);
        channel.add("dhcp", false);
        channel.add("mac", "02-1F-A0-33-5C-E9");
        channel.add("ip", "192.168.1.5");
        channel.add("gate", "192.168.1.1");
        channel.add("mask", "255.255.255.0");
    } else {
        channel.add("apn", "m2m");
        channel.add("pin", "1234");
    }
    channel.add("server", std::move(server));
    channel.add("regs", std::move(regs));
    return channel;
}

// bound: every sensor counts for a direction, so there is nothing to find.
TJsonValue MaximalDocument(bool bound)
{
    // Thirty-two directions, which sensors refer to by their number from 1, not by name.
    TJsonValue dirs = TJsonValue::array();
    for (int d = 0; d < 32; ++d) {
        TJsonValue dir = TJsonValue::object();
        dir.add("name", QStringLiteral("Направление %1 — ул. Ленина").arg(d + 1));
        dirs.append(std::move(dir));
    }
    TJsonValue bods = TJsonValue::array();
    for (int b = 0; b < 32; ++b) {
        TJsonValue lanes = TJsonValue::array();
        for (int s = 0; s < 8; ++s) {
            TJsonValue lane = TJsonValue::object();
            lane.add("num", s + 1);
            // With bound, sensor s of BOD b names direction (b + s) % 32 + 1, always in 1..32: BOD
            // 31, sensor 3 gives 34 % 32 + 1 = 3. Unbound writes 0 for all 256 sensors, the case
            // the second measurement labels as one warning per sensor.
            lane.add("dir", bound ? (b + s) % 32 + 1 : 0);
            lanes.append(std::move(lane));
        }
        TJsonValue bod = TJsonValue::object();
        bod.add("name", QStringLiteral("БОД перекрёстка №%1").arg(b));
        bod.add("num", b);
        bod.add("lanes", std::move(lanes));
        bods.append(std::move(bod));
    }
    TJsonValue det = TJsonValue::object();
    det.add("en", true);
    det.add("name", "КД");
    det.add("id", 4001);
    det.add("app_id", 65009);
    det.add("dirs", std::move(dirs));
    det.add("bods", std::move(bods));
    TJsonValue so = TJsonValue::object();
    so.add("en", true);
    so.add("id", 1);
    TJsonValue soList = TJsonValue::array();
    soList.append(std::move(so));
    TJsonValue asudd = TJsonValue::object();
    asudd.add("id", 2001);
    asudd.add("utcs_id", 65023);
    asudd.add("gprs", Channel(false));
    asudd.add("eth", Channel(true));
    asudd.add("so", std::move(soList));
    asudd.add("det", std::move(det));
    TJsonValue root = TJsonValue::object();
    root.add("asudd", std::move(asudd));
    return root;
}

// Runs the job `rounds` times, each timed on its own, and prints the median and 99th percentile in
// milliseconds. The findings count shown comes from the last round only.
void Measure(const char *what, int rounds, const std::function<size_t()> &run)
{
    std::vector<double> ms;
    size_t findings = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        findings = run();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // The percentile index is clamped to the last element: 500 rounds give 495, a single round
    // gives 0 rather than an index past the end.
    std::printf("%-58s median %.3f ms, 99th percentile %.3f ms (%zu findings)\n", what, ms[ms.size() / 2],
                ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], findings);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument sets the round count; atoi yields 0 for text that is not a number, and
    // max lifts that and any negative value to 1.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 500;

    // Both documents are built before any timing, so the measurements below cover CheckDocument
    // alone.
    const TJsonValue clean = MaximalDocument(true);
    const TJsonValue unbound = MaximalDocument(false);
    Measure("CheckDocument, nothing to find", rounds, [&] { return CheckDocument(clean).size(); });
    Measure("CheckDocument, a warning for each of 256 sensors", rounds,
            [&] { return CheckDocument(unbound).size(); });

    std::unique_ptr<TDeviceModel> model = CreateDeviceModel(dtPLM, TSiteDefaults{});
    QString message;
    // Without a loaded model the third measurement would check an empty configuration, so a
    // refused document ends the run with code 1.
    if (!model->LoadJSON(clean, &message)) {
        std::fprintf(stderr, "the document does not load: %s\n", qPrintable(message));
        return 1;
    }
    // Each round rebuilds the document from the model before checking it, so the cost of BuildJSON
    // is part of this figure.
    Measure("built from the model, then checked (the window's check)", rounds,
            [&] { return CheckDocument(model->BuildJSON()).size(); });
    return 0;
}
