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

QString KindName(const TJsonValue &v)
{
    switch (v.type()) {
    case TJsonValue::Type::Null: return QStringLiteral("null");
    case TJsonValue::Type::Bool: return QStringLiteral("логическое значение (true или false)");
    case TJsonValue::Type::Number: return QStringLiteral("число");
    case TJsonValue::Type::String: return QStringLiteral("строка");
    case TJsonValue::Type::Array: return QStringLiteral("список");
    case TJsonValue::Type::Object: return QStringLiteral("объект");
    }
    return QString();
}

// The type whose documents a path's first member names; dtNone when none.
TDeviceType TypeOfRootKey(const QString &key)
{
    const TDeviceDescriptor *type = FindDeviceTypeByKey(key);
    return type && type->HasDocuments() ? type->Code : dtNone;
}


// What a document of the type holds for this file: the file as its model
// reads it, with every value the type has; a default document when the
// model refuses the file as it stands.
TJsonValue ShapeOf(TDeviceType type, const TJsonValue &root)
{
    std::unique_ptr<TDeviceModel> model = CreateDeviceModel(type, SiteDefaults());
    QString ignored;
    if (model->LoadJSON(root, &ignored))
        return model->BuildJSON();
    return CreateDeviceModel(type, SiteDefaults())->BuildJSON();
}

// Where an assignment may go: a value the type has, of the kind given.
bool CheckAgainstShape(const TAssignment &a, const TJsonValue &shape, TDeviceType type, QString *error)
{
    const TJsonValue *expected = FindJsonPath(shape, a.steps);
    if (!expected) {
        *error = QStringLiteral("%1: такого значения в настройках %2 нет").arg(a.path, DeviceTypeTitle(type));
        return false;
    }
    if (expected->isNull() || expected->type() == a.value.type())
        return true;
    *error = QStringLiteral("%1: ожидается %2, задано %3 %4")
                 .arg(a.path, KindName(*expected), KindName(a.value), QString::fromUtf8(PrintCompact(a.value)));
    if (expected->isString())
        *error += QStringLiteral(" (строку, похожую на число, пишут в кавычках: '%1=\"%2\"')")
                      .arg(a.path, QString::fromUtf8(PrintCompact(a.value)));
    return false;
}

