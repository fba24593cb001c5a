#pragma once
// The bill split: per line of the order (whatever its kitchen state) the pieces this guest pays,
// and, as an aid, the equal share of the whole bill for a number of people.

#include <QDialog>

#include <vector>

#include "core/services/open_order.h"
#include "core/services/restaurant_service.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace vantrel {

class SplitDialog : public QDialog {
    Q_OBJECT
public:
    SplitDialog(OpenOrder order, QWidget* parent = nullptr);

    const OpenOrder& order() const { return order_; }
    const ItemQuantities& chosen() const { return chosen_; }
    int64_t chosenTotal() const;
    // Every piece of every line as the dialog was opened with it.
    bool coversWholeOrder() const;
    int people() const { return people_; }
    // ceil(order total ÷ people), in hundredths.
    int64_t share() const;

    // --- what a test drives and reads ---
    struct Row {
        QString itemId;
        QToolButton* minus;
        QLabel* chosen;
        QToolButton* plus;
    };
    const std::vector<Row>& rows() const { return rows_; }
    QToolButton* peopleMinus() const { return peopleMinus_; }
    QToolButton* peoplePlus() const { return peoplePlus_; }
    QLabel* shareLabel() const { return share_; }
    QPushButton* payButton() const { return pay_; }

private:
    void step(size_t row, int64_t delta);
    void refresh();

    OpenOrder order_;
    ItemQuantities chosen_;
    int people_ = 2;
    std::vector<Row> rows_;
    QToolButton* peopleMinus_ = nullptr;
    QLabel* peopleCount_ = nullptr;
    QToolButton* peoplePlus_ = nullptr;
    QLabel* share_ = nullptr;
    QPushButton* pay_ = nullptr;
};

}  // namespace vantrel
