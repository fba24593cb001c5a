#pragma once
// The day journal tab: one local calendar day of money moved (payments, expenses, drawer
// movements, owner withdrawals) with the day's money in and out; arrows and a date picker change
// the day.

#include <QWidget>

#include <vector>

#include "core/services/money_types.h"
#include "l10n/l10n.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vantrel {

class AppScope;
class EmptyState;
class LiveWhileShown;
class MoneyRowList;
class MoneyText;

// The title of a journal entry: its first " · " piece as an expense category's words (other
// text unchanged), "—" for an empty label.
QString journalTitle(const L& l, const QString& label);
// The subtitle: the time, " · " and the method's words ("Owner withdrawal" for an owner's).
QString journalSubtitle(const L& l, const JournalEntry& entry);

class JournalTab : public QWidget {
    Q_OBJECT
public:
    explicit JournalTab(AppScope* scope, QWidget* parent = nullptr);

    bool loaded() const { return loaded_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QPushButton* dayButton() const { return day_; }
    MoneyText* moneyIn() const { return in_; }
    MoneyText* moneyOut() const { return out_; }
    EmptyState* emptyState() const { return empty_; }
    MoneyRowList* list() const { return list_; }
    // Opens the date picker (from 1 January 2020 to today, on the shown day).
    void pickDate();

protected:
    void changeEvent(QEvent* event) override;

private:
    void startLive(QObject* holder);
    void refresh();
    void retranslate();

    AppScope* scope_;
    QToolButton* previous_;
    QPushButton* day_;
    QToolButton* next_;
    MoneyText* in_;
    MoneyText* out_;
    QStackedWidget* body_;
    EmptyState* empty_;
    MoneyRowList* list_;
    LiveWhileShown* live_;
    std::vector<JournalEntry> entries_;
    bool loaded_ = false;
};

}  // namespace vantrel
