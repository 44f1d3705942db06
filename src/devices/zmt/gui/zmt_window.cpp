/*
 * Builds the window for the electricity-meter controller configuration: a checkable group holding
 * name, password and default-password fields over an identifier tree. The edits and check boxes
 * are bound to the document's TZmtModel through getter and setter pairs, while identifier edits
 * arrive from the tree's table model and are applied through Document().Change. ShowModel refills
 * the tree from the model's identifiers, one group per identifier, and the constructor ends by
 * calling ShowDocument.
 */
#include "devices/zmt/gui/zmt_window.h"

#include "document/document.h"
#include "ui/field_bindings.h"
#include "ui/identifier_tree.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vrs {

namespace {

QString GroupCaption(quint8 kind)
{
    // Every kind other than zikOwnId gets the application caption.
    return kind == zikOwnId ? QStringLiteral("Собственный ID") : QStringLiteral("ID приложения");
}

QLabel *BuddyLabel(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    // The caption also becomes the edit's accessible name, so the field is named for assistive
    // tools even though the label is a separate widget.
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
    return {dtZMT, TfmConfZMT::Caption(),
            [](ModelFactory factory) { return new TfmConfZMT(std::move(factory)); }};
}

TfmConfZMT::TfmConfZMT(ModelFactory factory, QWidget *parent)
    : TfmBaseMDI(dtZMT, Caption(),
                 factory ? std::move(factory) : [] { return std::make_unique<TZmtModel>(); }, parent),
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

    auto bind = Fields().For<TZmtModel>();
    bind.CheckVia(gbController, [](const TZmtModel &m) { return m.Enabled(); },
                  [](TZmtModel &m, bool on) { m.SetEnabled(on); });
    bind.TextVia(edName, [](const TZmtModel &m) { return m.Name(); },
                 [](TZmtModel &m, const QString &text) { m.SetName(text); });
    bind.TextVia(edPassword, [](const TZmtModel &m) { return m.Password(); },
                 [](TZmtModel &m, const QString &text) { m.SetPassword(text); });
    bind.CheckVia(cbDefaultPassword, [](const TZmtModel &m) { return m.DefaultPassword(); },
                  [](TZmtModel &m, bool on) { m.SetDefaultPassword(on); });
    // n is used directly as the model's identifier index, so the tree's rows must stay in the
    // order ShowModel builds them from Identifiers().
    connect(&FIds, &TIdentifierTableModel::IdentifierChanged, this, [this](int n, quint16 value) {
        Document().Change([n, value](TDeviceModel &m) {
            // Relies on the document's model being a TZmtModel, as Model() does.
            static_cast<TZmtModel &>(m).SetIdentifierValue(size_t(n), value);
        });
    });

    ShowDocument();
}

TfmConfZMT::~TfmConfZMT() = default;

const TZmtModel &TfmConfZMT::Model() const
{
    return static_cast<const TZmtModel &>(Document().Model());
}

void TfmConfZMT::ShowModel()
{
    // New rows close any identifier editor unstored: the model's values
    // are the ones to show.
    QList<TIdentifierGroup> groups;
    for (const TZmtIdentifier &id : Model().Identifiers())
        groups.append({GroupCaption(id.kind), {{id.kind, 0, id.name, id.value}}});
    FIds.SetGroups(groups);
}

} // namespace vrs
