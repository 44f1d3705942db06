// The PLM window's pages, groups and captions in its order, and where the
// "asudd" document keeps each value.
#include "report/plm/plm_report.h"

#include "report/plm/plm_channels_picture.h"
#include "report/plm/plm_detector_picture.h"
#include "report/report_values.h"

namespace vrs::report {

namespace {

// Only 0 and 1 are named; any other value, or a missing one (read as −1), shows "не выбран".
QString ShowTimeSource(const TJsonValue *value)
{
    switch (IntegerOf(value).value_or(-1)) {
    case 0: return QStringLiteral("Узел связи");
    case 1: return QStringLiteral("Приложение СО");
    default: return QStringLiteral("не выбран");
    }
}

// The option pair of the two channels' priority flags.
QString ShowPriority(const TJsonValue *asudd)
{
    // Ethernet is checked first, so when both channels have a positive "prior", Ethernet is the
    // one shown. The page table passes "asudd" itself as the value.
    if (IntegerOf(Member(Member(asudd, "eth"), "prior")).value_or(0) > 0)
        return QStringLiteral("Ethernet");
    if (IntegerOf(Member(Member(asudd, "gprs"), "prior")).value_or(0) > 0)
        return QStringLiteral("GPRS");
    return QStringLiteral("не выбран");
}

// Each element of the list at path becomes one row of IP, port and request script, in array order;
// when there are no rows the table shows EmptyText. Column widths add up to 1.
TTable RegServers(const TJsonValue &root, const char *path)
{
    TTable table;
    table.Columns = QStringList{QStringLiteral("IP"), QStringLiteral("Порт"), QStringLiteral("URL запроса")};
    table.Widths = {0.24, 0.12, 0.64};
    table.EmptyText = QStringLiteral("Серверов регистрации нет");
    for (const TJsonValue &server : ElementsOf(ValueAt(root, QString::fromLatin1(path))))
        table.Rows.push_back({{ShowText(Member(&server, "ip")), ShowNumber(Member(&server, "port")),
                               ShowText(Member(&server, "script"))}});
    return table;
}

// Registration servers of the GPRS channel.
TTable GprsServers(const TJsonValue &root)
{
    return RegServers(root, "asudd.gprs.regs");
}

// Registration servers of the Ethernet channel.
TTable EthernetServers(const TJsonValue &root)
{
    return RegServers(root, "asudd.eth.regs");
}

// Each row gives a caption, the owner it belongs to and a path; "so[0]" refers to the first
// element of "so".
TTable Identifiers(const TJsonValue &root)
{
    static const std::vector<TIdentifierRow> rows = {
        {"Собственный ID", "ПЛМ", "asudd.id"},
        {"Собственный ID", "СО", "asudd.so[0].id"},
        {"Собственный ID", "КД", "asudd.det.id"},
        {"ID приложения", "СО", "asudd.utcs_id"},
        {"ID приложения", "КД", "asudd.det.app_id"},
    };
    return IdentifierTable(root, rows, THexStyle::TwoDigits);
}

// Numbered from 1 in array order, which is the same numbering a lane's "dir" uses in Blocks and in
// the detector picture.
TTable Directions(const TJsonValue &root)
{
    TTable table;
    table.Columns = QStringList{QStringLiteral("#"), QStringLiteral("Название")};
    table.Widths = {0.1, 0.9};
    table.EmptyText = QStringLiteral("Направлений нет");
    const std::vector<TJsonValue> &dirs = ElementsOf(ValueAt(root, QStringLiteral("asudd.det.dirs")));
    for (size_t i = 0; i < dirs.size(); ++i)
        table.Rows.push_back({{QString::number(i + 1), PlmNameText(TextOf(Member(&dirs[i], "name")))}});
    return table;
}

// Each BOD row is followed by its lanes at level 1. Each lane names its direction as "name [n]",
// or "[нет]" when its dir is outside 1 to the number of directions.
TTable Blocks(const TJsonValue &root)
{
    TTable table;
    table.Columns = QStringList{QStringLiteral("Идентификатор"), QStringLiteral("Название / Направление")};
    table.Widths = {0.25, 0.75};
    table.EmptyText = QStringLiteral("БОД нет");
    const std::vector<TJsonValue> &dirs = ElementsOf(ValueAt(root, QStringLiteral("asudd.det.dirs")));
    for (const TJsonValue &bod : ElementsOf(ValueAt(root, QStringLiteral("asudd.det.bods")))) {
        table.Rows.push_back({{ShowNumber(Member(&bod, "num")), PlmNameText(TextOf(Member(&bod, "name")))}});
        for (const TJsonValue &lane : ElementsOf(Member(&bod, "lanes"))) {
            const qint64 dir = IntegerOf(Member(&lane, "dir")).value_or(0);
            const bool bound = dir >= 1 && dir <= qint64(dirs.size());
            const QString direction =
                bound ? QStringLiteral("%1 [%2]").arg(TextOf(Member(&dirs[size_t(dir - 1)], "name"))).arg(dir)
                      : PlmNameText(QString());
            TTableRow row{{ShowNumber(Member(&lane, "num")), direction}};
            row.Level = 1;
            table.Rows.push_back(std::move(row));
        }
    }
    return table;
}

// Built once on first use and returned by reference. A group holds either rows of caption, path,
// formatter and optional unit, or an empty row list together with a table function.
const std::vector<TPageSpec> &Pages()
{
    static const std::vector<TPageSpec> pages = {
        {"Общие", {}, {
            {"Общее", {
                {"Название", "asudd.name", ShowText},
                {"SID", "asudd.sid", ShowText},
                {"OID", "asudd.oid", ShowText},
                {"Максимальное время связи", "asudd.tmax", ShowNumber, "c"},
                {"Интервал коррекции часов", "asudd.time_interval", ShowNumber, "мин"},
                {"Источник коррекции часов", "asudd.time_source", ShowTimeSource},
                {"Подключен датчик вскрытия", "asudd.door", ShowYesNo},
            }},
            {"Протоколы связи", {
                {"Использовать Ethernet", "asudd.eth.en", ShowYesNo},
                {"Использовать GPRS", "asudd.gprs.en", ShowYesNo},
                {"Приоритетный протокол", "asudd", ShowPriority},
            }},
            {"Активные модули", {
                {"Светофорный объект / КНО", "asudd.so[0].en", ShowYesNo},
                {"Контроллер датчиков", "asudd.det.en", ShowYesNo},
            }},
        }},
        {"Идентификаторы", {}, {
            {"", {}, Identifiers},
        }},
        {"GPRS", {"asudd.gprs.en"}, {
            {"Данные SIM-карты", {
                {"PIN-код", "asudd.gprs.pin", ShowText},
                {"Точка доступа", "asudd.gprs.apn", ShowText},
                {"Логин", "asudd.gprs.user", ShowText},
                {"Пароль", "asudd.gprs.psw", ShowText},
            }},
            {"Параметры сервера", {
                {"IP-адрес", "asudd.gprs.server.url", ShowServerAddress},
                {"Порт", "asudd.gprs.server.url", ShowServerPort},
                {"Фиксированный адрес", "asudd.gprs.server.fix", ShowYesNo},
            }},
            {"Серверы регистрации", {}, GprsServers},
        }},
        {"СО / КНО", {"asudd.so[0].en"}, {
            {"Светофорный объект", {
                {"Наименование", "asudd.so[0].name", ShowText},
                {"Время удержания ДУ", "asudd.so[0].du_time", ShowNumber, "c"},
                {"Передавать сообщения о смене фазы", "asudd.so[0].phase_change_messages", ShowYesNo},
            }},
        }},
        {"Контроллер датчиков", {"asudd.det.en"}, {
            {"Направления", {}, Directions},
            {"Блоки обработки детекторов (БОД)", {}, Blocks},
            {"Общие", {
                {"Наименование", "asudd.det.name", ShowText},
            }},
        }},
        {"Ethernet", {"asudd.eth.en"}, {
            {"Настройки устройства", {
                {"MAC-адрес", "asudd.eth.mac", ShowText},
                {"IP-адрес", "asudd.eth.ip", ShowText},
                {"IP-адрес шлюза", "asudd.eth.gate", ShowText},
                {"Маска подсети", "asudd.eth.mask", ShowText},
                {"DHCP", "asudd.eth.dhcp", ShowYesNo},
                {"Разрешить ping", "asudd.eth.ping", ShowYesNo},
            }},
            {"Параметры сервера", {
                {"IP-адрес", "asudd.eth.server.url", ShowServerAddress},
                {"Порт", "asudd.eth.server.url", ShowServerPort},
                {"Фиксированный адрес", "asudd.eth.server.fix", ShowYesNo},
            }},
            {"Серверы регистрации", {}, EthernetServers},
        }},
    };
    return pages;
}

} // namespace

// Placeholder for an empty name, shared by the tables here and by the detector picture's titles.
QString PlmNameText(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("[нет]") : name;
}

void AddPlmValues(const TJsonValue &root, TReportContent &out)
{
    AddPages(root, Pages(), out);
}

// The detector picture is added before the channels picture, so it comes first in the report.
void AddPlmPictures(const TJsonValue &root, TReportContent &out)
{
    AddDetectorPicture(root, out);
    AddChannelsPicture(root, out);
}

} // namespace vrs::report
