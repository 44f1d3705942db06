#pragma once

#include "config/device_type.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace vrs {

class Prompt;

// The device a configuration was read from.
struct TDeviceOrigin {
    QString Port;
    // Empty when the device did not tell it.
    QString SerialNumber;
};

// Runs one programmer job modally: a configuration read (mode pmReadConfig),
// a write of the given compact JSON (pmWriteConfig) or a firmware update
// (pmFirmware, type dtNone).  A read gives the configuration text the device
// holds, or nothing when the job brought nothing back (the programmer has
// told the user why); the other modes give nothing.
class ProgrammerLauncher {
public:
    virtual ~ProgrammerLauncher() = default;
    virtual std::optional<QByteArray> Run(TDeviceType type, TProgrammerMode mode,
                                          const QByteArray &compactJson) = 0;
    // Keeps the connected device's whole set in its backups folder.
    // Returns whether it was kept.
    virtual bool Backup() = 0;
    // Writes one of the connected device's backups back as its whole set.
    // Returns whether it was done.
    virtual bool Restore() = 0;
    // The device the last read that brought a configuration back came from;
    // nothing when none did, or the launcher cannot tell.
    virtual std::optional<TDeviceOrigin> LastReadDevice() const { return std::nullopt; }
};

// Stands in while this build has no programmer: says so and transfers nothing.
class TUnavailableProgrammerLauncher : public ProgrammerLauncher {
public:
    // The prompt is asked for at each run: the window may replace it.
    explicit TUnavailableProgrammerLauncher(std::function<Prompt &()> prompt)
        : FPrompt(std::move(prompt)) {}

    std::optional<QByteArray> Run(TDeviceType type, TProgrammerMode mode,
                                  const QByteArray &compactJson) override;
    bool Backup() override;
    bool Restore() override;

private:
    void SayUnavailable();

    std::function<Prompt &()> FPrompt;
};

} // namespace vrs
