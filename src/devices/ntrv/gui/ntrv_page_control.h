#pragma once

#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace vrs {

// Pages whose tabs can each be hidden while the page itself stays reachable
// from code: with every tab hidden the bar goes away and the first page
// shows on its own.  (QTabWidget moves to another page when the current
// tab is hidden and shows none when all are.)
class TPageControl : public QWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget *parent = nullptr);

    // Adds a page with its tab caption; returns its index.
    int AddPage(QWidget *page, const QString &caption);
    int PageCount() const;
    QWidget *Page(int index) const;

    void SetTabVisible(int page, bool visible);
    bool TabVisible(int page) const;
    // Captions of the tabs shown, in page order.
    QStringList VisibleTabs() const;

    void ShowPage(int page);
    int CurrentPage() const;

    QTabBar *TabBar() const { return FTabs; }

private:
    void RebuildTabs();

    QTabBar *FTabs;
    QStackedWidget *FPages;
    QStringList FCaptions;
    QList<bool> FVisible;
};

} // namespace vrs
