#pragma once
// Today's sales per waiter: for each user who opened orders paid today, how many and for what total.

#include <QFuture>
#include <QWidget>

#include <optional>

#include "core/services/count_and_total.h"

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class EmptyState;

// The content of the dialog: computed when built and again when the users list changes.
class WaiterReport : public QWidget {
    Q_OBJECT
public:
    explicit WaiterReport(AppScope* scope, QWidget* parent = nullptr);

    // --- what a test reads ---
    bool isLoading() const;
    // One "name|count text" per row, in the report's order.
    QStringList rowTexts() const;
    EmptyState* emptyState() const { return empty_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void load();
    void showRows(const CountsAndTotals& rows);

    AppScope* scope_;
    int generation_ = 0;  // a result older than the last request is dropped
    QWidget* progress_ = nullptr;  // the busy area
    EmptyState* empty_ = nullptr;
    QWidget* rows_ = nullptr;
    QVBoxLayout* rowsBox_ = nullptr;
    QStringList texts_;
    std::optional<CountsAndTotals> shown_;  // the last result shown, for a change of language
};

// Opens the report as a dialog over `context`; the future finishes once it is closed.
QFuture<void> showWaiterReport(QWidget* context, AppScope* scope);

}  // namespace vantrel
