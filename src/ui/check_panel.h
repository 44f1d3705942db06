#pragma once

#include "check/finding.h"

#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace vrs {

// The findings of the configuration check of one document: a line saying
// how many there are, and a list with an icon per level, the message and
// where the window shows the value.  A double click or Enter on a finding
// asks for its place.
class TCheckPanel : public QWidget {
    Q_OBJECT
public:
    explicit TCheckPanel(QWidget *parent = nullptr);

    // Shows these findings; the finding that was current stays current
    // while it is still there.
    void SetFindings(const TFindings &findings);
    // No document to check.
    void ShowNoDocument();

    const TFindings &Findings() const { return FFindings; }
    QTreeWidget *List() const { return vtFindings; }
    QString Summary() const;

    QSize sizeHint() const override;

signals:
    void FindingActivated(const vrs::TFinding &finding);

private:
    void Activate(QTreeWidgetItem *item);

    TFindings FFindings;
    QLabel *lblSummary;
    QTreeWidget *vtFindings;
};

} // namespace vrs
