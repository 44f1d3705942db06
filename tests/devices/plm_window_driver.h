#pragma once

// Drives a PLM window on its own, as a user would: its controls by name, the
// in-place editors of its lists.  Shared by the PLM window's tests.
#include "config/json.h"
#include "devices/plm/gui/plm_window.h"
#include "devices/plm/gui/sensor_lists.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace plmtest {

using namespace vrs;

template <typename T>
T *Child(QObject &window, const char *name)
{
    T *child = window.findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

// The in-place editor a list has open, or nullptr.
QWidget *OpenEditor(QAbstractItemView *view)
{
    const QList<QWidget *> children = view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (child->isVisible())
            return child;
    return nullptr;
}

// The line edit a cell editor types into (a spin box's own edit, too).
QLineEdit *EditorLine(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line;
    return editor ? editor->findChild<QLineEdit *>() : nullptr;
}

// Enter in a cell editor: the view stores the value once the key has been
// handled, from the event queue.
void Accept(QWidget *editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

TJsonValue Document(const char *asudd)
{
    const std::optional<TJsonValue> root = Parse(QByteArray(asudd));
    if (!root)
        qFatal("bad test document");
    return *root;
}

// A window shown on its own, with the detector-controller page open on the
// given sub-page.
struct Window {
    std::unique_ptr<TfmConfPLM> w = std::make_unique<TfmConfPLM>();

    Window()
    {
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qFatal("window not shown");
    }
    template <typename T>
    T *Get(const char *name) { return Child<T>(*w, name); }
    QTabWidget *Pages() { return Get<QTabWidget>("pgcConf"); }
    QTreeView *Blocks() { return Get<QTreeView>("vtBlocks"); }
    QTreeView *Trends() { return Get<QTreeView>("vtTrends"); }
    TBlocksModel &BlocksModel() { return w->Lists().Blocks(); }
    TTrendsModel &TrendsModel() { return w->Lists().Trends(); }

    void OpenSensors(int subPage)
    {
        Get<QCheckBox>("cbUseSensorsModule")->setChecked(true);
        Pages()->setCurrentIndex(TfmConfPLM::pgDetectors);
        Get<QTabWidget>("pgcSensors")->setCurrentIndex(subPage);
    }
    void Load(const char *asudd)
    {
        QString message;
        if (!w->LoadJSON(Document(asudd), &message))
            qFatal("load refused: %s", qPrintable(message));
    }
    TJsonValue Build()
    {
        const std::optional<TJsonValue> root = w->BuildJSON();
        return root ? *root : TJsonValue();
    }
    const TJsonValue &Asudd(const TJsonValue &root) { return *root.find(QStringLiteral("asudd")); }
};

} // namespace plmtest
