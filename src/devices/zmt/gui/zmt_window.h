#pragma once

#include "devices/zmt/zmt_model.h"
#include "ui/base_mdi.h"
#include "ui/document_registry.h"
#include "ui/identifier_table.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace vrs {

class TIdentifierTree;

// The document window of an electricity-meter controller configuration.
// Its controls edit a TZmtModel; every change is stored in the model at once.
class TfmConfZMT : public TfmBaseMDI {
    Q_OBJECT
public:
    // factory: makes the document's TZmtModel (default: a new TZmtModel).
    explicit TfmConfZMT(ModelFactory factory = {}, QWidget *parent = nullptr);
    ~TfmConfZMT() override;

    const TZmtModel &Model() const;

    static QString Caption();   // "Контроллер электросчетчиков"

    bool ShowPlace(const TFinding &finding) override;

protected:
    void ShowModel() override;

private:
    // A member, not a child object: it goes with the members, before the
    // widgets, so an identifier editor that commits while the widgets are
    // destroyed finds no cell.  A child model would outlive the document and
    // pass that edit on into freed memory.
    TIdentifierTableModel FIds;
    QGroupBox *gbController;
    QLineEdit *edName;
    QLineEdit *edPassword;
    QCheckBox *cbDefaultPassword;
    TIdentifierTree *vtIDs;
};

// The main window's entry for ZMT documents.
TDocumentType ZmtDocumentType();

} // namespace vrs
