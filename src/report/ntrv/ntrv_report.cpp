// The NTRV window's pages, groups and captions in its order, and where the
// "ntrv" document keeps each value.
#include "report/ntrv/ntrv_report.h"

#include "report/ntrv/ntrv_wiring.h"
#include "report/ntrv/ntrv_wiring_picture.h"
#include "report/report_values.h"

#include <algorithm>

namespace vrs::report {

namespace {

// The port grid in columns of this many ports, side by side.
constexpr int kPortsPerColumn = 16;
// With at most four columns, more than 64 ports make the columns longer instead of adding columns.
constexpr int kMaxPortColumns = 4;

// The document has no switch of its own for the two features: the device
// takes each as on when its object is there.
QString ShowPresent(const TJsonValue *value)
{
    // Only presence counts; what the object holds is not looked at.
    return value ? YesText() : NoText();
}

TTable Ports(const TJsonValue &root)
{
    TTable table;
    const TJsonValue *ntrv = ValueAt(root, QStringLiteral("ntrv"));
    // A document without "ntrv" is read as an empty value, so NtrvWiringOf falls back to its
    // default counts.
    const TNtrvWiring wiring = NtrvWiringOf(ntrv ? *ntrv : TJsonValue());
    // Rounded up, at least 1: 20 ports give 2 columns, and 0 ports still give 1.
    const int columns = std::clamp((wiring.Ports + kPortsPerColumn - 1) / kPortsPerColumn, 1, kMaxPortColumns);
    for (int c = 0; c < columns; ++c) {
        table.Columns << QStringLiteral("Порт") << QStringLiteral("Выход");
        // Each column pair is a narrow port column beside a wide output column.
        table.Widths.push_back(0.35);
        table.Widths.push_back(1);
    }
    table.EmptyText = QStringLiteral("Портов нет");
    // Ports are shared evenly over the columns: 20 ports in 2 columns make 10 rows.
    const int rows = (wiring.Ports + columns - 1) / columns;
    for (int r = 0; r < rows; ++r) {
        TTableRow row;
        for (int c = 0; c < columns; ++c) {
            // Filled down each column first: with 10 rows, row 0 of column 1 shows port 11.
            const int port = c * rows + r + 1;
            // The last column may come up short: 21 ports give 2 columns of 11 rows, and port 22's
            // cells stay blank.
            if (port > wiring.Ports) {
                row.Cells << QString() << QString();
                continue;
            }
            const auto wire = wiring.Wires.find(port);
            row.Cells << QString::number(port)
                      << (wire == wiring.Wires.end() ? QString() : NtrvWireText(wiring, wire->second));
        }
        table.Rows.push_back(std::move(row));
    }
    return table;
}

const std::vector<TPageSpec> &Pages()
{
    // Built once, on the first call, and shared by every report after it.
    static const std::vector<TPageSpec> pages = {
        {"Главная", {}, {
            {"", {}, Ports},
            {"Конфигурация", {
                {"Кол-во контроллеров", "ntrv.vrs_count", ShowNumber},
                {"Кол-во выходов", "ntrv.output_count", ShowNumber},
            }},
            {"Дополнительные параметры", {
                {"Ethernet", "ntrv.eth", ShowPresent},
                {"Server", "ntrv.server", ShowPresent},
            }},
        }},
        {"Ethernet", {"ntrv.eth", true}, {
            {"Настройки Ethernet", {
                {"MAC Адрес", "ntrv.eth.mac", ShowText},
                {"IP Адрес", "ntrv.eth.ip", ShowText},
                {"Шлюз", "ntrv.eth.gate", ShowText},
                {"Маска подсети", "ntrv.eth.mask", ShowText},
            }},
            {"Дополнительные настройки", {
                {"Разрешить DHCP", "ntrv.eth.dhcp", ShowYesNo},
                {"Разрешить Ping", "ntrv.eth.ping", ShowYesNo},
            }},
        }},
        {"Server", {"ntrv.server", true}, {
            {"", {
                {"Порт прослушки", "ntrv.server.port", ShowNumber},
            }},
        }},
    };
    return pages;
}

} // namespace

void AddNtrvValues(const TJsonValue &root, TReportContent &out)
{
    // The pages are laid out in the order this list gives them.
    AddPages(root, Pages(), out);
}

void AddNtrvPictures(const TJsonValue &root, TReportContent &out)
{
    // The picture is drawn from the whole root, not only from the "ntrv" object.
    AddWiringPicture(root, out);
}

} // namespace vrs::report
