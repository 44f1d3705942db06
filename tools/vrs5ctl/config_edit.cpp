#include "config_edit.h"

#include "command.h"

#include "config/config_file.h"
#include "config/json.h"
#include "config/json_diff.h"
#include "devices/device_factory.h"
#include "devices/device_types.h"

#include <algorithm>
#include <map>

namespace vrs::ctl {

namespace {

QString kindName(const JsonValue &v)
{
    switch (v.type()) {
    case JsonValue::Type::Null: return QStringLiteral("null");
    case JsonValue::Type::Bool: return QStringLiteral("логическое значение (true или false)");
    case JsonValue::Type::Number: return QStringLiteral("число");
    case JsonValue::Type::String: return QStringLiteral("строка");
    case JsonValue::Type::Array: return QStringLiteral("список");
    case JsonValue::Type::Object: return QStringLiteral("объект");
    }
    return QString();
}

// The type whose documents a path's first member names; dtNone when none.
DeviceType typeOfRootKey(const QString &key)
{
    const TDeviceDescriptor *type = FindDeviceTypeByKey(key);
    return type && type->HasDocuments() ? type->Code : dtNone;
}


// What a document of the type holds for this file: the file as its model
// reads it, with every value the type has; a default document when the
// model refuses the file as it stands.
JsonValue shapeOf(DeviceType type, const JsonValue &root)
{
    std::unique_ptr<DeviceModel> model = CreateDeviceModel(type, siteDefaults());
    QString ignored;
    if (model->LoadJSON(root, &ignored))
        return model->BuildJSON();
    return CreateDeviceModel(type, siteDefaults())->BuildJSON();
}

// Where an assignment may go: a value the type has, of the kind given.
bool checkAgainstShape(const Assignment &a, const JsonValue &shape, DeviceType type, QString *error)
{
    const JsonValue *expected = FindJsonPath(shape, a.steps);
    if (!expected) {
        *error = QStringLiteral("%1: такого значения в настройках %2 нет").arg(a.path, deviceTypeTitle(type));
        return false;
    }
    if (expected->isNull() || expected->type() == a.value.type())
        return true;
    *error = QStringLiteral("%1: ожидается %2, задано %3 %4")
                 .arg(a.path, kindName(*expected), kindName(a.value), QString::fromUtf8(PrintCompact(a.value)));
    if (expected->isString())
        *error += QStringLiteral(" (строку, похожую на число, пишут в кавычках: '%1=\"%2\"')")
                      .arg(a.path, QString::fromUtf8(PrintCompact(a.value)));
    return false;
}

// Puts the value into the file's tree, making the members the file lacks
// with the kind the shape has there.
bool place(JsonValue *root, const Assignment &a, const JsonValue &shape, QString *error)
{
    JsonValue *at = root;
    const JsonValue *model = &shape;
    for (const JsonPathStep &step : a.steps) {
        if (step.isIndex()) {
            model = &model->items()[size_t(step.index)];
            if (!at->isArray() || size_t(step.index) >= at->size()) {
                *error = QStringLiteral("%1: в файле нет элемента [%2] этого списка").arg(a.path).arg(step.index);
                return false;
            }
            at = &at->items()[size_t(step.index)];
            continue;
        }
        model = model->find(step.key);
        if (!at->isObject()) {
            *error = QStringLiteral("%1: в файле на этом пути не объект").arg(a.path);
            return false;
        }
        JsonValue *next = at->find(step.key);
        at = next ? next : &at->add(step.key, model->isArray() ? JsonValue::array() : JsonValue::object());
    }
    *at = a.value;
    return true;
}

// Whether the document holds every value of `given`.  Members the document
// adds are its defaults and do not count.  A list element may stand at
// another place of the document's list: documents keep some lists in an
// order of their own (NTRV ports, PLM numbers).
bool holds(const JsonValue &given, const JsonValue &doc)
{
    if (given.isObject()) {
        if (!doc.isObject())
            return false;
        for (size_t i = 0; i < given.size(); ++i) {
            const JsonValue *member = doc.find(given.keys()[i]);
            if (!member || !holds(given.items()[i], *member))
                return false;
        }
        return true;
    }
    if (given.isArray()) {
        if (!doc.isArray())
            return false;
        for (size_t i = 0; i < given.size(); ++i) {
            const JsonValue &element = given.items()[i];
            const bool inPlace = i < doc.size() && holds(element, doc.items()[i]);
            if (!inPlace && std::none_of(doc.items().begin(), doc.items().end(),
                                         [&](const JsonValue &d) { return holds(element, d); }))
                return false;
        }
        return true;
    }
    return given == doc;
}

bool refuse(const QString &where, DeviceType type, const std::optional<JsonValue> &from,
            const std::optional<JsonValue> &to, QString *error)
{
    *error = QStringLiteral("%1: документ %2 прочитает %3 как %4")
                 .arg(where, deviceTypeTitle(type), DiffValueText(from), DiffValueText(to));
    return false;
}

std::optional<JsonValue> valueAt(const JsonValue &root, const std::vector<JsonPathStep> &path)
{
    const JsonValue *v = FindJsonPath(root, path);
    return v ? std::optional<JsonValue>(*v) : std::nullopt;
}

// Whether the document reads the value set as the file holds it.  Through a
// list, the whole element the path goes through must be in the document's
// list, wherever it stands there: so it is that element which holds the value.
bool valueKept(const Assignment &a, DeviceType type, const JsonValue &root, const JsonValue &rebuilt, QString *error)
{
    const auto firstIndex = std::find_if(a.steps.begin(), a.steps.end(),
                                         [](const JsonPathStep &s) { return s.isIndex(); });
    if (firstIndex == a.steps.end()) {
        const JsonValue &given = *FindJsonPath(root, a.steps);
        const JsonValue *read = FindJsonPath(rebuilt, a.steps);
        if (read && holds(given, *read))
            return true;
        if (read)
            for (const JsonDifference &d : DiffJson(given, *read))
                if (d.left)
                    return refuse(JoinJsonPath(a.path, d.path), type, d.left, d.right, error);
        return refuse(a.path, type, given, valueAt(rebuilt, a.steps), error);
    }
    const std::vector<JsonPathStep> element(a.steps.begin(), firstIndex + 1);
    const JsonValue *list = FindJsonPath(rebuilt, std::vector<JsonPathStep>(a.steps.begin(), firstIndex));
    JsonValue wanted = JsonValue::array();
    wanted.append(*FindJsonPath(root, element));
    if (list && holds(wanted, *list))
        return true;
    return refuse(JsonPathText(element), type, wanted.items().front(), valueAt(rebuilt, element), error);
}

// Loads the edited tree as each type it holds settings of; the first
// assignment after which a document refuses it is the one named.
bool opensAsDocuments(const JsonValue &original, const std::vector<Assignment> &assignments,
                      const std::map<DeviceType, JsonValue> &shapes, const JsonValue &root, QString *error)
{
    for (const auto &[type, shape] : shapes) {
        JsonValue rebuilt;
        QString message;
        if (!loadDocument(type, root, &rebuilt, &message)) {
            JsonValue partial = original;
            QString culprit = assignments.back().path;
            for (const Assignment &a : assignments) {
                // A document reads only its own member of the root.
                if (typeOfRootKey(a.steps.front().key) != type)
                    continue;
                QString ignored;
                place(&partial, a, shape, &ignored);
                JsonValue unused;
                if (!loadDocument(type, partial, &unused, &ignored)) {
                    culprit = a.path;
                    break;
                }
            }
            *error = QStringLiteral("%1: настройки %2 с этим значением не открываются: %3")
                         .arg(culprit, deviceTypeTitle(type), message);
            return false;
        }
        for (const Assignment &a : assignments)
            if (typeOfRootKey(a.steps.front().key) == type && !valueKept(a, type, root, rebuilt, error))
                return false;
    }
    return true;
}

} // namespace

bool parseAssignment(const QString &text, Assignment *out)
{
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted && c == u'\\') {
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u'=' && !quoted) {
            out->path = text.left(i);
            out->steps = ParseJsonPath(out->path).value_or(std::vector<JsonPathStep>());
            const QString value = text.mid(i + 1);
            const std::optional<JsonValue> json = ParseWhole(value.toUtf8());
            out->value = json ? *json : JsonValue(value);
            return true;
        }
    }
    return false;
}

