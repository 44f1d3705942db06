#pragma once

#include "config/config_file.h"
#include "document/document.h"
#include "ui/base_mdi.h"

#include <QTest>
#include <QUndoStack>

#include <functional>

// What every change a user can make in a document window must do: mark the
// document, be undone in one step to the saved file's bytes exactly (the
// mark going with it), and be redone to the changed bytes.  The window's
// content as it is when called counts as saved.
inline void CheckUndoRoundTrip(vrs::TfmBaseMDI &window, const std::function<void()> &change)
{
    window.MarkSaved();
    const QByteArray saved = vrs::EncodeConfigText(*window.BuildJSON());
    QVERIFY(!window.IsModified());
    change();
    if (QTest::currentTestFailed())
        return;
    const QByteArray changed = vrs::EncodeConfigText(*window.BuildJSON());
    QVERIFY2(changed != saved, "the change reached the document");
    QVERIFY2(window.IsModified(), "marked");
    QVERIFY(window.isWindowModified());
    QUndoStack &history = window.Document().History();
    QVERIFY(history.canUndo());
    history.undo();
    QCOMPARE(vrs::EncodeConfigText(*window.BuildJSON()), saved);
    QVERIFY2(!window.IsModified(), "undone to the saved content: not marked");
    QVERIFY(history.canRedo());
    history.redo();
    QCOMPARE(vrs::EncodeConfigText(*window.BuildJSON()), changed);
    QVERIFY(window.IsModified());
}
