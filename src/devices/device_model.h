#pragma once

#include "config/device_type.h"
#include "config/json_value.h"

#include <QString>

#include <functional>
#include <memory>

namespace vrs {

// The data of one configuration document, apart from any window.  A document
// window binds its controls to one of these.
class TDeviceModel {
public:
    virtual ~TDeviceModel() = default;

    virtual TDeviceType DeviceType() const = 0;
    // The root key of this type's documents ("asudd", "ntrv", "whmeter").
    virtual QString RootKey() const = 0;
    // The whole root object: { rootKey: { ... } }.
    virtual TJsonValue BuildJSON() const = 0;
    // Loads from a whole root object.  All or nothing: on failure the model
    // keeps what it held and *message says why.
    virtual bool LoadJSON(const TJsonValue &root, QString *message) = 0;

    // A copy of everything the model holds, also what its file does not
    // keep: undo brings back exactly what was there.
    virtual std::unique_ptr<TDeviceModel> Clone() const = 0;
    // Takes over everything `other` (a model of the same type) holds, in
    // place: whatever refers to this model keeps referring to it.
    virtual void Assign(const TDeviceModel &other) = 0;
};

// Makes a new default model of one type; given to a document where it is
// made, so that the model carries the site's defaults.
using ModelFactory = std::function<std::unique_ptr<TDeviceModel>()>;

// Runs a change of a model so that it is recorded (as one undo step, with
// the modified mark following it).  An item model over parts of a document
// runs its edits through one of these.
using EditScope = std::function<void(const std::function<void()> &change)>;

// Runs `change` through `scope` (directly when there is none) and gives
// back what it returned.
template <typename Change>
auto RunEdit(const EditScope &scope, Change change) -> decltype(change())
{
    decltype(change()) result{};
    if (scope)
        scope([&] { result = change(); });
    else
        result = change();
    return result;
}

// Clone and Assign of a model class that copies as a value.
template <typename T>
class TValueModel : public TDeviceModel {
public:
    std::unique_ptr<TDeviceModel> Clone() const override
    {
        return std::make_unique<T>(static_cast<const T &>(*this));
    }
    void Assign(const TDeviceModel &other) override
    {
        if (auto *same = dynamic_cast<const T *>(&other))
            static_cast<T &>(*this) = *same;
    }
};

} // namespace vrs
