/*
 * Keeps each page's caption and a visibility flag in two lists indexed like the stacked widget's
 * pages, and rebuilds the tab bar from them after every change, so each tab stores its page's
 * index as tab data. A click on a tab goes through that data to the stacked widget. ShowPage works
 * the other way: it selects the matching tab while the bar's signals are blocked.
 */
#include "devices/ntrv/gui/ntrv_page_control.h"

#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace vrs {

TPageControl::TPageControl(QWidget *parent) : QWidget(parent)
{
    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("tabs"));
    FTabs->setDrawBase(false);
    FTabs->setExpanding(false);
    FTabs->hide();
    FPages = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FTabs);
    layout->addWidget(FPages, 1);
    // Tab and page indexes differ once a tab is hidden. With page 1's tab hidden, tab 1 carries 2,
    // so clicking it shows page 2. The bar reports -1 when it empties.
    connect(FTabs, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab >= 0)
            FPages->setCurrentIndex(FTabs->tabData(tab).toInt());
    });
}

int TPageControl::AddPage(QWidget *page, const QString &caption)
{
    FCaptions.append(caption);
    FVisible.append(true);
    const int index = FPages->addWidget(page);
    RebuildTabs();
    return index;
}

int TPageControl::PageCount() const
{
    return FPages->count();
}

QWidget *TPageControl::Page(int index) const
{
    return FPages->widget(index);
}

void TPageControl::SetTabVisible(int page, bool visible)
{
    // An index out of range or an unchanged flag costs no rebuild.
    if (page < 0 || page >= FVisible.size() || FVisible[page] == visible)
        return;
    FVisible[page] = visible;
    RebuildTabs();
}

bool TPageControl::TabVisible(int page) const
{
    return page >= 0 && page < FVisible.size() && FVisible[page];
}

QStringList TPageControl::VisibleTabs() const
{
    QStringList tabs;
    for (int tab = 0; tab < FTabs->count(); ++tab)
        tabs << FTabs->tabText(tab);
    return tabs;
}

void TPageControl::ShowPage(int page)
{
    if (page < 0 || page >= FPages->count())
        return;
    FPages->setCurrentIndex(page);
    // Keeps the lambda above from setting the page a second time. A page without a tab leaves the
    // bar's selection as it was.
    const QSignalBlocker quiet(FTabs);
    for (int tab = 0; tab < FTabs->count(); ++tab)
        if (FTabs->tabData(tab).toInt() == page)
            FTabs->setCurrentIndex(tab);
}

int TPageControl::CurrentPage() const
{
    return FPages->currentIndex();
}

void TPageControl::RebuildTabs()
{
    {
        // Removing and adding tabs would otherwise fire currentChanged and switch pages halfway
        // through the rebuild.
        const QSignalBlocker quiet(FTabs);
        while (FTabs->count() > 0)
            FTabs->removeTab(0);
        for (int page = 0; page < FCaptions.size(); ++page)
            if (FVisible[page])
                FTabs->setTabData(FTabs->addTab(FCaptions[page]), page);
    }
    FTabs->setVisible(FTabs->count() > 0);
    // The page on show keeps its tab selected, or the first page comes back
    // when its tab is gone.
    const int current = FPages->currentIndex();
    // Say page 2 is current and its tab is hidden while others remain: page 0 is shown. With no
    // tabs left, the current page stays.
    ShowPage(TabVisible(current) || FTabs->count() == 0 ? current : 0);
}

} // namespace vrs
