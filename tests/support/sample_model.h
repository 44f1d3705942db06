#pragma once

#include "config/json_value.h"
#include "devices/device_model.h"

#include <QString>

// A document model for the tests of the document machinery: a text and a
// number its file keeps, and a value it does not (like a BOD's distance).
// Keys the file leaves out keep their value on loading, as in the real
// models.
class TSampleModel : public vrs::TValueModel<TSampleModel> {
public:
    QString Text = QStringLiteral("new");
    int Number = 1;
    int NotKept = 0;

    vrs::TDeviceType DeviceType() const override { return vrs::dtZMT; }
    QString RootKey() const override { return QStringLiteral("sample"); }

    vrs::TJsonValue BuildJSON() const override
    {
        vrs::TJsonValue body = vrs::TJsonValue::object();
        body.add(QStringLiteral("text"), Text);
        body.add(QStringLiteral("number"), Number);
        vrs::TJsonValue root = vrs::TJsonValue::object();
        root.add(RootKey(), body);
        return root;
    }

    bool LoadJSON(const vrs::TJsonValue &root, QString *message) override
    {
        const vrs::TJsonValue *body = root.find(RootKey());
        if (!body || !body->isObject()) {
            if (message)
                *message = QStringLiteral("нет sample");
            return false;
        }
        if (const vrs::TJsonValue *text = body->find(QStringLiteral("text")))
            Text = text->string();
        if (const vrs::TJsonValue *number = body->find(QStringLiteral("number")))
            Number = int(number->number());
        return true;
    }
};

inline vrs::ModelFactory SampleFactory()
{
    return [] { return std::make_unique<TSampleModel>(); };
}

// {"sample": {"text": text}}, with "number" when it is given.
inline vrs::TJsonValue SampleRoot(const QString &text, int number = -1)
{
    vrs::TJsonValue body = vrs::TJsonValue::object();
    body.add(QStringLiteral("text"), text);
    if (number >= 0)
        body.add(QStringLiteral("number"), number);
    vrs::TJsonValue root = vrs::TJsonValue::object();
    root.add(QStringLiteral("sample"), body);
    return root;
}
