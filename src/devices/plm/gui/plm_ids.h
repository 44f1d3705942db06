#pragma once

#include <QtGlobal>

#include <functional>

class QObject;
class QTreeView;
class QWidget;

namespace vrs {

class TIdentifierTableModel;

// The identifier page of the PLM window over the shared identifier table:
// "Собственный ID" with ПЛМ, СО and КД, "ID приложения" with СО and КД, values
// 1..65535, Hex with at least two digits.  Kinds and modules are the
// document's numbers (TIdKind, TIdModule).
namespace plmids {

TIdentifierTableModel *NewTable(QObject *parent);
// The tree "vtIDs" (a TIdentifierTree); a double click edits a Dec or Hex
// cell.
QTreeView *NewTree(QWidget *parent, TIdentifierTableModel *table);

using ValueOf = std::function<quint16(quint8 kind, quint8 module)>;
using Store = std::function<void(quint8 kind, quint8 module, quint16 value)>;

// Refills the five rows (a model reset) with the values given.
void Show(TIdentifierTableModel &table, const ValueOf &value);
// Every edit of a value is passed on while `context` lives.
void OnEdit(TIdentifierTableModel &table, QObject *context, Store store);

} // namespace plmids

} // namespace vrs
