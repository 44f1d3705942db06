/*
 * Checks a ZMT "whmeter" object: that each identifier keeps nonzero low 16 bits, and that a
 * password is set or the default one is chosen. The findings carry no page, only a field name.
 */
#include "check/zmt/zmt_rules.h"

namespace vrs::check {

namespace {

const TRule kIdentifierZero{"zmt.id.zero", TFindingLevel::Error};
const TRule kNoPassword{"zmt.password.empty", TFindingLevel::Warning};

const QString kBase = QStringLiteral("whmeter");

} // namespace

void CheckZmt(const TJsonValue &whmeter, TFindings &out)
{
    if (!Flag(whmeter, "en"))
        return;
    const std::pair<const char *, QString> ids[] = {{"id", QStringLiteral("Собственный ID")},
                                                    {"app_id", QStringLiteral("ID приложения")}};
    // An absent or non-numeric identifier is not reported. For example, 131072 is reported because
    // its low 16 bits are zero.
    for (const auto &[key, name] : ids) {
        const std::optional<qint64> value = Integer(whmeter, key);
        // The device keeps the low 16 bits.
        if (value && (*value & 0xFFFF) == 0)
            Report(out, kIdentifierZero, PathOf(kBase, key), {QString(), name},
                   QStringLiteral("%1 равен 0: контроллер с таким идентификатором не будет опознан").arg(name));
    }
    // Only the combination of an empty or missing "psw" and an unset "psw_def" gives the warning.
    if (Text(whmeter, "psw").isEmpty() && !Flag(whmeter, "psw_def"))
        Report(out, kNoPassword, PathOf(kBase, "psw"), {QString(), QStringLiteral("Пароль")},
               QStringLiteral("Пароль не задан, а «Пароль по умолчанию» не отмечен"));
}

} // namespace vrs::check