bool applyAssignments(JsonValue *root, const std::vector<Assignment> &assignments, QString *error)
{
    std::map<DeviceType, JsonValue> shapes;
    JsonValue edited = *root;
    for (const Assignment &a : assignments) {
        if (a.steps.empty()) {
            *error = QStringLiteral("%1: это не путь к значению (пути как у diff: asudd.eth.ip, "
                                    "ntrv.table[2].d_out)")
                         .arg(a.path);
            return false;
        }
        const DeviceType type = a.steps.front().isIndex() ? dtNone : typeOfRootKey(a.steps.front().key);
        if (type == dtNone) {
            *error = QStringLiteral("%1: такого значения нет: путь начинается с %2").arg(a.path, ListDocumentTypes([](const TDeviceDescriptor &t) { return t.RootKey; }));
            return false;
        }
        if (!root->find(RootKeyOf(type))) {
            *error = QStringLiteral("%1: в файле нет настроек %2").arg(a.path, deviceTypeTitle(type));
            return false;
        }
        if (!shapes.count(type))
            shapes[type] = shapeOf(type, *root);
        if (!checkAgainstShape(a, shapes[type], type, error) || !place(&edited, a, shapes[type], error))
            return false;
    }
    if (!opensAsDocuments(*root, assignments, shapes, edited, error))
        return false;
    *root = std::move(edited);
    return true;
}

} // namespace vrs::ctl
