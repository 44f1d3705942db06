#pragma once

#include <QList>
#include <QString>

#include <vector>

namespace vrs {

// How bad a finding is.  An error: the device cannot work as configured
// (it would not report in, or not on the address meant).  A warning: the
// device works, but probably not as was meant.
enum class TFindingLevel { Error, Warning };

// One rule of the check, as its findings name it: the id stays the same
// from version to version, so scripts and reports may rely on it.
struct TRule {
    const char *Id;
    TFindingLevel Level;
};

// One thing the check found in a configuration.
struct TFinding {
    // "plm.eth.gateway-subnet".
    QString RuleId;
    TFindingLevel Level = TFindingLevel::Error;
    // The value it is about, as diff prints paths: "asudd.eth.gate",
    // "asudd.det.bods[2].lanes[0].num".
    QString Path;
    // Where the document window shows that value: the page (with its
    // sub-page, "Контроллер датчиков / Направления"), empty for a window
    // without pages, and the field or list row on it.
    QString Page;
    QString Field;
    // Russian, naming the values: "Шлюз 10.0.1.1 не входит в подсеть …".
    QString Message;

    bool operator==(const TFinding &other) const;
};

using TFindings = std::vector<TFinding>;

// "Ошибка", "Предупреждение".
QString LevelText(TFindingLevel level);
// "error", "warning": the level for scripts.
QString LevelKey(TFindingLevel level);
// Where to look for a finding in the window: "Ethernet → IP-адрес шлюза",
// or the field alone for a window without pages.
QString PlaceText(const TFinding &finding);

int ErrorCount(const TFindings &findings);
int WarningCount(const TFindings &findings);

// "Ошибок: 2, предупреждений: 1", or "Замечаний нет".
QString SummaryText(const TFindings &findings);

// The question before a configuration with errors is written into a device,
// naming the errors (the first few, then how many more); default answer no.
QString WriteQuestionCaption();
QString WriteQuestionText(const TFindings &findings);

} // namespace vrs
