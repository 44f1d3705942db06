// The controls of the programmer window and where they sit.
#include "programmer/gui/main_prog_frm.h"

#include "ui/hint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vrs {

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename T>
T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// Creates every control and layout of the window. It is called from the constructor before the
// controller exists, so nothing here may reach FController. btnCommand's text comes from FMode,
// and the restore and backup mode setters later overwrite it.
void TMainProgFrm::BuildControls()
{
    // The COM page, the only way to a device; its tab is not shown.
    pgcCon = Named(new QTabWidget(this), "pgcCon");
    // The fixed height keeps the page the same size whether or not a tab bar is drawn; with one
    // page, auto-hide leaves the bar out.
    pgcCon->setFixedHeight(137);
    pgcCon->setTabBarAutoHide(true);
    tsCOM = Named(new QWidget, "tsCOM");
    pgcCon->addTab(tsCOM, QStringLiteral("COM"));
    // Its tab is hidden, so nothing else names it for screen readers.
    pgcCon->setAccessibleName(QStringLiteral("COM"));

    auto *portLabel = new QLabel(QStringLiteral("&Порт:"), tsCOM);
    cbbPort = Named(new QComboBox(tsCOM), "cbbPort");
    cbbPort->setMinimumWidth(260);
    cbbPort->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The buddy lets the label's mnemonic move focus to the combo.
    portLabel->setBuddy(cbbPort);
    btnUpdateCom = Named(new QToolButton(tsCOM), "btnUpdateCom");
    btnUpdateCom->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    SetHint(btnUpdateCom, QStringLiteral("Обновить список"));
    cbShowAllPorts = Named(new QCheckBox(QStringLiteral("Показывать &все"), tsCOM), "cbShowAllPorts");

    auto *portRow = new QHBoxLayout;
    portRow->addWidget(portLabel);
    portRow->addWidget(cbbPort);
    portRow->addWidget(btnUpdateCom);
    // The stretch keeps the label, combo and refresh button together on the left as the row
    // widens.
    portRow->addStretch(1);
    auto *page = new QVBoxLayout(tsCOM);
    page->setContentsMargins(12, 12, 12, 12);
    page->addLayout(portRow);
    page->addWidget(cbShowAllPorts);
    page->addStretch(1);

    gbDirect = Named(new QGroupBox(QStringLiteral(" Управление "), this), "gbDirect");
    btnConnect = Named(new QPushButton(QStringLiteral("По&дключить"), gbDirect), "btnConnect");
    // Connect and Cancel start disabled until RefreshControlStates asks the controller.
    btnConnect->setEnabled(false);
    btnDisconnect = Named(new QPushButton(QStringLiteral("&Отключить"), gbDirect), "btnDisconnect");
    btnLogView = Named(new QToolButton(gbDirect), "btnLogView");
    btnLogView->setCheckable(true);
    btnLogView->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    SetHint(btnLogView, QStringLiteral("Показать лог"));
    btnCommand = Named(new QPushButton(ProgrammerCommandText(FMode), gbDirect), "btnCommand");
    btnCommand->setMinimumWidth(100);
    btnCancel = Named(new QPushButton(QStringLiteral("Отм&ена"), gbDirect), "btnCancel");
    SetHint(btnCancel, QStringLiteral("Остановить задание после текущего блока данных"));
    btnCancel->setEnabled(false);
    auto *direct = new QHBoxLayout(gbDirect);
    direct->addWidget(btnConnect);
    direct->addWidget(btnDisconnect);
    direct->addWidget(btnLogView);
    // The stretch pushes the command and cancel buttons to the right edge of the group.
    direct->addStretch(1);
    direct->addWidget(btnCommand);
    direct->addWidget(btnCancel);

    gbService = Named(new QGroupBox(QStringLiteral(" Сервис "), this), "gbService");
    lblSN = Named(new QLabel(QStringLiteral("S/N:"), gbService), "lblSN");
    edtSerialNumber = Named(new QLineEdit(gbService), "edtSerialNumber");
    // The serial number field only displays; it is filled through SerialNumberChanged.
    edtSerialNumber->setEnabled(false);
    lblSN->setBuddy(edtSerialNumber);
    auto *service = new QHBoxLayout(gbService);
    service->addWidget(lblSN);
    service->addWidget(edtSerialNumber, 1);

    auto *groups = new QHBoxLayout;
    // The two groups share the row's width in the ratio 3 to 2.
    groups->addWidget(gbDirect, 3);
    groups->addWidget(gbService, 2);

    pbMain = Named(new QProgressBar(this), "pbMain");
    // This is the same initial state that OnProgress restores for an empty range.
    pbMain->setRange(0, 100);
    pbMain->setValue(0);
    pbMain->setTextVisible(true);
    pbMain->setFormat(QStringLiteral("%p%"));

    statMain = Named(new QStatusBar(this), "statMain");
    statMain->setSizeGripEnabled(false);
    // A long line (a port refused, with what to do) is cut at the window's
    // edge; its whole text is a hover away, and in the log.
    connect(statMain, &QStatusBar::messageChanged, statMain, &QWidget::setToolTip);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 4);
    body->addWidget(pgcCon);
    body->addLayout(groups);
    body->addStretch(1);
    body->addWidget(pbMain);
    // The outer layout has no margins or spacing, so the status bar runs from edge to edge below
    // the margined body.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(statMain);

    // The fixed size matches the fixed page height set above.
    setFixedSize(643, 324);
    // The status line is the job's: hints go to the main window behind.
    PassHintsToOwner(this);
}

} // namespace vrs
