/*
 * Builds the settings dialog, with pages for the device connection, the registration servers and
 * the team journal server, and copies values between it and the application settings. EditSettings
 * is the way in: LoadFrom fills every field, the modal dialog runs, and only on OK does StoreTo
 * write the fields back; the settings file is saved only when the settings report a change. The
 * connection spin boxes accept any value the settings can hold, while their arrow buttons and keys
 * keep to a narrower step range.
 */
#include "shell/settings_dialog.h"

#include "appsettings/settings.h"
#include "journal/journal_server.h"
#include "ui/hint.h"
#include "ui/reg_frame.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>
#include <utility>

namespace vrs {

TStepRangeSpinBox::TStepRangeSpinBox(int stepMinimum, int stepMaximum, QWidget *parent)
    : QSpinBox(parent), FStepMinimum(stepMinimum), FStepMaximum(stepMaximum)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Arrows and Up/Down keys move by whole steps and stop at the step range, not the typed range:
// delay 12000 with step 1 and step range 150..10000 goes to 10000 on one step down.
void TStepRangeSpinBox::stepBy(int steps)
{
    setValue(qBound(FStepMinimum, value() + steps * singleStep(), FStepMaximum));
    // The stepped value is selected so that typing replaces it.
    selectAll();
}

QAbstractSpinBox::StepEnabled TStepRangeSpinBox::stepEnabled() const
{
    // Each arrow is enabled only while the value can still move toward its end of the step range;
    // a typed delay of 0 enables only the up arrow.
    StepEnabled result = StepNone;
    if (value() < FStepMaximum)
        result |= StepUpEnabled;
    if (value() > FStepMinimum)
        result |= StepDownEnabled;
    return result;
}

TfmSettings::TfmSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfmSettings"));
    setWindowTitle(QStringLiteral("Настройки"));
    resize(598, 436);

    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pgcSettings"));
    pages->setAccessibleName(windowTitle());
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tsMainSettings"));
    pages->addTab(page, QStringLiteral("Главное"));

    auto *group = new QGroupBox(QStringLiteral(" Подключение "), page);
    group->setObjectName(QStringLiteral("gbConnection"));
    // Typing is limited only by what the settings can hold (an attempt count
    // of 0 would never connect); the buttons keep to the usual range.
    seComIntervalDelay = new TStepRangeSpinBox(150, 10000, group);
    seComIntervalDelay->setObjectName(QStringLiteral("seComIntervalDelay"));
    // That is 0 to 65535 typed, while the arrows keep to 150..10000.
    seComIntervalDelay->setRange(0, std::numeric_limits<quint16>::max());
    seComConnectTryCount = new TStepRangeSpinBox(1, 100, group);
    seComConnectTryCount->setObjectName(QStringLiteral("seComConnectTryCount"));
    // That is 1 to 255 typed and 1 to 100 with the arrows.
    seComConnectTryCount->setRange(1, std::numeric_limits<quint8>::max());

