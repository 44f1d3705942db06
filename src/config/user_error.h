#pragma once

#include <QString>

#include <stdexcept>

namespace vrs {

// The base of every failure raised to be shown to the user: an operation
// that cannot go on says why in Russian, and the command guard shows that
// text, whichever layer raised it.
class EUserError : public std::runtime_error {
public:
    explicit EUserError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}

    const QString &Message() const { return FMessage; }

private:
    QString FMessage;
};

} // namespace vrs
