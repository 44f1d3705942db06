#include "transport/port_open_failure.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vrs {

QString PortOpenFailureText(const QString &devicePath)
{
    const QString plain = QStringLiteral("Невозможно открыть порт!");
    // Non-blocking, so a modem line that never comes up cannot hold us here.
    const int fd = ::open(devicePath.toLocal8Bit().constData(),
                          O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const int error = errno;
    const QString busy = plain + QStringLiteral(" Порт %1 занят другой программой; подождите"
                                                " несколько секунд и подключитесь снова.")
                                     .arg(devicePath);
    if (fd >= 0) {
        ::close(fd);
        // It opens for us but not for the serial library: another program
        // holds its lock (the modem manager probes a new adapter for a while).
        return busy;
    }
    switch (error) {
    case EACCES:
    case EPERM:
        return plain + QStringLiteral(" Нет прав на доступ к порту %1. Установите правило udev"
                                      " для адаптера (%2, ставится вместе с программой) и"
                                      " подключите адаптер заново, либо добавьте пользователя в"
                                      " группу dialout (sudo usermod -aG dialout $USER) и войдите"
                                      " в систему снова.")
                           .arg(devicePath, QString::fromLatin1(kAdapterUdevRule));
    case EBUSY:
        return busy;
    default:
        return plain;
    }
}

} // namespace vrs
