/*
 * Checks an NTRV-3 configuration. CheckWiring walks the port table, reporting entries whose
 * controller number lies outside 1…vrs_count and outputs wired more than once. CheckNtrv then runs
 * the shared Ethernet checks on "eth" and tests the server port when those objects are present.
 * Findings are appended in that order.
 */
#include "check/ntrv/ntrv_rules.h"

#include "check/ethernet_rules.h"
#include "check/ntrv/ntrv_outputs.h"

#include <map>

namespace vrs::check {

namespace {

const TRule kOutputTwice{"ntrv.table.output-twice", TFindingLevel::Error};
const TRule kControllerMissing{"ntrv.table.controller-missing", TFindingLevel::Error};
const TRule kServerPortZero{"ntrv.server.port-zero", TFindingLevel::Error};

const QString kBase = QStringLiteral("ntrv");

void CheckWiring(const TJsonValue &ntrv, TFindings &out)
{
    // Without vrs_count one controller is assumed, so block must then be 1.
    const qint64 controllers = Integer(ntrv, "vrs_count").value_or(1);
    const QString tablePath = PathOf(kBase, "table");
    const std::vector<TJsonValue> &table = ListMember(ntrv, "table");
    // The first port of each output, by (controller, output).
    std::map<std::pair<qint64, qint64>, qint64> firstPort;
    for (size_t i = 0; i < table.size(); ++i) {
        const TJsonValue &entry = table[i];
        const std::optional<qint64> block = Integer(entry, "block");
        const std::optional<qint64> output = Integer(entry, "k_out");
        const std::optional<qint64> port = Integer(entry, "d_out");
        // An entry lacking any of the three numbers is skipped and gets no finding here.
        if (!block || !output || !port)
            continue;
        const QString entryPath = PathOf(tablePath, i);
        const TPlace place{QStringLiteral("Главная"), QStringLiteral("Порт %1").arg(*port)};
        // Example: with vrs_count 2, block 3 is reported and the entry is not added to the map, so
        // it cannot also count as a duplicate.
        if (*block < 1 || *block > controllers) {
            Report(out, kControllerMissing, PathOf(entryPath, "block"), place,
                   QStringLiteral("Порт %1 подключён к выходу %2 контроллера %3, а контроллеров %4")
                       .arg(*port)
                       .arg(NtrvOutputName(*output))
                       .arg(*block)
                       .arg(controllers));
            continue;
        }
        // emplace keeps the first port for a pair, so a third port on the same output is reported
        // against the first port, not the second.
        const auto [first, added] = firstPort.emplace(std::make_pair(*block, *output), *port);
        if (!added)
            Report(out, kOutputTwice, PathOf(entryPath, "k_out"), place,
                   QStringLiteral("Порты %1 и %2 подключены к одному выходу %3 контроллера %4")
                       .arg(first->second)
                       .arg(*port)
                       .arg(NtrvOutputName(*output))
                       .arg(*block));
    }
}

} // namespace

void CheckNtrv(const TJsonValue &ntrv, TFindings &out)
{
    CheckWiring(ntrv, out);
    if (const TJsonValue *eth = ObjectMember(ntrv, "eth")) {
        const TEthernetPlaces places{"ntrv",
                                     PathOf(kBase, "eth"),
                                     QStringLiteral("Ethernet"),
                                     QStringLiteral("MAC Адрес"),
                                     QStringLiteral("IP Адрес"),
                                     QStringLiteral("Шлюз"),
                                     QStringLiteral("Маска подсети")};
        CheckMacAddress(*eth, places, out);
        CheckStaticAddress(*eth, places, out);
    }
    if (const TJsonValue *server = ObjectMember(ntrv, "server")) {
        const std::optional<qint64> port = Integer(*server, "port");
        // Only the low 16 bits are tested, so 65536 is reported as well as 0 itself.
        if (port && (*port & 0xFFFF) == 0)
            Report(out, kServerPortZero, PathOf(PathOf(kBase, "server"), "port"),
                   {QStringLiteral("Server"), QStringLiteral("Порт прослушки")},
                   QStringLiteral("Сервер включён, но порт прослушки равен 0"));
    }
}

} // namespace vrs::check
