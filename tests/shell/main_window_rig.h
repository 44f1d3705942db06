#pragma once

#include "appsettings/settings.h"
#include "config/json_value.h"
#include "shell/main_window.h"
#include "shell_fakes.h"
#include "ui/document_registry.h"

#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>
#include <memory>

// A ZMT configuration root with the given name and identifier.
inline vrs::TJsonValue ZmtRoot(const QString &name, int id = 1)
{
    using vrs::TJsonValue;
    TJsonValue body = TJsonValue::object();
    body.add(QStringLiteral("en"), true);
    body.add(QStringLiteral("name"), name);
    body.add(QStringLiteral("id"), id);
    body.add(QStringLiteral("app_id"), 1);
    body.add(QStringLiteral("psw"), QString());
    body.add(QStringLiteral("psw_def"), false);
    TJsonValue root = TJsonValue::object();
    root.add(QStringLiteral("whmeter"), body);
    return root;
}

// A main window whose user and programmer are scripted and whose settings
// live in a temporary folder.  Test classes inherit it for its members.
struct MainWindowRig {
    std::unique_ptr<QTemporaryDir> dir;
    vrs::TfmMain *w = nullptr;
    ScriptedPrompt *prompt = nullptr;
    ScriptedFileDialogs *dialogs = nullptr;
    RecordingLauncher *launcher = nullptr;

    QString Path(const QString &name) const { return dir->filePath(name); }

    // False when the folder or the window could not be had.
    bool CreateMainWindow(std::initializer_list<vrs::TDocumentType> types)
    {
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            return false;
        w = new vrs::TfmMain(std::make_unique<vrs::TSettings>(Path(QStringLiteral("settings.xml"))));
        auto p = std::make_unique<ScriptedPrompt>();
        prompt = p.get();
        w->SetPrompt(std::move(p));
        auto d = std::make_unique<ScriptedFileDialogs>();
        dialogs = d.get();
        w->SetFileDialogs(std::move(d));
        auto l = std::make_unique<RecordingLauncher>();
        launcher = l.get();
        w->SetProgrammerLauncher(std::move(l));
        for (const vrs::TDocumentType &type : types)
            w->RegisterDocumentType(type);
        w->show();
        return QTest::qWaitForWindowExposed(w);
    }

    void DestroyMainWindow()
    {
        delete w;
        w = nullptr;
        dir.reset();
    }
};
