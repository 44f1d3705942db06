/*
 * Checks a PLM-3 "asudd" object and appends findings to `out`. CheckPlm runs the page checks in
 * the window's page order. CheckPlmGeneral reads the GPRS and Ethernet channels into TChannelState
 * values and reports when no channel is used or when the priority protocol does not fit the
 * channels in use. CheckPlmIdentifiers first decides which modules are in use, then passes one
 * TIdentifierPlace per identifier to CheckIdentifier; a null Object in that place makes
 * CheckIdentifier skip the identifier.
 */
#include "check/plm/plm_rules.h"

namespace vrs::check {

namespace {

const QString kBase = QStringLiteral("asudd");

const TRule kNoChannel{"plm.channel.none", TFindingLevel::Error};
const TRule kPriorityUnused{"plm.prior.unused", TFindingLevel::Warning};
const TRule kPriorityNone{"plm.prior.none", TFindingLevel::Warning};
const TRule kIdentifierZero{"plm.id.zero", TFindingLevel::Error};

const QString kGeneralPage = QStringLiteral("Общие");

// A channel's on switch and priority mark. Key is the member name in "asudd", and CheckPlmGeneral
// also uses it to tell the two channels apart.
struct TChannelState {
    const char *Key;
    QString Name;
    bool Used;
    bool Priority;
};

// A missing or non-object channel counts as unused and not priority. Any "prior" above 0 counts as
// priority, and a missing "prior" reads as 0.
TChannelState ChannelState(const TJsonValue &asudd, const char *key, const QString &name)
{
    const TJsonValue *channel = ObjectMember(asudd, key);
    if (!channel)
        return {key, name, false, false};
    return {key, name, Flag(*channel, "en"), Integer(*channel, "prior").value_or(0) > 0};
}

// One identifier of the tree "Идентификаторы", by where the document keeps it.
struct TIdentifierPlace {
    // Null when the identifier's module is not in use, so it is not checked.
    const TJsonValue *Object;
    QString ObjectPath;
    const char *Key;
    // The tree's group and row, and the identifier as a message names it.
    QString Row;
    QString Name;
};

void CheckIdentifier(const TIdentifierPlace &id, TFindings &out)
{
    if (!id.Object)
        return;
    // An absent or non-numeric value is never reported. For example, 65536 has zero low bits and
    // is reported like 0.
    const std::optional<qint64> value = Integer(*id.Object, id.Key);
    // The device keeps the low 16 bits.
    if (value && (*value & 0xFFFF) == 0)
        Report(out, kIdentifierZero, PathOf(id.ObjectPath, id.Key), {QStringLiteral("Идентификаторы"), id.Row},
               QStringLiteral("%1 равен 0: устройство с таким идентификатором не будет опознано").arg(id.Name));
}

} // namespace

// Each check appends on its own, so every page's findings are collected in one pass.
void CheckPlm(const TJsonValue &asudd, TFindings &out)
{
    CheckPlmGeneral(asudd, out);
    CheckPlmIdentifiers(asudd, out);
    CheckPlmGprs(asudd, out);
    CheckPlmDetector(asudd, out);
    CheckPlmEthernet(asudd, out);
}

void CheckPlmGeneral(const TJsonValue &asudd, TFindings &out)
{
    const TChannelState gprs = ChannelState(asudd, "gprs", QStringLiteral("GPRS"));
    const TChannelState eth = ChannelState(asudd, "eth", QStringLiteral("Ethernet"));
    // The priority checks are skipped when neither channel is used, so only this one error is
    // reported.
    if (!gprs.Used && !eth.Used) {
        // The finding points at Ethernet's switch, although either switch would cure it.
        Report(out, kNoChannel, PathOf(PathOf(kBase, "eth"), "en"), {kGeneralPage, QStringLiteral("Протоколы связи")},
               QStringLiteral("Не используется ни GPRS, ни Ethernet: устройство не сможет связаться с сервером"));
        return;
    }
    const TPlace priority{kGeneralPage, QStringLiteral("Приоритетный протокол")};
    for (const TChannelState &channel : {gprs, eth}) {
        // `channel` is a copy, but its Key pointer is copied from gprs or eth, so comparing
        // pointers finds the other channel.
        const TChannelState &other = channel.Key == gprs.Key ? eth : gprs;
        // For example, GPRS marked priority with GPRS off and Ethernet on is reported with "связь
        // пойдёт только по Ethernet".
        if (channel.Priority && !channel.Used)
            Report(out, kPriorityUnused, PathOf(PathOf(kBase, channel.Key), "prior"), priority,
                   QStringLiteral("Приоритетный протокол — %1, но %1 не используется: связь пойдёт только по %2")
                       .arg(channel.Name, other.Name));
    }
    // When both channels are marked priority, nothing is reported here.
    if (gprs.Used && eth.Used && !gprs.Priority && !eth.Priority)
        Report(out, kPriorityNone, PathOf(PathOf(kBase, "eth"), "prior"), priority,
               QStringLiteral("Используются и GPRS, и Ethernet, но приоритетный протокол не выбран"));
}

void CheckPlmIdentifiers(const TJsonValue &asudd, TFindings &out)
{
    // Every element of "so" is read in turn: the last one says whether the
    // module is on, the last one with an identifier gives it.
    bool soActive = false;
    const TJsonValue *so = nullptr;
    QString soPath;
    const std::vector<TJsonValue> &elements = ListMember(asudd, "so");
    for (size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i].isObject())
            continue;
        // Each object element overwrites soActive, so only the last object's "en" counts. `so` may
        // still point at an earlier element when the last one has no "id".
        soActive = Flag(elements[i], "en");
        if (Member(elements[i], "id")) {
            so = &elements[i];
            soPath = PathOf(PathOf(kBase, "so"), i);
        }
    }
    if (!soActive)
        so = nullptr;
    const TJsonValue *det = ObjectMember(asudd, "det");
    // A missing detector controller is already null. One with "en" off is dropped here, so both of
    // its identifiers are skipped.
    if (det && !Flag(*det, "en"))
        det = nullptr;
    const QString detPath = PathOf(kBase, "det");

    // In the order of the tree; the identifiers of a module not in use are
    // not the device's business.
    const QString own = QStringLiteral("Собственный ID → ");
    const QString application = QStringLiteral("ID приложения → ");
    CheckIdentifier({&asudd, kBase, "id", own + QStringLiteral("ПЛМ"), QStringLiteral("Собственный ID ПЛМ")}, out);
    CheckIdentifier({so, soPath, "id", own + QStringLiteral("СО"), QStringLiteral("Собственный ID СО")}, out);
    CheckIdentifier({det, detPath, "id", own + QStringLiteral("КД"), QStringLiteral("Собственный ID КД")}, out);
    // "utcs_id" sits on "asudd" itself, but it belongs to the СО and is checked only when that
    // module is on.
    CheckIdentifier({soActive ? &asudd : nullptr, kBase, "utcs_id", application + QStringLiteral("СО"),
                     QStringLiteral("ID приложения СО")},
                    out);
    CheckIdentifier({det, detPath, "app_id", application + QStringLiteral("КД"), QStringLiteral("ID приложения КД")},
                    out);
}

} // namespace vrs::check
