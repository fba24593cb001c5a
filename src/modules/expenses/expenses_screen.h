#pragma once
// The business's expenses one calendar month at a time: the month's total and its split by
// category, the expenses as cards (a long press or the context menu deletes one, with a six-second
// undo), and the new-expense form.

#include <QDate>
#include <QWidget>

#include <vector>

#include "core/db/tables/expenses.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class LiveWhileShown;
class MoneyRowList;
class MoneyText;

class ExpensesScreen : public QWidget {
    Q_OBJECT
public:
    explicit ExpensesScreen(AppScope* scope, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QDate month() const { return month_; }
    QLabel* monthLabel() const { return monthLabel_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    MoneyText* totalText() const { return total_; }
    // One (label, total) per category present, largest first.
    std::vector<std::pair<QString, int64_t>> categoryLines() const;
    QLabel* emptyLabel() const { return empty_; }
    MoneyRowList* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    bool loaded() const { return loaded_; }

    // Asks to delete the expense of card `row`, then offers its undo.
    void askDelete(int row);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startLive(QObject* holder);
    void stepMonth(int months);
    void showExpenses(std::vector<db::Expense> expenses);
    void refresh();
    void retranslate();
    void placeAddButton();

    AppScope* scope_;
    QDate month_;
    QLabel* title_;
    QToolButton* previous_;
    QLabel* monthLabel_;
    QToolButton* next_;
    QLabel* totalLabel_;
    MoneyText* total_;
    QWidget* divider_;
    QWidget* categories_;
    QVBoxLayout* categoriesLayout_;
    std::vector<std::pair<QString, int64_t>> categoryTotals_;
    QStackedWidget* body_;
    QLabel* empty_;
    MoneyRowList* list_;
    QPushButton* add_;
    LiveWhileShown* live_;
    std::vector<db::Expense> expenses_;
    bool loaded_ = false;
};

}  // namespace vantrel
