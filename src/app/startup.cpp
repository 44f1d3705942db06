#include "startup.h"

#include "app/command_line.h"
#include "app/demo_device.h"
#include "app/termination_signals.h"
#include "appsettings/app_folders.h"
#include "appsettings/settings.h"
#include "appsettings/settings_error.h"
#include "devices/ntrv/gui/ntrv_window.h"
#include "devices/plm/gui/plm_window.h"
#include "devices/zmt/gui/zmt_window.h"
#include "journal/journal.h"
#include "programmer/gui/programmer_window_launcher.h"
#include "programmer/prog_settings.h"
#include "recovery/recovery_store.h"
#include "shell/main_window.h"
#include "shell/qt_translations.h"
#include "ui/core/prompt.h"
#include "vrs_version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>

namespace vrs {

namespace {

// Starts the demo device for this run.  A demo that cannot start is said,
// and the program runs without it.
std::unique_ptr<TDemoDevice> StartDemo(TProgSettings &programmerSettings)
{
    auto demo = std::make_unique<TDemoDevice>();
    QString error;
    if (!demo->Start(&error)) {
        QMessageBox::warning(nullptr, TfmMain::AppTitle(), error);
        return nullptr;
    }
    const QString firmware = TDemoDevice::FindFirmwareImage();
    // The firmware dialog opens where the sample image is, unless the user
    // has a folder of their own.
    if (!firmware.isEmpty() && programmerSettings.MainForm().LastDir().isEmpty())
        programmerSettings.MainForm().SetLastDir(QFileInfo(firmware).absolutePath() + u'/');
    std::fprintf(stderr, "%s\n",
                 QStringLiteral("Демо-устройство: %1; образ прошивки: %2")
                     .arg(demo->PortPath(), firmware.isEmpty() ? QStringLiteral("нет") : firmware)
                     .toLocal8Bit()
                     .constData());
    return demo;
}

// Documents with unsaved changes are kept in the recovery folder from now
// on.  Without the folder the program still works, and says what it lacks.
void KeepUnsavedWork(TfmMain &window)
{
    auto store = std::make_unique<TRecoveryStore>();
    QString error;
    if (store->Open(&error)) {
        window.SetRecoveryStore(std::move(store));
        return;
    }
    window.UserPrompt().Show(Prompt::Kind::Warning, TfmMain::AppTitle(),
                         QStringLiteral("Несохранённые изменения не будут сохраняться для "
                                        "восстановления после сбоя: %1")
                             .arg(error));
}

} // namespace

void RegisterDocumentWindows(TfmMain &window)
{
    // One entry per document window this build has.
    window.RegisterDocumentType(PlmDocumentType());
    window.RegisterDocumentType(NtrvDocumentType());
    window.RegisterDocumentType(ZmtDocumentType());
}

void OpenFiles(TfmMain &window, const QStringList &files)
{
    window.OpenFiles(files);
}

int RunConfigurator(QApplication &app)
{
    QApplication::setApplicationName(QString::fromLatin1(kProgramName));
    QApplication::setOrganizationName(QStringLiteral("Veltrona Ltd"));
    // Qt's own dialogs and buttons in Russian, like the rest of the program.
    InstallQtTranslations(app);
    // Ties the windows to the installed desktop entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("com.veltrona.Vrs5Configurator"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.veltrona.Vrs5Configurator")));

    QCommandLineParser parser;
    DeclareCommandLine(parser);
    parser.process(app);

    // The programmer's own settings come first and are written back last,
    // when this object goes at the very end of the run.
    TProgSettings programmerSettings;

    QString folder;
    try {
        folder = AppSettingsFolder();
    } catch (const ESettingsError &e) {
        // Without its folder the program could keep nothing it is told.
        QMessageBox::critical(nullptr, TfmMain::AppTitle(), e.Message());
        return 1;
    }

    const QString fileName = AppSettingsFileName(folder);
    std::unique_ptr<TSettings> settings;
    try {
        settings = std::make_unique<TSettings>(fileName);
    } catch (const ESettingsError &e) {
        // A damaged settings file costs two numbers, not the session.
        QMessageBox::warning(nullptr, TfmMain::AppTitle(),
                             e.Message() + QStringLiteral("\nИспользуются настройки по умолчанию."));
        settings = std::make_unique<TSettings>(fileName, false);
    }

    // Ended after the main window, whose settings may still mention its port.
    std::unique_ptr<TDemoDevice> demo;
    if (parser.isSet(QStringLiteral("demo")))
        demo = StartDemo(programmerSettings);

    // Outlives the main window, whose programmer windows record into it.
    TJournal journal(TJournal::DefaultFile(), QStringLiteral("configurator"), QString::fromLatin1(kProgramVersion));
    journal.SetServer(settings->JournalServer());

    TfmMain window(std::move(settings));
    window.SetPlacementFile(folder + QStringLiteral("ViewSchema.xml"));
    RegisterDocumentWindows(window);
    window.SetJournal(&journal);
    auto launcher = std::make_unique<TProgrammerWindowLauncher>(&window, &window.Settings());
    launcher->SetJournal(&journal);
    window.SetProgrammerLauncher(std::move(launcher));

    // Told to end (a shutdown, Ctrl+C, the terminal closed): nobody is there
    // to answer a question, so unsaved work goes to the recovery folder
    // instead, and the run ends as after "Выход".
    TTerminationSignals termination;
    QObject::connect(&termination, &TTerminationSignals::Received, &window, [&window](int signal) {
        const QStringList problems = window.EndKeepingWork();
        for (const QString &problem : problems)
            std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        QCoreApplication::exit(128 + signal);
    });

    window.show();
    // A journal file found damaged and moved aside is worth a box naming both
    // files; the team server's state is for the status line (its tooltip
    // holds the whole text).  In a programmer window both go to its status
    // line.
    QObject::connect(&journal, &TJournal::Warning, &window, [&window](const QString &text) {
        QTimer::singleShot(0, &window, [&window, text] {
            window.UserPrompt().Show(Prompt::Kind::Warning, TfmMain::AppTitle(), text);
        });
    });
    for (auto signal : {&TJournal::ServerAway, &TJournal::ServerBack})
        QObject::connect(&journal, signal, &window, [&window](const QString &text) {
            window.statusBar()->showMessage(text);
            window.statusBar()->setToolTip(text);
        });
    journal.Open();
    KeepUnsavedWork(window);
    window.OfferRecovery();
    OpenFiles(window, parser.positionalArguments());
    // A signal during the questions above has ended the run already; the
    // event loop must not start over.
    if (termination.Signal() != 0)
        return 128 + termination.Signal();
    return app.exec();
}

} // namespace vrs
