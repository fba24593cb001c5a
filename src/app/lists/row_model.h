#pragma once
// The rows of the cash and money lists (drawer movements, cheques, closings, expenses, accounts,
// the day journal, the staff) as one list model: each row is data to paint, never a widget, so
// a busy day's journal or a month of expenses stays one view however long it gets.

#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

struct MoneyRow {
    QString key;              // what the row stands for (a row id); rows with the same keys keep their places
    QString icon;             // a Material Icons name; empty draws none
    QColor iconColor;         // invalid: the text colour
    QString title;            // bold
    QString pill;             // beside the title; empty draws none
    QColor pillColor;
    QString subtitle;         // smaller, muted; "\n" starts a second line
    QColor subtitleColor;     // invalid: muted
    std::optional<int64_t> amount;  // at the end, as money
    QColor amountColor;       // invalid: the text colour
    bool amountHeavy = false; // extra bold instead of bold
    QStringList actions;      // buttons at the end, after the amount
    bool operator==(const MoneyRow&) const = default;
};

class MoneyRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit MoneyRowModel(QObject* parent = nullptr);

    // Rows of the same keys in the same order are repainted in place; anything else resets.
    void setRows(std::vector<MoneyRow> rows);
    const std::vector<MoneyRow>& rows() const { return rows_; }
    const MoneyRow& rowAt(int row) const { return rows_[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the title; accessible text: title, subtitle and amount.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<MoneyRow> rows_;
};

}  // namespace vantrel
