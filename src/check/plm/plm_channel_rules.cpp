// A used channel of a PLM-3: its own settings, the server it reports to and
// the registration servers it asks for that server's address.
#include "check/ethernet_rules.h"
#include "check/plm/plm_rules.h"

#include <QRegularExpression>

namespace vrs::check {

namespace {

const TRule kApnEmpty{"plm.gprs.apn-empty", TFindingLevel::Error};
const TRule kPinFormat{"plm.gprs.pin-format", TFindingLevel::Error};
const TRule kFixedAddress{"plm.server.fixed-address", TFindingLevel::Error};
const TRule kFixedPort{"plm.server.fixed-port", TFindingLevel::Error};
const TRule kNoRegServers{"plm.server.no-regs", TFindingLevel::Error};
const TRule kRegAddressZero{"plm.reg.address-zero", TFindingLevel::Error};
const TRule kRegPortZero{"plm.reg.port-zero", TFindingLevel::Error};

// A used channel with its path and display name; Object is a reference into the document, so a
// TChannel must not outlive the document it was built from.
struct TChannel {
    const TJsonValue &Object;
    QString Path;   // "asudd.gprs"
    QString Name;   // "GPRS", also its page
};

// The channel's object when the channel is used.
const TJsonValue *UsedChannel(const TJsonValue &asudd, const char *key)
{
    const TJsonValue *channel = ObjectMember(asudd, key);
    // A channel whose "en" flag is off, or that is missing, gets no findings at all.
    return channel && Flag(*channel, "en") ? channel : nullptr;
}

// "address:port", split at the first colon; without one the whole text is
// the port, as the device reads it.
void CheckServer(const TChannel &c, const TJsonValue &server, TFindings &out)
{
    const QString url = Text(server, "url");
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    const QString address = colon < 0 ? QString() : url.left(colon).trimmed();
    // The port text is not trimmed, so a space after the colon makes it fail the digit pattern.
    const QString portText = colon < 0 ? url : url.mid(colon + 1);
    const QString path = PathOf(PathOf(c.Path, "server"), "url");
    if (address.isEmpty())
        Report(out, kFixedAddress, path, {c.Name, QStringLiteral("Параметры сервера → IP-адрес")},
               QStringLiteral("%1: адрес сервера фиксированный, но не задан").arg(c.Name));
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    // Up to five digits keeps toUInt in range; 99999 passes the pattern, is caught by the 65535
    // bound and is reported as out of range rather than as not a number.
    const bool number = digits.match(portText).hasMatch();
    const uint port = number ? portText.toUInt() : 0;
    if (port == 0 || port > 65535)
        Report(out, kFixedPort, path, {c.Name, QStringLiteral("Параметры сервера → Порт")},
               number ? QStringLiteral("%1: порт фиксированного сервера %2 вне диапазона 1…65535")
                            .arg(c.Name, portText)
                      : QStringLiteral("%1: порт фиксированного сервера %2 не является числом 1…65535")
                            .arg(c.Name, Quoted(portText)));
}

void CheckRegServers(const TChannel &c, TFindings &out)
{
    // A document without the list leaves the device's own list as it is.
    const TJsonValue *list = Member(c.Object, "regs");
    // A "regs" member that is not an array is treated the same as a missing list.
    if (!list || !list->isArray())
        return;
    const std::vector<TJsonValue> &regs = list->items();
    const QString listPath = PathOf(c.Path, "regs");
    // An empty array, unlike a missing one, is an error: the channel then has no registration
    // server to learn the address from.
    if (regs.empty()) {
        Report(out, kNoRegServers, listPath, {c.Name, QStringLiteral("Серверы регистрации")},
               QStringLiteral("%1: адрес сервера не фиксированный, а серверов регистрации, у которых его "
                              "узнать, нет")
                   .arg(c.Name));
        return;
    }
    for (size_t i = 0; i < regs.size(); ++i) {
        const TJsonValue &reg = regs[i];
        // Rows are numbered from 1 for the window, while paths keep the 0-based index: row 1 is
        // regs[0].
        const QString row = QStringLiteral("Серверы регистрации → строка %1").arg(i + 1);
        // An address that is no address is read by the device as 0.0.0.0.
        const std::optional<quint32> address = ParseIPv4Text(Text(reg, "ip"));
        if (!address || *address == 0)
            Report(out, kRegAddressZero, PathOf(PathOf(listPath, i), "ip"), {c.Name, row + QStringLiteral(", IP")},
                   QStringLiteral("%1: у сервера регистрации %2 адрес 0.0.0.0").arg(c.Name).arg(i + 1));
        const std::optional<qint64> port = Integer(reg, "port");
        if (port && (*port & 0xFFFF) == 0)
            Report(out, kRegPortZero, PathOf(PathOf(listPath, i), "port"), {c.Name, row + QStringLiteral(", Порт")},
                   QStringLiteral("%1: у сервера регистрации %2 (%3) порт 0")
                       .arg(c.Name)
                       .arg(i + 1)
                       .arg(address ? IPv4Text(*address) : QStringLiteral("0.0.0.0")));
    }
}

// The server and, when its address is not fixed, the registration servers.
void CheckReachingServer(const TChannel &c, TFindings &out)
{
    const TJsonValue *server = ObjectMember(c.Object, "server");
    // A missing server object and a cleared "fix" flag both lead to the registration-server check.
    if (server && Flag(*server, "fix"))
        CheckServer(c, *server, out);
    else
        CheckRegServers(c, out);
}

} // namespace

void CheckPlmGprs(const TJsonValue &asudd, TFindings &out)
{
    const TJsonValue *gprs = UsedChannel(asudd, "gprs");
    if (!gprs)
        return;
    const TChannel c{*gprs, PathOf(QStringLiteral("asudd"), "gprs"), QStringLiteral("GPRS")};
    const QString pin = Text(*gprs, "pin");
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // An empty PIN is allowed; anything else must be exactly four ASCII digits.
    if (!pin.isEmpty() && !fourDigits.match(pin).hasMatch())
        Report(out, kPinFormat, PathOf(c.Path, "pin"), {c.Name, QStringLiteral("PIN-код")},
               QStringLiteral("PIN-код %1 должен быть пустым или состоять из четырёх цифр").arg(Quoted(pin)));
    // An APN that is empty or only spaces is reported.
    if (Text(*gprs, "apn").trimmed().isEmpty())
        Report(out, kApnEmpty, PathOf(c.Path, "apn"), {c.Name, QStringLiteral("Точка доступа")},
               QStringLiteral("GPRS: точка доступа не задана"));
    CheckReachingServer(c, out);
}

void CheckPlmEthernet(const TJsonValue &asudd, TFindings &out)
{
    const TJsonValue *eth = UsedChannel(asudd, "eth");
    if (!eth)
        return;
    const TChannel c{*eth, PathOf(QStringLiteral("asudd"), "eth"), QStringLiteral("Ethernet")};
    const TEthernetPlaces places{"plm",
                                 c.Path,
                                 c.Name,
                                 QStringLiteral("MAC-адрес"),
                                 QStringLiteral("IP-адрес"),
                                 QStringLiteral("IP-адрес шлюза"),
                                 QStringLiteral("Маска подсети")};
    // Ethernet findings come in this order: the MAC first, then the static addresses, then the
    // server or registration servers.
    CheckMacAddress(*eth, places, out);
    CheckStaticAddress(*eth, places, out);
    CheckReachingServer(c, out);
}

} // namespace vrs::check
