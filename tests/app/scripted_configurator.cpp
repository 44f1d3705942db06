// vrs5-configurator with a scripted user, for tests that run the program as
// a process of its own (to kill it, or to send it signals).  The steps come
// before "--", the program's own arguments after it:
//
//   scripted_configurator new-zmt type:Edited done -- file.vr5
//
// Steps run in order once the main window is up, also while a modal
// question waits (the recovery question at start):
//   new-zmt          a new ZMT document
//   type:TEXT        types TEXT (Latin letters) into the active ZMT document's name
//   answer:BUTTON    presses the button of that object name in the open question box
//   close            closes the main window, as the user's close box does
//   sleep:MS         waits
//   report           prints "MODAL\t<text>" for an open question box, then
//                    "DOC\t<type>\t<modified>\t<file>\t<compact JSON>" per document
//   done             prints "done"
// Every line printed is flushed at once.
#include "app/startup.h"

#include "config/json.h"
#include "shell/main_window.h"
#include "ui/base_mdi.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

using vrs::TfmMain;

void Print(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

TfmMain *MainWindow()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (auto *main = qobject_cast<TfmMain *>(window); main && main->isVisible())
            return main;
    return nullptr;
}

class TScriptedUser : public QObject {
public:
    explicit TScriptedUser(QStringList steps) : FSteps(std::move(steps))
    {
        connect(&FTimer, &QTimer::timeout, this, &TScriptedUser::Next);
        FTimer.start(50);
    }

private:
    // True when the step is done; false to try it again at the next tick.
    bool Run(const QString &step)
    {
        TfmMain *main = MainWindow();
        const QString arg = step.section(QLatin1Char(':'), 1);
        if (step == QLatin1String("done")) {
            Print(QStringLiteral("done"));
            return true;
        }
        if (step.startsWith(QLatin1String("sleep:"))) {
            if (!FSleep.isForever() && FSleep.hasExpired()) {
                FSleep = QDeadlineTimer(QDeadlineTimer::Forever);
                return true;
            }
            if (FSleep.isForever())
                FSleep = QDeadlineTimer(arg.toInt());
            return false;
        }
        if (step.startsWith(QLatin1String("answer:"))) {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QAbstractButton *button = box ? box->findChild<QAbstractButton *>(arg) : nullptr;
            if (!button)
                return false;
            // Pressed once this tick is over: the box's own loop ends then.
            QTimer::singleShot(0, button, &QAbstractButton::click);
            return true;
        }
        if (main && step == QLatin1String("report")) {
            Report(*main);
            return true;
        }
        if (!main || QApplication::activeModalWidget())
            return false;
        if (step == QLatin1String("new-zmt")) {
            main->findChild<QAction *>(QStringLiteral("actNewZMT"))->trigger();
        } else if (step.startsWith(QLatin1String("type:"))) {
            vrs::TfmBaseMDI *doc = main->ActiveDocument();
            auto *edit = doc ? doc->findChild<QLineEdit *>(QStringLiteral("edName")) : nullptr;
            if (!edit)
                return false;
            QTest::keyClicks(edit, arg);
        } else if (step == QLatin1String("close")) {
            // Later, so that its questions can be answered by the next steps.
            QTimer::singleShot(0, main, &QWidget::close);
        }
        return true;
    }

    void Report(TfmMain &main)
    {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            Print(QStringLiteral("MODAL\t") + box->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
        const QList<vrs::TfmBaseMDI *> docs = main.Documents();
        for (vrs::TfmBaseMDI *doc : docs) {
            const std::optional<vrs::TJsonValue> root = doc->Content();
            Print(QStringLiteral("DOC\t%1\t%2\t%3\t%4")
                      .arg(int(doc->DocumentType()))
                      .arg(doc->IsModified() ? 1 : 0)
                      .arg(doc->FileName(),
                           root ? QString::fromUtf8(vrs::PrintCompact(*root)) : QString()));
        }
    }

    void Next()
    {
        // A step may open a modal loop; this tick is not run again inside it.
        if (FBusy || FSteps.isEmpty())
            return;
        FBusy = true;
        if (Run(FSteps.first()))
            FSteps.removeFirst();
        FBusy = false;
    }

    QStringList FSteps;
    QTimer FTimer;
    QDeadlineTimer FSleep{QDeadlineTimer::Forever};
    bool FBusy = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QStringList steps;
    std::vector<char *> programArgs{argv[0]};
    int i = 1;
    for (; i < argc && QByteArray(argv[i]) != "--"; ++i)
        steps << QString::fromLocal8Bit(argv[i]);
    for (++i; i < argc; ++i)
        programArgs.push_back(argv[i]);
    int programArgc = int(programArgs.size());
    programArgs.push_back(nullptr);

    QApplication app(programArgc, programArgs.data());
    TScriptedUser user(steps);
    return vrs::RunConfigurator(app);
}
