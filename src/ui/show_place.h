#pragma once

#include "check/finding.h"

#include <QList>

#include <vector>

class QWidget;

namespace vrs {

// Where a document window shows a value of its document, for going from a
// finding of the check to the field.  A window keeps one table of these
// beside its own code.
struct TPlaceEntry {
    // The path with its list indexes left out: "asudd.det.bods[].lanes[].num".
    const char *Shape;
    // The object name of the field, or of the list (or a frame holding one).
    const char *Control;
    // A list: the cell's column, and its row path (top-level row, then child
    // row) when the path's indexes do not give it.
    int Column = 0;
    QList<int> Rows = {};
    // Only for the findings of this rule: one value shown in two fields.
    const char *Rule = nullptr;
};

// A path's shape as the tables give it, and its list indexes in order.
QString PathShape(const QString &path, QList<int> *indexes);

// The entry of a finding, with the row path of its list; nullptr when the
// table has none.
const TPlaceEntry *FindPlace(const std::vector<TPlaceEntry> &table, const TFinding &finding, QList<int> *rows);

// Makes the pages holding the control current (tabs of every level), then
// gives the focus to the field, or to the cell of a list at the row path;
// false when there is no such control or row.
bool FocusPlace(QWidget &window, const QString &control, const QList<int> &rows, int column);

// FindPlace, then FocusPlace.
bool ShowPlaceFrom(QWidget &window, const std::vector<TPlaceEntry> &table, const TFinding &finding);

} // namespace vrs
