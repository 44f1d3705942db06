/*
 * Turns findings into the texts the window and the write question show: level names, the place a
 * finding points to, counts and a summary line. WriteQuestionText lists only the errors, in list
 * order, and cuts the list at kQuestionErrors.
 */
#include "check/finding.h"

#include <algorithm>

namespace vrs {

namespace {

// Past this many, the question names how many more there are: a message
// box taller than the screen hides its own buttons.
constexpr int kQuestionErrors = 10;

} // namespace

bool TFinding::operator==(const TFinding &other) const
{
    return RuleId == other.RuleId && Level == other.Level && Path == other.Path && Page == other.Page
        && Field == other.Field && Message == other.Message;
}

QString LevelText(TFindingLevel level)
{
    return level == TFindingLevel::Error ? QStringLiteral("Ошибка") : QStringLiteral("Предупреждение");
}

QString LevelKey(TFindingLevel level)
{
    return level == TFindingLevel::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

QString PlaceText(const TFinding &finding)
{
    // With one of page and field empty, the other is shown alone without the arrow; with both
    // empty the result is empty.
    if (finding.Page.isEmpty())
        return finding.Field;
    if (finding.Field.isEmpty())
        return finding.Page;
    return finding.Page + QStringLiteral(" → ") + finding.Field;
}

int ErrorCount(const TFindings &findings)
{
    return int(std::count_if(findings.begin(), findings.end(),
                             [](const TFinding &f) { return f.Level == TFindingLevel::Error; }));
}

int WarningCount(const TFindings &findings)
{
    // Every finding that is not an Error counts as a warning, the level having only these two
    // values.
    return int(findings.size()) - ErrorCount(findings);
}

QString SummaryText(const TFindings &findings)
{
    if (findings.empty())
        return QStringLiteral("Замечаний нет");
    return QStringLiteral("Ошибок: %1, предупреждений: %2").arg(ErrorCount(findings)).arg(WarningCount(findings));
}

QString WriteQuestionCaption()
{
    return QStringLiteral("Проверка конфигурации");
}

QString WriteQuestionText(const TFindings &findings)
{
    const int errors = ErrorCount(findings);
    QString text = QStringLiteral("В конфигурации есть ошибки (%1), с ними устройство не будет работать "
                                  "как задумано:\n")
                       .arg(errors);
    int listed = 0;
    for (const TFinding &f : findings) {
        if (f.Level != TFindingLevel::Error)
            continue;
        // The tail line counts the errors not listed: with 14 errors, ten are listed and the last
        // line says 4 more.
        if (listed == kQuestionErrors) {
            text += QStringLiteral("• … и ещё %1\n").arg(errors - listed);
            break;
        }
        text += QStringLiteral("• %1: %2\n").arg(PlaceText(f), f.Message);
        ++listed;
    }
    return text + QStringLiteral("Всё равно записать конфигурацию в устройство?");
}

} // namespace vrs
