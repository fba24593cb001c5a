#pragma once
// One line of the document being written, as a card: its description (typed for a free line, the
// product's name otherwise), quantity, unit price and line total. The card owns its three fields;
// the quantity, price and typed description are written back into its DocLine on every change.

#include <QFrame>

#include "core/services/doc_line.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace vantrel {

class MoneyField;
class QuantityField;
class MoneyText;

class EditorRow : public QFrame {
    Q_OBJECT
public:
    explicit EditorRow(DocLine line, QWidget* parent = nullptr);

    const DocLine& line() const { return line_; }
    // The line total shown: quantity × unit price (rounded half away from zero) less the line's
    // discount; 0 for a line the store could not keep (one built beyond the bound, never typed).
    int64_t amount() const;

    // Reads the three fields into the line: an unreadable quantity or price counts as 0, the
    // description is taken as typed.
    void sync();

    QLineEdit* descriptionField() const { return description_; }  // null for a product line
    QLabel* productLabel() const { return productName_; }           // null for a free line
    QLineEdit* qtyField() const;
    QuantityField* quantityField() const { return qty_; }
    MoneyField* priceField() const { return price_; }
    MoneyText* totalText() const { return total_; }
    QToolButton* deleteButton() const { return delete_; }

    void retranslate();

signals:
    // A field changed; the line was synced.
    void edited();
    void removeRequested();

private:
    void fitFields();

    DocLine line_;
    QLineEdit* description_ = nullptr;
    QLabel* productName_ = nullptr;
    QuantityField* qty_;
    MoneyField* price_;
    MoneyText* total_;
    QToolButton* delete_;
    // The last quantity and price texts that made a line the store can keep.
    QString acceptedQty_;
    QString acceptedPrice_;
};

}  // namespace vantrel
