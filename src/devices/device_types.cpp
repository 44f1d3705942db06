/*
 * Keeps the device descriptors in a function-local static deque, seeded with the four built-in
 * types. RegisterDeviceType extends it, and every lookup scans it in order. Appending to a deque,
 * or assigning over an entry, keeps references to the existing entries valid, so pointers returned
 * by the Find functions remain usable after later registrations. Recognition and listing both
 * follow table order, so registered types come after the built-in ones.
 */
#include "devices/device_types.h"

#include "devices/ntrv/ntrv_type.h"
#include "devices/plm/plm_type.h"
#include "devices/zmt/zmt_type.h"

#include <QStringList>

#include <algorithm>

namespace vrs {

namespace {

// The controller the program is named after: its entries are there, but it
// has neither documents nor files.
TDeviceDescriptor VrsDeviceType()
{
    // RootKey and MakeModel stay empty, so both HasFiles and HasDocuments are false for VRS.
    TDeviceDescriptor type;
    type.Code = dtVRS;
    type.Id = QStringLiteral("VRS");
    type.Title = QStringLiteral("ВРС-5");
    type.NewEntry = QStringLiteral("&ВРС-5");
    type.NewHint = QStringLiteral("Новая конфигурация ВРС - 5");
    type.DeviceMenu = QStringLiteral("&ВРС-5");
    return type;
}

std::deque<TDeviceDescriptor> &Table()
{
    // The built-in types in the order of their codes, which is also the
    // order files are recognised by.
    static std::deque<TDeviceDescriptor> types = {VrsDeviceType(), PlmDeviceType(),
                                                  NtrvDeviceType(), ZmtDeviceType()};
    return types;
}

} // namespace

const std::deque<TDeviceDescriptor> &DeviceTypes()
{
    return Table();
}

void RegisterDeviceType(const TDeviceDescriptor &type)
{
    std::deque<TDeviceDescriptor> &types = Table();
    const auto known = std::find_if(types.begin(), types.end(),
                                    [&type](const TDeviceDescriptor &t) { return t.Code == type.Code; });
    if (known != types.end())
        *known = type;
    else
        types.push_back(type);
}

const TDeviceDescriptor *FindDeviceType(TDeviceType code)
{
    for (const TDeviceDescriptor &type : Table())
        if (type.Code == code)
            return &type;
    return nullptr;
}

const TDeviceDescriptor *FindDeviceTypeByKey(const QString &rootKey)
{
    for (const TDeviceDescriptor &type : Table())
        if (type.HasFiles() && type.RootKey == rootKey)
            return &type;
    return nullptr;
}

const TDeviceDescriptor *FindDeviceTypeById(const QString &id)
{
    for (const TDeviceDescriptor &type : Table())
        if (type.Id == id)
            return &type;
    return nullptr;
}

TDeviceType RecognizeDeviceType(const TJsonValue &root, TDeviceType start)
{
    if (!root.isObject())
        return dtNone;
    const std::deque<TDeviceDescriptor> &types = Table();
    // The start type counts only when it has files; for dtNone, VRS or an unknown code, the search
    // begins at the first entry.
    auto first = std::find_if(types.begin(), types.end(), [start](const TDeviceDescriptor &t) {
        return t.Code == start && t.HasFiles();
    });
    if (first == types.end())
        first = types.begin();
    for (auto type = first; type != types.end(); ++type)
        if (type->HasFiles() && root.find(type->RootKey))
            return type->Code;
    return dtNone;
}

QString RootKeyOf(TDeviceType type)
{
    const TDeviceDescriptor *found = FindDeviceType(type);
    return found ? found->RootKey : QString();
}

QString ListDocumentTypes(const std::function<QString(const TDeviceDescriptor &)> &name,
                          const QString &separator, const QString &last)
{
    QStringList names;
    for (const TDeviceDescriptor &type : Table())
        if (type.HasDocuments())
            names << name(type);
    // With fewer than two names there is no last separator to place: one name comes back alone and
    // none gives an empty string. For a, b, c the default result is "a, b или c".
    if (names.size() < 2)
        return names.join(separator);
    const QString tail = names.takeLast();
    return names.join(separator) + last + tail;
}

QString DocumentTypeTitles()
{
    return ListDocumentTypes([](const TDeviceDescriptor &type) { return type.Title; });
}

} // namespace vrs
