#include "ui/check_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace vrs {

namespace {

enum Column { colMessage = 0, colPlace = 1 };

// Which finding a row shows: its index in FFindings.
constexpr int kIndexRole = Qt::UserRole + 1;

} // namespace

TCheckPanel::TCheckPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TCheckPanel"));
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblCheckSummary"));
    vtFindings = new QTreeWidget(this);
    vtFindings->setObjectName(QStringLiteral("vtFindings"));
    vtFindings->setAccessibleName(QStringLiteral("Замечания проверки"));
    vtFindings->setColumnCount(2);
    vtFindings->setHeaderLabels({QStringLiteral("Замечание"), QStringLiteral("Где")});
    vtFindings->setRootIsDecorated(false);
    vtFindings->setUniformRowHeights(true);
    vtFindings->setWordWrap(false);
    vtFindings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtFindings->header()->setStretchLastSection(true);
    lblSummary->setBuddy(vtFindings);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lblSummary);
    layout->addWidget(vtFindings, 1);
    connect(vtFindings, &QTreeWidget::itemActivated, this, &TCheckPanel::Activate);
    ShowNoDocument();
}

QString TCheckPanel::Summary() const
{
    return lblSummary->text();
}

void TCheckPanel::SetFindings(const TFindings &findings)
{
    // The user's place in the list survives a check that found the same.
    const QTreeWidgetItem *current = vtFindings->currentItem();
    std::optional<TFinding> kept;
    if (current)
        kept = FFindings[size_t(current->data(colMessage, kIndexRole).toInt())];

    FFindings = findings;
    lblSummary->setText(SummaryText(findings));
    vtFindings->clear();
    const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    QTreeWidgetItem *again = nullptr;
    for (size_t i = 0; i < findings.size(); ++i) {
        const TFinding &f = findings[i];
        auto *item = new QTreeWidgetItem(vtFindings, {f.Message, PlaceText(f)});
        const bool isError = f.Level == TFindingLevel::Error;
        item->setIcon(colMessage, isError ? error : warning);
        item->setData(colMessage, kIndexRole, int(i));
        // The icon says the level to the eye; a screen reader says it in words.
        item->setData(colMessage, Qt::AccessibleTextRole, LevelText(f.Level) + QStringLiteral(": ") + f.Message);
        item->setToolTip(colMessage, QStringLiteral("%1: %2\n%3 [%4]").arg(LevelText(f.Level), f.Message, f.Path,
                                                                           f.RuleId));
        item->setToolTip(colPlace, PlaceText(f));
        if (kept && kept->RuleId == f.RuleId && kept->Path == f.Path)
            again = item;
    }
    if (again)
        vtFindings->setCurrentItem(again);
    // Each message whole, its place after it; the list may be hidden, so the
    // view cannot measure its rows itself.
    int widest = 0;
    for (const TFinding &f : findings)
        widest = qMax(widest, vtFindings->fontMetrics().horizontalAdvance(f.Message));
    const int icon = vtFindings->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, vtFindings);
    vtFindings->setColumnWidth(colMessage, qMax(200, widest + icon + 24));
}

QSize TCheckPanel::sizeHint() const
{
    // A few findings in sight without taking the documents' room.
    return QSize(600, 170);
}

void TCheckPanel::ShowNoDocument()
{
    FFindings.clear();
    vtFindings->clear();
    lblSummary->setText(QStringLiteral("Нет открытого документа"));
}

void TCheckPanel::Activate(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int index = item->data(colMessage, kIndexRole).toInt();
    if (index < 0 || size_t(index) >= FFindings.size())
        return;
    // A copy: showing the place may check again and make the list anew.
    const TFinding finding = FFindings[size_t(index)];
    emit FindingActivated(finding);
}

} // namespace vrs
