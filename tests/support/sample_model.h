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

    vrs::DeviceType deviceType() const override { return vrs::dtZMT; }
    QString rootKey() const override { return QStringLiteral("sample"); }

    vrs::JsonValue BuildJSON() const override
    {
        vrs::JsonValue body = vrs::JsonValue::object();
        body.add(QStringLiteral("text"), Text);
        body.add(QStringLiteral("number"), Number);
        vrs::JsonValue root = vrs::JsonValue::object();
        root.add(rootKey(), body);
        return root;
    }

    bool LoadJSON(const vrs::JsonValue &root, QString *message) override
    {
        const vrs::JsonValue *body = root.find(rootKey());
        if (!body || !body->isObject()) {
            if (message)
                *message = QStringLiteral("нет sample");
            return false;
        }
        if (const vrs::JsonValue *text = body->find(QStringLiteral("text")))
            Text = text->string();
        if (const vrs::JsonValue *number = body->find(QStringLiteral("number")))
            Number = int(number->number());
        return true;
    }
};

inline vrs::ModelFactory SampleFactory()
{
    return [] { return std::make_unique<TSampleModel>(); };
}

// {"sample": {"text": text}}, with "number" when it is given.
inline vrs::JsonValue SampleRoot(const QString &text, int number = -1)
{
    vrs::JsonValue body = vrs::JsonValue::object();
    body.add(QStringLiteral("text"), text);
    if (number >= 0)
        body.add(QStringLiteral("number"), number);
    vrs::JsonValue root = vrs::JsonValue::object();
    root.add(QStringLiteral("sample"), body);
    return root;
}
