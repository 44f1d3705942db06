// Throughput of the configuration file codec and the JSON printer and reader
// on a document of about 3 MiB, the largest a device set is expected to reach.
#include "config/codec.h"
#include "config/config_file.h"
#include "config/json.h"

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

using namespace vrs;

namespace {

// One object mixing every value kind the printer and reader handle: booleans, Cyrillic text,
// integers, two doubles (one tiny enough for exponent form), a string with a tab and quotes to
// escape, six detectors with a two-number array each, and an empty object.
TJsonValue makeObject(int n)
{
    TJsonValue o = TJsonValue::object();
    o.add("en", n % 3 != 0);
    o.add("name", QStringLiteral("Перекрёсток ул. Ленина / пр. Мира №%1").arg(n));
    o.add("id", n);
    o.add("addr", 0x10000 + n * 17);
    o.add("ip", QStringLiteral("192.168.%1.%2").arg(n / 256 % 256).arg(n % 256));
    o.add("k", n * 0.125 - 3.5);
    o.add("t", 1.5e-7 * n);
    // Every fifth object (n = 0, 5, 10, ...) gets a null note instead of the string.
    o.add("note", n % 5 ? TJsonValue(QStringLiteral("path/to\t\"item\"")) : TJsonValue());
    TJsonValue det = TJsonValue::array();
    for (int i = 0; i < 6; ++i) {
        TJsonValue d = TJsonValue::object();
        d.add("ch", i);
        d.add("type", i % 2 ? "loop" : "радар");
        d.add("lanes", TJsonValue::array());
        // items().back() is the member added last, the lanes array, so the two appends fill it
        // with i and i + 1.
        d.items().back().append(i);
        d.items().back().append(i + 1);
        det.append(d);
    }
    o.add("detectors", det);
    o.add("empty", TJsonValue::object());
    return o;
}

// Estimates the printed size of one object from the first 100, then adds objects until the
// estimate reaches the target. If the 100 print to 120000 bytes, perObject is 1200 and count is
// 3145728 / 1200 = 2621, so 2521 more are appended.
TJsonValue makeDocument(qsizetype targetBytes)
{
    TJsonValue root = TJsonValue::object();
    TJsonValue &objects = root.add("asudd", TJsonValue::object()).add("objects", TJsonValue::array());
    for (int n = 0; n < 100; ++n)
        objects.append(makeObject(n));
    const double perObject = PrintReadable(root).size() / 100.0;
    const int count = int(targetBytes / perObject);
    for (int n = 100; n < count; ++n)
        objects.append(makeObject(n));
    return root;
}

double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

struct Rate {
    double wall = 0; // MB/s by the clock on the wall
    double cpu = 0;  // MB/s by this thread's processor time, steadier on a busy machine
};

// Best of several rounds of at least 0.3 s each, in MB/s of `bytes`.
Rate measure(qsizetype bytes, const std::function<void()> &op)
{
    // Seven rounds, each repeating op until 0.3 s of wall time has passed; wall and CPU rates are
    // maximised separately, so the two best figures may come from different rounds.
    Rate best;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadSeconds();
        int runs = 0;
        // A do-while runs op at least once, even when a single call takes longer than 0.3 s.
        do {
            op();
            ++runs;
        } while (t.nsecsElapsed() < 300'000'000);
        const double mb = double(bytes) * runs / 1e6;
        best.wall = std::max(best.wall, mb / (t.nsecsElapsed() / 1e9));
        best.cpu = std::max(best.cpu, mb / (threadSeconds() - cpu0));
    }
    return best;
}

// Substring filter from the command line; null means every measurement runs.
const char *g_only = nullptr;

void report(const char *what, qsizetype bytes, const std::function<void()> &op)
{
    if (g_only && !std::strstr(what, g_only))
        return;
    const Rate rate = measure(bytes, op);
    std::printf("%-28s %6.2f MiB %8.1f MB/s wall %8.1f MB/s cpu\n", what, bytes / 1048576.0, rate.wall,
                rate.cpu);
}

} // namespace

int main(int argc, char *argv[])
{
    // An argument picks the measurements whose name contains it.
    if (argc > 1)
        g_only = argv[1];
    const qsizetype size = 3 * 1024 * 1024;
    const TJsonValue doc = makeDocument(size);
    const QByteArray readable = PrintReadable(doc);
    // The codec input is the readable text cut to exactly 3 MiB; the cut may fall mid-document,
    // which is fine for a codec that takes plain bytes.
    const QByteArray text = readable.left(size);
    const QByteArray encoded = EncodeConfig(text, kConfigKey);
    // Every lambda folds its result's size into a volatile, so each call's result is used and the
    // call cannot be dropped.
    volatile qsizetype sink = 0;

    report("EncodeConfig (plain bytes)", text.size(),
           [&] { sink = sink + EncodeConfig(text, kConfigKey).size(); });
    report("DecodeConfig (plain bytes)", text.size(),
           [&] { sink = sink + DecodeConfig(encoded, kConfigKey).size(); });
    report("PrintReadable", readable.size(),
           [&] { sink = sink + PrintReadable(doc).size(); });
    report("PrintCompact (readable size)", readable.size(),
           [&] { sink = sink + PrintCompact(doc).size(); });
    report("Parse (readable text)", readable.size(),
           [&] { sink = sink + Parse(readable)->size(); });
    // Correctness is checked after the timings; a failed round trip ends the run with code 1.
    if (DecodeConfig(encoded, kConfigKey) != text) {
        std::fprintf(stderr, "codec round trip failed\n");
        return 1;
    }
    // Parsing the readable text and printing it again must give the same bytes. On a difference, i
    // is the first mismatching index and up to 80 bytes of the original around it, starting 40
    // before and clamped at 0, are shown.
    const QByteArray again = PrintReadable(*Parse(readable));
    if (again != readable) {
        qsizetype i = 0;
        while (i < again.size() && again[i] == readable[i])
            ++i;
        std::fprintf(stderr, "JSON round trip differs at %lld: %s\n", (long long)i,
                     readable.mid(qMax<qsizetype>(0, i - 40), 80).constData());
        return 1;
    }
    return 0;
}