// Puts the value into the file's tree, making the members the file lacks
// with the kind the shape has there.
bool Place(TJsonValue *root, const TAssignment &a, const TJsonValue &shape, QString *error)
{
    TJsonValue *at = root;
    const TJsonValue *model = &shape;
    for (const TJsonPathStep &step : a.steps) {
        if (step.IsIndex()) {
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
        TJsonValue *next = at->find(step.key);
        at = next ? next : &at->add(step.key, model->isArray() ? TJsonValue::array() : TJsonValue::object());
    }
    *at = a.value;
    return true;
}

// Whether the document holds every value of `given`.  Members the document
// adds are its defaults and do not count.  A list element may stand at
// another place of the document's list: documents keep some lists in an
// order of their own (NTRV ports, PLM numbers).
bool Holds(const TJsonValue &given, const TJsonValue &doc)
{
    if (given.isObject()) {
        if (!doc.isObject())
            return false;
        for (size_t i = 0; i < given.size(); ++i) {
            const TJsonValue *member = doc.find(given.keys()[i]);
            if (!member || !Holds(given.items()[i], *member))
                return false;
        }
        return true;
    }
    if (given.isArray()) {
        if (!doc.isArray())
            return false;
        for (size_t i = 0; i < given.size(); ++i) {
            const TJsonValue &element = given.items()[i];
            const bool inPlace = i < doc.size() && Holds(element, doc.items()[i]);
            if (!inPlace && std::none_of(doc.items().begin(), doc.items().end(),
                                         [&](const TJsonValue &d) { return Holds(element, d); }))
                return false;
        }
        return true;
    }
    return given == doc;
}

bool Refuse(const QString &where, TDeviceType type, const std::optional<TJsonValue> &from,
            const std::optional<TJsonValue> &to, QString *error)
{
    *error = QStringLiteral("%1: документ %2 прочитает %3 как %4")
                 .arg(where, DeviceTypeTitle(type), DiffValueText(from), DiffValueText(to));
    return false;
}

std::optional<TJsonValue> ValueAt(const TJsonValue &root, const std::vector<TJsonPathStep> &path)
{
    const TJsonValue *v = FindJsonPath(root, path);
    return v ? std::optional<TJsonValue>(*v) : std::nullopt;
}

// Whether the document reads the value set as the file holds it.  Through a
// list, the whole element the path goes through must be in the document's
// list, wherever it stands there: so it is that element which holds the value.
bool ValueKept(const TAssignment &a, TDeviceType type, const TJsonValue &root, const TJsonValue &rebuilt, QString *error)
{
    const auto firstIndex = std::find_if(a.steps.begin(), a.steps.end(),
                                         [](const TJsonPathStep &s) { return s.IsIndex(); });
    if (firstIndex == a.steps.end()) {
        const TJsonValue &given = *FindJsonPath(root, a.steps);
        const TJsonValue *read = FindJsonPath(rebuilt, a.steps);
        if (read && Holds(given, *read))
            return true;
        if (read)
            for (const TJsonDifference &d : DiffJson(given, *read))
                if (d.left)
                    return Refuse(JoinJsonPath(a.path, d.path), type, d.left, d.right, error);
        return Refuse(a.path, type, given, ValueAt(rebuilt, a.steps), error);
    }
    const std::vector<TJsonPathStep> element(a.steps.begin(), firstIndex + 1);
    const TJsonValue *list = FindJsonPath(rebuilt, std::vector<TJsonPathStep>(a.steps.begin(), firstIndex));
    TJsonValue wanted = TJsonValue::array();
    wanted.append(*FindJsonPath(root, element));
    if (list && Holds(wanted, *list))
        return true;
    return Refuse(JsonPathText(element), type, wanted.items().front(), ValueAt(rebuilt, element), error);
}

// Loads the edited tree as each type it holds settings of; the first
// assignment after which a document refuses it is the one named.
bool OpensAsDocuments(const TJsonValue &original, const std::vector<TAssignment> &assignments,
                      const std::map<TDeviceType, TJsonValue> &shapes, const TJsonValue &root, QString *error)
{
    for (const auto &[type, shape] : shapes) {
        TJsonValue rebuilt;
        QString message;
        if (!LoadDocument(type, root, &rebuilt, &message)) {
            TJsonValue partial = original;
            QString culprit = assignments.back().path;
            for (const TAssignment &a : assignments) {
                // A document reads only its own member of the root.
                if (TypeOfRootKey(a.steps.front().key) != type)
                    continue;
                QString ignored;
                Place(&partial, a, shape, &ignored);
                TJsonValue unused;
                if (!LoadDocument(type, partial, &unused, &ignored)) {
                    culprit = a.path;
                    break;
                }
            }
            *error = QStringLiteral("%1: настройки %2 с этим значением не открываются: %3")
                         .arg(culprit, DeviceTypeTitle(type), message);
            return false;
        }
        for (const TAssignment &a : assignments)
            if (TypeOfRootKey(a.steps.front().key) == type && !ValueKept(a, type, root, rebuilt, error))
                return false;
    }
    return true;
}

} // namespace

bool ParseAssignment(const QString &text, TAssignment *out)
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
            out->steps = ParseJsonPath(out->path).value_or(std::vector<TJsonPathStep>());
            const QString value = text.mid(i + 1);
            const std::optional<TJsonValue> json = ParseWhole(value.toUtf8());
            out->value = json ? *json : TJsonValue(value);
            return true;
        }
    }
    return false;
}

bool ApplyAssignments(TJsonValue *root, const std::vector<TAssignment> &assignments, QString *error)
{
    std::map<TDeviceType, TJsonValue> shapes;
    TJsonValue edited = *root;
    for (const TAssignment &a : assignments) {
        if (a.steps.empty()) {
            *error = QStringLiteral("%1: это не путь к значению (пути как у diff: asudd.eth.ip, "
                                    "ntrv.table[2].d_out)")
                         .arg(a.path);
            return false;
        }
        const TDeviceType type = a.steps.front().IsIndex() ? dtNone : TypeOfRootKey(a.steps.front().key);
        if (type == dtNone) {
            *error = QStringLiteral("%1: такого значения нет: путь начинается с %2").arg(a.path, ListDocumentTypes([](const TDeviceDescriptor &t) { return t.RootKey; }));
            return false;
        }
        if (!root->find(RootKeyOf(type))) {
            *error = QStringLiteral("%1: в файле нет настроек %2").arg(a.path, DeviceTypeTitle(type));
            return false;
        }
        if (!shapes.count(type))
            shapes[type] = ShapeOf(type, *root);
        if (!CheckAgainstShape(a, shapes[type], type, error) || !Place(&edited, a, shapes[type], error))
            return false;
    }
    if (!OpensAsDocuments(*root, assignments, shapes, edited, error))
        return false;
    *root = std::move(edited);
    return true;
}

} // namespace vrs::ctl
