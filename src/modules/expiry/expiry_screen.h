#pragma once
// The batches that still hold stock, with their expiry dates and days left, narrowed by how soon
// they expire and by a search; a long press (or the context menu) deletes a batch after asking,
// and "Receive a batch" (or the new-item key) records one.

#include <QPersistentModelIndex>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace vantrel {

class AppScope;
class EmptyState;
class ExpiryModel;
class FilterChips;

class ExpiryScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 600;

    explicit ExpiryScreen(AppScope* scope, QWidget* parent = nullptr);

    ExpiryModel* model() const { return model_; }
    FilterChips* chips() const { return chips_; }
    QLineEdit* searchField() const { return search_; }
    QListView* view() const { return view_; }
    QPushButton* receiveButton() const { return receive_; }
    bool showsEmptyState() const;

    // Asks, then deletes the batch of `row`.
    void askToDelete(int row);
    void receiveBatch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showBatches();
    void showCounts();
    void placeReceiveButton();
    void retranslate();

    AppScope* scope_;
    ExpiryModel* model_;
    QLabel* title_;
    QLineEdit* search_;
    FilterChips* chips_;
    QStackedWidget* stack_;
    QListView* view_;
    EmptyState* empty_;
    QPushButton* receive_;
    QTimer* longPress_;
    QPersistentModelIndex pressed_;
};

}  // namespace vantrel
