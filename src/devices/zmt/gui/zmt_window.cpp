#include "devices/zmt/gui/zmt_window.h"

#include "ui/identifier_tree.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vrs {

namespace {

QString GroupCaption(quint8 kind)
{
    return kind == zikOwnId ? QStringLiteral("Собственный ID") : QStringLiteral("ID приложения");
}

QLabel *BuddyLabel(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(caption);
    return label;
}

} // namespace

QString TfmConfZMT::Caption()
{
    return QStringLiteral("Контроллер электросчетчиков");
}

TDocumentType ZmtDocumentType()
{
    return {dtZMT, TfmConfZMT::Caption(), ZmtModel().rootKey(), [] { return new TfmConfZMT; }};
}

TfmConfZMT::TfmConfZMT(QWidget *parent)
    : TfmBaseMDI(dtZMT, Caption(), parent),
      FIds(TIdentifierTableModel::HexStyle::Plain, 0, 65535)
{
    setObjectName(QStringLiteral("TfmConfZMT"));

    gbController = new QGroupBox(QStringLiteral(" Контроллер электросчетчиков "), Client());
    gbController->setObjectName(QStringLiteral("gbController"));
    gbController->setCheckable(true);
    edName = new QLineEdit(gbController);
    edName->setObjectName(QStringLiteral("edName"));
    edPassword = new QLineEdit(gbController);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    // The mask is "*", not the platform's dot.
    edPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    cbDefaultPassword = new QCheckBox(QStringLiteral("Пароль по умолчанию"), gbController);
    cbDefaultPassword->setObjectName(QStringLiteral("cbDefaultPassword"));
    vtIDs = new TIdentifierTree(gbController);
    vtIDs->SetEditOnClick(true);
    // The value typed is the value kept, even when the editor closes by Esc.
    vtIDs->SetLiveCommit(true);
    vtIDs->SetTable(&FIds);

    auto *fields = new QGridLayout;
    fields->addWidget(BuddyLabel(QStringLiteral("Наименование :"), edName, gbController), 0, 0);
    fields->addWidget(edName, 0, 1);
    fields->addWidget(BuddyLabel(QStringLiteral("Пароль:"), edPassword, gbController), 1, 0);
    fields->addWidget(edPassword, 1, 1);
    fields->addWidget(cbDefaultPassword, 1, 2);
    fields->setColumnStretch(1, 1);
    auto *groupLayout = new QVBoxLayout(gbController);
    groupLayout->addLayout(fields);
    groupLayout->addWidget(vtIDs, 1);

    auto *layout = new QVBoxLayout(Client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gbController, 1);
    SetClientSize(617, 407);

    connect(gbController, &QGroupBox::toggled, this, [this](bool on) { FModel.setEnabled(on); });
    connect(edName, &QLineEdit::textChanged, this,
            [this](const QString &text) { FModel.setName(text); });
    connect(edPassword, &QLineEdit::textChanged, this,
            [this](const QString &text) { FModel.setPassword(text); });
    connect(cbDefaultPassword, &QCheckBox::toggled, this,
            [this](bool on) { FModel.setDefaultPassword(on); });
    connect(&FIds, &TIdentifierTableModel::IdentifierChanged, this,
            [this](int n, quint16 value) { FModel.setIdentifierValue(size_t(n), value); });

    ShowModel();
}

TfmConfZMT::~TfmConfZMT() = default;

void TfmConfZMT::ResetDocument()
{
    FModel.Reset();
    ShowModel();
}

std::optional<JsonValue> TfmConfZMT::BuildDocument() const
{
    return FModel.BuildJSON();
}

bool TfmConfZMT::LoadDocument(const JsonValue &root, QString *message)
{
    // The model loads all or nothing, so a rejected configuration leaves
    // the window exactly as it was.
    return FModel.LoadJSON(root, message);
}

void TfmConfZMT::ShowModel()
{
    {
        const QSignalBlocker b1(gbController), b2(edName), b3(edPassword), b4(cbDefaultPassword);
        gbController->setChecked(FModel.enabled());
        edName->setText(FModel.name());
        edPassword->setText(FModel.password());
        cbDefaultPassword->setChecked(FModel.defaultPassword());
    }
    // New rows close any identifier editor unstored: the model's values
    // are the ones to show.
    QList<TIdentifierGroup> groups;
    for (const ZmtIdentifier &id : FModel.identifiers())
        groups.append({GroupCaption(id.kind), {{id.kind, 0, id.name, id.value}}});
    FIds.SetGroups(groups);
}

} // namespace vrs
