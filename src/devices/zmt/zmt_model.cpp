/*
 * Holds the ZMT controller's settings and its two identifiers, resets them to those of a new
 * document, and turns them into and out of a JSON object under the "whmeter" key. Reset builds the
 * identifier list that OwnId and AppId search by kind. LoadJSON reads every field into a copy and
 * assigns that copy back only when no read has thrown.
 */
#include "zmt_model.h"

#include "devices/json_read.h"

namespace vrs {

namespace {

const QString kRootKey = QStringLiteral("whmeter");

} // namespace

TZmtModel::TZmtModel()
{
    Reset();
}

QString TZmtModel::RootKey() const
{
    return kRootKey;
}

QString TZmtModel::IdentifierLabel()
{
    return QStringLiteral("ЗМТ");
}

QString TZmtModel::HexText(quint16 value)
{
    return QString::number(value, 16).toUpper();
}

void TZmtModel::Reset()
{
    FEnabled = true;
    FName.clear();
    FPassword.clear();
    FDefaultPassword = false;
    FIds.clear();
    // Reset makes exactly two entries, own ID first and application ID second, both with the value
    // 1. The window's SetIdentifierValue relies on these positions.
    FIds.push_back(TZmtIdentifier{1, 0, zikOwnId, IdentifierLabel()});
    FIds.push_back(TZmtIdentifier{1, 0, zikAppId, IdentifierLabel()});
}

void TZmtModel::SetIdentifierValue(size_t index, quint16 value)
{
    // An index past the list is ignored without a word.
    if (index < FIds.size())
        FIds[index].value = value;
}

quint16 TZmtModel::Identifier(TZmtIdKind kind) const
{
    for (const TZmtIdentifier &id : FIds)
        if (id.kind == kind)
            return id.value;
    return 1;
}

void TZmtModel::SetIdentifier(TZmtIdKind kind, quint16 value)
{
    // Only the first identifier of that kind changes; when there is none, nothing changes.
    for (TZmtIdentifier &id : FIds) {
        if (id.kind == kind) {
            id.value = value;
            return;
        }
    }
}

TJsonValue TZmtModel::BuildJSON() const
{
    TJsonValue conf = TJsonValue::object();
    conf.add(QStringLiteral("en"), FEnabled);
    conf.add(QStringLiteral("name"), FName);
    conf.add(QStringLiteral("id"), unsigned(OwnId()));
    conf.add(QStringLiteral("app_id"), unsigned(AppId()));
    conf.add(QStringLiteral("psw"), FPassword);
    conf.add(QStringLiteral("psw_def"), FDefaultPassword);
    TJsonValue root = TJsonValue::object();
    root.add(kRootKey, std::move(conf));
    return root;
}

bool TZmtModel::LoadJSON(const TJsonValue &root, QString *message)
{
    // A root without the "whmeter" key is refused before any field is read.
    if (!root.find(kRootKey)) {
        if (message)
            *message = QStringLiteral("Некорректная конфигурация");
        return false;
    }
    // Filled in a copy, so that a value that cannot be taken leaves the
    // document as the user had it.
    TZmtModel next(*this);
    try {
        const TJsonValue *conf = ReadObject(root, kRootKey);
        // A flag or text that ReadBool or ReadText gives no value for becomes false or empty, not
        // its previous setting. An absent identifier, below, keeps the copied value instead.
        next.FEnabled = ReadBool(*conf, QStringLiteral("en")).value_or(false);
        next.FName = ReadText(*conf, QStringLiteral("name")).value_or(QString());
        // Identifiers keep their lowest 16 bits, as the device stores them.
        if (auto id = ReadInteger(*conf, QStringLiteral("id")))
            next.SetOwnId(quint16(*id));
        // As with the own ID, the cast keeps the low 16 bits: 70000 becomes 4464.
        if (auto id = ReadInteger(*conf, QStringLiteral("app_id")))
            next.SetAppId(quint16(*id));
        next.FPassword = ReadText(*conf, QStringLiteral("psw")).value_or(QString());
        next.FDefaultPassword = ReadBool(*conf, QStringLiteral("psw_def")).value_or(false);
    } catch (const ELoadError &failure) {
        if (message)
            *message = failure.Message();
        return false;
    }
    *this = std::move(next);
    return true;
}

} // namespace vrs
