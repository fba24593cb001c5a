#pragma once
// The store's audit trail: the 500 newest events, narrowed by a chip to sign-in and user events,
// sales and payments, or removals from the till's cart. It only reads.

#include <QWidget>

class QLabel;
class QListView;
class QStackedWidget;

namespace vantrel {

class ActivityModel;
class AppScope;
class EmptyState;
class FilterChips;

class ActivityScreen : public QWidget {
    Q_OBJECT
public:
    explicit ActivityScreen(AppScope* scope, QWidget* parent = nullptr);

    ActivityModel* model() const { return model_; }
    FilterChips* chips() const { return chips_; }
    QListView* view() const { return view_; }
    QLabel* titleLabel() const { return title_; }
    bool showsEmptyState() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showRows();
    void retranslate();

    AppScope* scope_;
    ActivityModel* model_;
    QLabel* title_;
    FilterChips* chips_;
    QStackedWidget* stack_;
    QListView* view_;
    EmptyState* empty_;
};

}  // namespace vantrel
