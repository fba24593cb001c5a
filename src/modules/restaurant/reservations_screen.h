#pragma once
// The coming reservations: seat arrived guests (with a table, the caller opens the table's order),
// mark no-shows and cancellations, and create or edit reservations in the form.

#include <QFuture>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/db/tables/reservations.h"

class QListView;
class QMenu;
class QPushButton;

namespace vantrel {

class AppScope;
class EmptyState;
class ReservationsDelegate;
class ReservationsModel;

class ReservationsScreen : public QWidget {
    Q_OBJECT
public:
    // `seated` is called with the order of a reservation seated at its table.
    ReservationsScreen(AppScope* scope, std::function<void(const QString& orderId)> seated, QWidget* parent = nullptr);

    // --- the actions, as the row's buttons run them ---
    void seat(int row);
    void setStatus(int row, const QString& status);  // "no_show", "cancelled"
    void edit(int row);
    void create();

    // --- what a test drives and reads ---
    ReservationsModel* model() const { return model_; }
    QListView* list() const { return list_; }
    ReservationsDelegate* delegate() const { return delegate_; }
    EmptyState* emptyState() const { return empty_; }
    QPushButton* newButton() const { return new_; }
    // Re-reads the clock: a reservation whose time passed turns to the warning colour.
    void tick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void showMenu(int row, const QPoint& at);
    void placeNewButton();

    AppScope* scope_;
    std::function<void(const QString&)> seated_;
    ReservationsModel* model_ = nullptr;
    ReservationsDelegate* delegate_ = nullptr;
    QListView* list_ = nullptr;
    EmptyState* empty_ = nullptr;
    QPushButton* new_ = nullptr;
};

// Opens the form for a new reservation (none) or to edit `r`; saves on "Save" with a name.
QFuture<void> showReservationForm(QWidget* context, AppScope* scope, std::optional<db::Reservation> r = std::nullopt);

}  // namespace vantrel
