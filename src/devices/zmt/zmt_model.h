#pragma once

#include "devices/device_model.h"

#include <QString>
#include <vector>

namespace vrs {

// The two identifiers a ZMT controller carries.
enum TZmtIdKind : quint8 { zikOwnId = 0, zikAppId = 1 };

// One identifier as the window's tree shows it: the value and the label of
// the device it belongs to.
struct TZmtIdentifier {
    quint16 value = 1;
    quint8 reserved = 0;
    quint8 kind = zikOwnId;
    QString name;
};

// The configuration of an electricity-meter controller ("whmeter").
class TZmtModel : public TValueModel<TZmtModel> {
public:
    TZmtModel();

    TDeviceType DeviceType() const override { return dtZMT; }
    QString RootKey() const override;
    TJsonValue BuildJSON() const override;
    bool LoadJSON(const TJsonValue &root, QString *message) override;

    // The settings of a new document.
    void Reset();

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool on) { FEnabled = on; }
    const QString &Name() const { return FName; }
    void SetName(const QString &name) { FName = name; }
    const QString &Password() const { return FPassword; }
    void SetPassword(const QString &password) { FPassword = password; }
    bool DefaultPassword() const { return FDefaultPassword; }
    void SetDefaultPassword(bool on) { FDefaultPassword = on; }

    // The identifiers in tree order, own ID first; the window edits them by
    // their position.
    const std::vector<TZmtIdentifier> &Identifiers() const { return FIds; }
    void SetIdentifierValue(size_t index, quint16 value);

    // The value of the first identifier of that kind; 1 when there is none.
    quint16 Identifier(TZmtIdKind kind) const;
    void SetIdentifier(TZmtIdKind kind, quint16 value);
    quint16 OwnId() const { return Identifier(zikOwnId); }
    void SetOwnId(quint16 value) { SetIdentifier(zikOwnId, value); }
    quint16 AppId() const { return Identifier(zikAppId); }
    void SetAppId(quint16 value) { SetIdentifier(zikAppId, value); }

    // The device label of both identifiers.
    static QString IdentifierLabel();
    // An identifier as the "Hex" column shows it: upper case, no leading zeros.
    static QString HexText(quint16 value);

private:
    bool FEnabled = true;
    QString FName;
    QString FPassword;
    bool FDefaultPassword = false;
    std::vector<TZmtIdentifier> FIds;
};

} // namespace vrs
