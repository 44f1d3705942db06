/*
 * Names controller outputs. Numbers 1…30 are three lamps per direction, so 8 gives (8−1)/3+1 = 3
 * and lamp index 1, "3ж"; 31 and 32 become "11з" and "12з".
 */
#include "check/ntrv/ntrv_outputs.h"

namespace vrs {

QString NtrvOutputName(qint64 n)
{
    static const QString lamps[] = {QStringLiteral("к"), QStringLiteral("ж"), QStringLiteral("з")};
    if (n < 1 || n > kNtrvOutputsPerController)
        return QString::number(n);
    if (n > 30)
        return QStringLiteral("%1з").arg(n - 20);
    return QString::number((n - 1) / 3 + 1) + lamps[(n - 1) % 3];
}

} // namespace vrs
