/*
 * Builds the PLM identifier table and its tree view, fills the table with fixed rows and sends
 * each edit back with its row's kind and module. Show asks the ValueOf callback for every row's
 * value when it builds the rows, so the table shows new model values only after another Show.
 * OnEdit maps the edited row number back to that row's kind and module before calling Store.
 */
#include "devices/plm/gui/plm_ids.h"

#include "devices/plm/plm_values.h"
#include "ui/identifier_table.h"
#include "ui/identifier_tree.h"

namespace vrs::plmids {

namespace {

// Rows store kind and module as plain bytes; these constants give the enum values in that form for
// MakeRow and for Store.
constexpr quint8 kOwn = quint8(TIdKind::Own), kApplication = quint8(TIdKind::Application);
constexpr quint8 kPLM = quint8(TIdModule::PLM), kSO = quint8(TIdModule::SO), kKD = quint8(TIdModule::KD);

using Row = TIdentifier;

Row MakeRow(quint8 kind, quint8 module, const QString &label, const ValueOf &value)
{
    Row row;
    row.Kind = kind;
    row.Module = module;
    row.Label = label;
    row.Value = value(kind, module);
    return row;
}

} // namespace

TIdentifierTableModel *NewTable(QObject *parent)
{
    // Values are limited to 1..65535, which fits quint16 with zero excluded.
    return new TIdentifierTableModel(TIdentifierTableModel::HexStyle::TwoDigits, 1, 65535, parent);
}

QTreeView *NewTree(QWidget *parent, TIdentifierTableModel *table)
{
    auto *tree = new TIdentifierTree(parent);
    tree->setObjectName(QStringLiteral("vtIDs"));
    tree->setAccessibleName(QStringLiteral("Идентификаторы"));
    tree->SetTable(table);
    tree->SetEditOnClick(false);
    return tree;
}

void Show(TIdentifierTableModel &table, const ValueOf &value)
{
    // There are two groups: own IDs for PLM, SO and KD, and application IDs for SO and KD only,
    // with no application row for PLM.
    table.SetGroups({
        {QStringLiteral("Собственный ID"),
         {MakeRow(kOwn, kPLM, QStringLiteral("ПЛМ"), value),
          MakeRow(kOwn, kSO, QStringLiteral("СО"), value),
          MakeRow(kOwn, kKD, QStringLiteral("КД"), value)}},
        {QStringLiteral("ID приложения"),
         {MakeRow(kApplication, kSO, QStringLiteral("СО"), value),
          MakeRow(kApplication, kKD, QStringLiteral("КД"), value)}},
    });
}

void OnEdit(TIdentifierTableModel &table, QObject *context, Store store)
{
    // The context object limits the connection's life; the table is captured by reference, so it
    // must outlive the connection. n is the row's number in the table.
    QObject::connect(&table, &TIdentifierTableModel::IdentifierChanged, context,
                     [&table, store](int n, quint16 value) {
                         const Row &row = table.Identifier(n);
                         store(row.Kind, row.Module, value);
                     });
}

} // namespace vrs::plmids
