/*
 * A log window that shows the lines held by a TProgLog and follows its additions and clears. New
 * lines collect in FPending and reach the text box in one batch when a 40 ms single-shot timer
 * fires, so a burst of lines costs a single append. Text and a clear both deal with the pending
 * lines first. The checkboxes read and write the logging settings, and Save writes the log to a
 * file chosen through the file dialogs.
 */
#include "programmer/gui/log_form.h"

#include "programmer/gui/prog_file_dialogs.h"
#include "programmer/prog_log.h"
#include "programmer/prog_settings.h"
#include "ui/core/prompt.h"
#include "ui/hint.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vrs {

namespace {
constexpr int kFlushMs = 40;
}

TLogForm::TLogForm(TProgLog &log, TProgSettings *settings, ProgrammerFileDialogs *dialogs,
                   Prompt *prompt, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , FLog(log)
    , FSettings(settings ? settings : TProgSettings::Instance())
    , FDialogs(dialogs)
    , FPrompt(prompt)
{
    setObjectName(QStringLiteral("LogForm"));
    setWindowTitle(QStringLiteral("Лог"));
    BuildControls();
    resize(602, 343);
    PassHintsToOwner(this);

    FFlushTimer.setSingleShot(true);
    FFlushTimer.setInterval(kFlushMs);
    connect(&FFlushTimer, &QTimer::timeout, this, &TLogForm::Flush);

    // Lines logged before this window existed are loaded in one go; later ones arrive through
    // LineAdded.
    if (!FLog.Lines().isEmpty())
        mmoLog->setPlainText(FLog.Lines().join(QLatin1Char('\n')));
    connect(&FLog, &TProgLog::LineAdded, this, &TLogForm::OnLineAdded);
    connect(&FLog, &TProgLog::Cleared, this, &TLogForm::OnCleared);

    if (FSettings) {
        chkDoLoggong->setChecked(FSettings->MainForm().Log());
        connect(chkDoLoggong, &QCheckBox::toggled, this,
                [this](bool on) { FSettings->MainForm().SetLog(on); });
        chkReadyFrames->setChecked(FSettings->MainForm().LogReadyFrames());
        connect(chkReadyFrames, &QCheckBox::toggled, this,
                [this](bool on) { FSettings->MainForm().SetLogReadyFrames(on); });
    } else {
        // Without settings the log cannot be switched off.
        chkDoLoggong->setChecked(true);
        chkDoLoggong->setEnabled(false);
        // The ready-frames box is disabled too, left unchecked as created.
        chkReadyFrames->setEnabled(false);
    }
    // Clear empties the log itself, and the window follows through the Cleared signal instead of
    // clearing its own text here.
    connect(btnClear, &QPushButton::clicked, &FLog, &TProgLog::Clear);
    connect(btnSave, &QPushButton::clicked, this, &TLogForm::Save);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

void TLogForm::BuildControls()
{
    mmoLog = new QPlainTextEdit(this);
    mmoLog->setObjectName(QStringLiteral("mmoLog"));
    mmoLog->setAccessibleName(QStringLiteral("Лог"));
    mmoLog->setReadOnly(true);
    mmoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The named family is tried first, then the system's fixed-width family.
    font.setFamilies({QStringLiteral("Lucida Console"), font.family()});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    mmoLog->setFont(font);

    pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFixedHeight(41);
    btnClear = new QPushButton(QStringLiteral("О&чистить"), pnl1);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnSave = new QPushButton(QStringLiteral("&Сохранить"), pnl1);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    chkDoLoggong = new QCheckBox(QStringLiteral("Вести &лог"), pnl1);
    chkDoLoggong->setObjectName(QStringLiteral("chkDoLoggong"));
    chkReadyFrames = new QCheckBox(QStringLiteral("&Кадры готовности"), pnl1);
    chkReadyFrames->setObjectName(QStringLiteral("chkReadyFrames"));
    SetHint(chkReadyFrames, QStringLiteral("Показывать в логе обмен кадрами готовности, пока устройство "
                                           "и программа простаивают"));
    btnClose = new QPushButton(QStringLiteral("&Закрыть"), pnl1);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *buttons = new QHBoxLayout(pnl1);
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addWidget(btnClear);
    buttons->addWidget(btnSave);
    buttons->addSpacing(12);
    buttons->addWidget(chkDoLoggong);
    buttons->addWidget(chkReadyFrames);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mmoLog, 1);
    layout->addWidget(pnl1);
}

QString TLogForm::Text()
{
    // Pending lines are flushed first, so the text returned includes every line received so far.
    Flush();
    return mmoLog->toPlainText();
}

void TLogForm::closeEvent(QCloseEvent *event)
{
    // Closing hides: the lines stay for the next showing.
    QWidget::closeEvent(event);
    // Emitted only when the close was accepted, not when a handler refused it.
    if (event->isAccepted())
        emit ClosedByUser();
}

void TLogForm::OnLineAdded(const QString &line)
{
    FPending.append(line);
    // The timer starts only if it is idle, so it fires 40 ms after the first line of a burst
    // instead of being pushed back by each new line.
    if (!FFlushTimer.isActive())
        FFlushTimer.start();
}

void TLogForm::OnCleared()
{
    // Pending lines are dropped and the timer stopped, so lines logged before the clear cannot
    // reappear after it.
    FPending.clear();
    FFlushTimer.stop();
    mmoLog->clear();
}

void TLogForm::Flush()
{
    // Stopped here too because Text calls Flush directly while the timer may still be running.
    FFlushTimer.stop();
    if (FPending.isEmpty())
        return;
    mmoLog->appendPlainText(FPending.join(QLatin1Char('\n')));
    FPending.clear();
}

void TLogForm::Save()
{
    if (!FDialogs)
        return;
    const QString fileName = FDialogs->SaveLogName(this);
    if (fileName.isEmpty())
        return;
    QString error;
    // The file is written from TProgLog's own lines, not from the text box. A failure is shown
    // only when a prompt was given; a cancelled dialog or missing dialogs do nothing.
    if (!FLog.SaveToFile(fileName, &error) && FPrompt)
        FPrompt->Show(Prompt::Kind::Error, QStringLiteral("Ошибка"),
                       QStringLiteral("Не удалось сохранить лог в файл \"%1\": %2").arg(fileName, error));
}

} // namespace vrs
