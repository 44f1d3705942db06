/*
 * Builds an NTRV document's map from port to output channel and words one channel for the report.
 * Missing counts default to 1 controller and 8 ports. Each table entry maps port d_out to a
 * channel built from block and k_out, and a later entry for the same port replaces an earlier one.
 */
#include "report/ntrv/ntrv_wiring.h"

#include "check/ntrv/ntrv_outputs.h"
#include "report/report_values.h"

namespace vrs::report {

namespace {

// The ports a wiring table can name.
constexpr int kMaxPorts = 64;
constexpr quint64 kUnwired = 255;

} // namespace

TNtrvWiring NtrvWiringOf(const TJsonValue &ntrv)
{
    TNtrvWiring wiring;
    // Counts are bytes on the device.
    wiring.Controllers = int(IntegerOf(Member(&ntrv, "vrs_count")).value_or(1) & 0xFF);
    wiring.Ports = int(IntegerOf(Member(&ntrv, "output_count")).value_or(8) & 0xFF);
    for (const TJsonValue &entry : ElementsOf(Member(&ntrv, "table"))) {
        const std::optional<qint64> block = IntegerOf(Member(&entry, "block"));
        const std::optional<qint64> output = IntegerOf(Member(&entry, "k_out"));
        const std::optional<qint64> port = IntegerOf(Member(&entry, "d_out"));
        // Entries missing any of the three numbers, or naming a port outside 1..64, are skipped.
        if (!block || !output || !port || *port < 1 || *port > kMaxPorts)
            continue;
        // For example, block 2 and k_out 3 give channel 2 + kNtrvOutputsPerController.
        const quint64 channel = (quint64(*output) - 1) + (quint64(*block) - 1) * kNtrvOutputsPerController;
        // The device keeps a byte, and 255 means "not wired".
        if ((channel & 0xFF) == kUnwired)
            wiring.Wires.erase(int(*port));
        else
            wiring.Wires[int(*port)] = int(channel & 0xFF);
    }
    return wiring;
}

QString NtrvWireText(const TNtrvWiring &wiring, int channel)
{
    const int controller = NtrvController(channel);
    const QString name = NtrvOutputName(NtrvOutput(channel));
    // A channel on a controller beyond the count is still shown, together with a note that the
    // controller is absent.
    if (controller > wiring.Controllers)
        return QStringLiteral("(%1) %2 — контроллера №%1 нет").arg(controller).arg(name);
    // With a single controller, the controller number is left out.
    return wiring.Controllers < 2 ? name : QStringLiteral("(%1) %2").arg(controller).arg(name);
}

} // namespace vrs::report
