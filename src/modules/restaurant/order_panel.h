#pragma once
// The order's side of the order screen: its lines (a waiting line with − qty +, a sent one with its
// kitchen state), the delivery fee, the total, and "Send to kitchen", "Split the bill" and "Pay".
// It follows nothing itself: the screen (or the narrow layout's sheet) hands it each new state.

#include <QWidget>

#include <optional>

#include "core/services/open_order.h"

class QLabel;
class QPushButton;
class QToolButton;
class QScrollArea;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class EmptyState;
class MoneyText;

class OrderPanel : public QWidget {
    Q_OBJECT
public:
    OrderPanel(AppScope* scope, QWidget* parent = nullptr);

    // None: the order is no longer open (paid or cancelled); the panel shows nothing, neither a
    // total nor the buttons.
    void setOrder(const std::optional<OpenOrder>& order);
    const std::optional<OpenOrder>& order() const { return order_; }
    // Disables the three buttons while an action of the screen runs.
    void setBusy(bool busy);

    // --- what a test reads and drives ---
    QPushButton* sendButton() const { return send_; }
    QPushButton* splitButton() const { return split_; }
    QPushButton* payButton() const { return pay_; }
    MoneyText* totalText() const { return total_; }
    QWidget* feeRow() const { return feeRow_; }
    EmptyState* emptyState() const { return empty_; }
    // The rows, one per line: its label, amount line, and trailing text ("2", or "1 ×  Ready").
    struct Row {
        QString itemId;
        QString status;
        std::optional<QString> note;
        QWidget* widget = nullptr;
        QLabel* label = nullptr;
        QLabel* amount = nullptr;
        QLabel* trailing = nullptr;     // quantity (new) or quantity " ×  " (sent, ready, served)
        QWidget* pill = nullptr;        // the status pill, or nullptr for a new line
        QToolButton* minus = nullptr;   // nullptr unless new
        QToolButton* plus = nullptr;
    };
    const std::vector<Row>& rows() const { return rows_; }

signals:
    void sendRequested();
    void payRequested();
    void splitRequested(const OpenOrder& order);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshBeyond();
    void rebuildRows();
    void refreshButtons();
    Row makeRow(const db::OrderItem& item);
    void fillRow(Row& r, const db::OrderItem& item);
    void stepQty(const QString& itemId, int64_t delta);
    void changeQty(const QString& itemId, int64_t qty);

    AppScope* scope_;
    std::optional<OpenOrder> order_;
    bool busy_ = false;
    EmptyState* empty_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listBox_ = nullptr;
    std::vector<Row> rows_;
    QWidget* footer_ = nullptr;  // the fee, the total and the buttons
    QWidget* feeRow_ = nullptr;
    QLabel* feeLabel_ = nullptr;
    MoneyText* fee_ = nullptr;
    MoneyText* total_ = nullptr;
    QLabel* totalLabel_ = nullptr;
    QLabel* beyond_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* split_ = nullptr;
    QPushButton* pay_ = nullptr;
};

}  // namespace vantrel