    auto *grid = new QGridLayout(group);
    // Each label names its field for the keyboard and for screen readers.
    auto *lblDelay = new QLabel(QStringLiteral("&Задержка подключения (мс) : "), group);
    lblDelay->setBuddy(seComIntervalDelay);
    auto *lblTries = new QLabel(QStringLiteral("&Макс. кол-во попыток :"), group);
    lblTries->setBuddy(seComConnectTryCount);
    grid->addWidget(lblDelay, 0, 0);
    grid->addWidget(seComIntervalDelay, 0, 1);
    grid->addWidget(lblTries, 1, 0);
    grid->addWidget(seComConnectTryCount, 1, 1);
    grid->setColumnStretch(2, 1);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);
    pageLayout->addStretch(1);

    // The registration servers a new PLM configuration starts with at this
    // site; "Default" here goes back to the list the program came with.
    auto *serversPage = new QWidget(pages);
    serversPage->setObjectName(QStringLiteral("tsRegServers"));
    pages->addTab(serversPage, QStringLiteral("Серверы регистрации"));
    frmRegServers = new TfrmReg(serversPage);
    frmRegServers->setObjectName(QStringLiteral("frmRegServers"));
    frmRegServers->SetDefaultsSource(&BuiltInRegServers);
    auto *btnAddServer = new QPushButton(QStringLiteral("&Добавить"), serversPage);
    btnAddServer->setObjectName(QStringLiteral("btnAddServer"));
    auto *btnDeleteServer = new QPushButton(QStringLiteral("&Удалить"), serversPage);
    btnDeleteServer->setObjectName(QStringLiteral("btnDeleteServer"));
    connect(btnAddServer, &QPushButton::clicked, this, [this] {
        // A default-constructed server supplies the new row's address, port and URL.
        const TRegServer entry;
        frmRegServers->AddServer(entry.Address, entry.Port, entry.Url);
    });
    connect(btnDeleteServer, &QPushButton::clicked, this,
            [this] { frmRegServers->RemoveServer(frmRegServers->SelectedRow()); });
    auto *serverButtons = new QHBoxLayout;
    serverButtons->addWidget(btnAddServer);
    serverButtons->addWidget(btnDeleteServer);
    serverButtons->addStretch(1);
    auto *serversNote = new QLabel(
        QStringLiteral("С этими серверами регистрации начинается каждая новая конфигурация ПЛМ-3, "
                       "их же восстанавливает кнопка «Default» в окне конфигурации. "
                       "«Default» здесь возвращает список, с которым поставляется программа."),
        serversPage);
    serversNote->setWordWrap(true);
    auto *serversLayout = new QVBoxLayout(serversPage);
    serversLayout->addWidget(serversNote);
    serversLayout->addWidget(frmRegServers, 1);
    serversLayout->addLayout(serverButtons);

    // The journal page's fields are members, so LoadFrom and StoreTo reach them like the others.
    pages->addTab(BuildJournalPage(pages), QStringLiteral("Журнал"));

    auto *btnOk = new QPushButton(QStringLiteral("&ОК"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // As the default button, OK is what Enter in a field presses.
    btnOk->setDefault(true);
    auto *btnCancel = new QPushButton(QStringLiteral("О&тмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(bottom);
}

// Builds the journal page: a note on where the journal is kept and where the password comes from,
// then one labelled row per server field.
QWidget *TfmSettings::BuildJournalPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("tsJournal"));
    auto *note = new QLabel(
        QStringLiteral("Журнал работ с устройствами ведётся на этом компьютере. Если указан сервер "
                       "PostgreSQL команды, записи отправляются и туда. Пустое имя сервера — "
                       "журнал только на этом компьютере. Пароль здесь не хранится: его берёт "
                       "из файла ~/.pgpass клиент PostgreSQL (строка "
                       "«сервер:порт:база:пользователь:пароль», права 0600)."),
        page);
    note->setObjectName(QStringLiteral("lblJournalNote"));
    note->setWordWrap(true);

    edJournalHost = new QLineEdit(page);
    edJournalHost->setObjectName(QStringLiteral("edJournalHost"));
    SetHint(edJournalHost, QStringLiteral("Имя или адрес сервера PostgreSQL, или папка его сокета (например, "
                                          "/run/postgresql); пусто — без сервера"));
    seJournalPort = new QSpinBox(page);
    seJournalPort->setObjectName(QStringLiteral("seJournalPort"));
    // Port 0 cannot be chosen; a stored 0 is shown as 1, since setValue keeps to the range.
    seJournalPort->setRange(1, 65535);
    seJournalPort->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetHint(seJournalPort, QStringLiteral("Порт сервера PostgreSQL (обычно 5432)"));
    edJournalDatabase = new QLineEdit(page);
    edJournalDatabase->setObjectName(QStringLiteral("edJournalDatabase"));
    SetHint(edJournalDatabase, QStringLiteral("База данных журнала на сервере"));
    edJournalUser = new QLineEdit(page);
    edJournalUser->setObjectName(QStringLiteral("edJournalUser"));
    SetHint(edJournalUser, QStringLiteral("Пользователь базы данных; пусто — имя входа в систему"));

    auto *group = new QGroupBox(QStringLiteral(" Сервер журнала команды "), page);
    group->setObjectName(QStringLiteral("gbJournalServer"));
    auto *grid = new QGridLayout(group);
    // Captions are UTF-8 byte strings turned into text in the loop; each & marks the access key
    // that focuses the label's buddy field.
    const std::pair<const char *, QWidget *> rows[] = {
        {"&Сервер или папка сокета:", edJournalHost},
        {"&Порт:", seJournalPort},
        {"&База данных:", edJournalDatabase},
        {"По&льзователь:", edJournalUser},
    };
    int row = 0;
    for (const auto &[caption, field] : rows) {
        auto *label = new QLabel(QString::fromUtf8(caption), group);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    // Only the field column stretches, so the labels keep their width.
    grid->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(note);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

// Fills every field from the settings; a value outside a spin box's range shows clamped, so a
// stored try count of 0 appears as 1.
void TfmSettings::LoadFrom(const TSettings &settings)
{
    const TJournalServer &server = settings.JournalServer();
    edJournalHost->setText(server.host);
    seJournalPort->setValue(server.port);
    edJournalDatabase->setText(server.database);
    edJournalUser->setText(server.user);
    seComIntervalDelay->setValue(settings.ComIntervalDelay());
    seComConnectTryCount->setValue(settings.ComConnectTryCount());
    frmRegServers->SetServers(settings.RegServers());
}

// Writes every field back through the setters; whether anything changed is left to the settings'
// Modified flag, which EditSettings reads.
void TfmSettings::StoreTo(TSettings &settings) const
{
    // A value still being typed when OK is pressed counts as entered.
    seComIntervalDelay->interpretText();
    seComConnectTryCount->interpretText();
    settings.SetComIntervalDelay(seComIntervalDelay->value());
    settings.SetComConnectTryCount(seComConnectTryCount->value());
    // The server table's open edit is committed before its list is read.
    frmRegServers->CommitEdit();
    settings.SetRegServers(frmRegServers->Servers());

    // The port is interpreted before the host test, so a half-typed port counts whenever a host is
    // given.
    seJournalPort->interpretText();
    // Without a host there is no server, whatever else the page holds.
    TJournalServer server;
    // A host of only spaces counts as empty, but a host that is kept is stored untrimmed, spaces
    // and all.
    if (!edJournalHost->text().trimmed().isEmpty()) {
        server.host = edJournalHost->text();
        server.port = seJournalPort->value();
        server.database = edJournalDatabase->text();
        server.user = edJournalUser->text();
    }
    // Always set, so clearing the host replaces a stored server with the default-constructed one.
    settings.SetJournalServer(server);
}

// True only when OK was pressed and the settings then reported a change and were saved; Cancel, or
// OK with nothing changed, returns false and saves nothing.
bool EditSettings(QWidget *parent, TSettings &settings)
{
    TfmSettings dialog(parent);
    dialog.LoadFrom(settings);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StoreTo(settings);
    if (!settings.Modified())
        return false;
    settings.Save();
    return true;
}

} // namespace vrs
