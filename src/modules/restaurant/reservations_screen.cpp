#include "modules/restaurant/reservations_screen.h"

#include <QEvent>

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/dates/date_calendar.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/field_check.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/sheet_dialog.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "l10n/common_texts.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/reservations_delegate.h"
#include "modules/restaurant/reservations_model.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

ReservationsScreen::ReservationsScreen(AppScope* scope, std::function<void(const QString&)> seated, QWidget* parent)
    : QWidget(parent), scope_(scope), seated_(std::move(seated)) {
    const L l = currentL();
    setObjectName(QStringLiteral("reservationsScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(16, 12, 16, 12);
    model_ = new ReservationsModel(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("reservationsList"));
    list_->setModel(model_);
    delegate_ = new ReservationsDelegate(model_, list_);
    list_->setItemDelegate(delegate_);
    list_->setSpacing(4);  // 8 px between rows
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setUniformItemSizes(true);
    box->setContentsMargins(16, 12, 16, 80);  // the floating button never hides the last row
    box->addWidget(list_, 1);
    empty_ = new EmptyState(QStringLiteral("event_seat"), l(texts::rest::noReservations), nullptr, this);
    box->addWidget(empty_, 1);
    new_ = makeButton(l(texts::rest::newReservation), ButtonVariant::Filled, this);
    new_->setObjectName(QStringLiteral("newReservation"));
    new_->setIcon(materialIcon(QStringLiteral("add"), Qt::white));
    new_->setMinimumHeight(48);
    connect(new_, &QPushButton::clicked, this, &ReservationsScreen::create);
    connect(delegate_, &ReservationsDelegate::arrivedClicked, this, &ReservationsScreen::seat);
    connect(delegate_, &ReservationsDelegate::menuClicked, this, &ReservationsScreen::showMenu);
    connect(delegate_, &ReservationsDelegate::rowClicked, this, &ReservationsScreen::edit);

    connect(&scope_->tables(), &ObservableBase::changed, this, &ReservationsScreen::rebuild);
    connect(&scope_->reservations(), &ObservableBase::changed, this, &ReservationsScreen::rebuild);
    startMinuteTick(this, [this] { tick(); });
    rebuild();
}

void ReservationsScreen::rebuild() {
    model_->setLists(scope_->reservations().value(), scope_->tables().value(), scope_->platform().now());
    const bool empty = model_->rowCount() == 0;
    empty_->setVisible(empty);
    list_->setVisible(!empty);
    new_->raise();
}

void ReservationsScreen::tick() { model_->setNow(scope_->platform().now()); }

void ReservationsScreen::changeEvent(QEvent* event) {
    // The rows paint in the view's language by themselves; the list keeps its position.
    if (event->type() == QEvent::LanguageChange) {
        const L l = currentL();
        empty_->setText(l(texts::rest::noReservations));
        new_->setText(l(texts::rest::newReservation));
        placeNewButton();
    }
    if (event->type() == QEvent::LayoutDirectionChange) placeNewButton();
    QWidget::changeEvent(event);
}

void ReservationsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeNewButton();
}

void ReservationsScreen::placeNewButton() {
    new_->adjustSize();
    const QSize s = new_->sizeHint();
    const QRect logical(width() - 24 - s.width(), height() - 24 - s.height(), s.width(), s.height());
    new_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
    new_->raise();
}

void ReservationsScreen::seat(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    db::Reservation r = model_->reservationAt(row);
    if (model_->isBusy(r.id)) return;
    // A table deleted since the booking has no card on the floor: the guests are seated as for
    // "Any table", never on an order no card shows.
    if (r.tableId) {
        const auto& tables = scope_->tables().value();
        if (std::none_of(tables.begin(), tables.end(), [&](const db::DiningTable& t) { return t.id == *r.tableId; }))
            r.tableId.reset();
    }
    model_->setBusy(r.id, true);
    const auto& user = scope_->session().value();
    continueOn(this, restaurantServiceOf(scope_).seat(r, user ? std::optional<QString>(user->id) : std::nullopt))
        .then([this, id = r.id](const std::optional<QString>& orderId) {
            model_->setBusy(id, false);
            if (orderId && seated_) seated_(*orderId);
        })
        .onFailed([this, id = r.id] {
            model_->setBusy(id, false);
            failureToast(this, std::current_exception(), "seat a reservation");
        });
}

void ReservationsScreen::setStatus(int row, const QString& status) {
    if (row < 0 || row >= model_->rowCount()) return;
    const QString id = model_->reservationAt(row).id;
    if (model_->isBusy(id)) return;
    model_->setBusy(id, true);
    continueOn(this, restaurantServiceOf(scope_).setReservationStatus(id, status))
        .then([this, id] { model_->setBusy(id, false); })
        .onFailed([this, id] {
            model_->setBusy(id, false);
            failureToast(this, std::current_exception(), "reservation status");
        });
}

void ReservationsScreen::showMenu(int row, const QPoint& at) {
    const L l = currentL();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("reservationMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString id = model_->reservationAt(row).id;
    auto rowOf = [this, id] {
        for (int i = 0; i < model_->rowCount(); ++i)
            if (model_->reservationAt(i).id == id) return i;
        return -1;
    };
    menu->addAction(l(texts::rest::didNotCome), this, [this, rowOf] { setStatus(rowOf(), QStringLiteral("no_show")); });
    QAction* cancel = menu->addAction(materialIcon(QStringLiteral("cancel"), appColors().danger),
                                      l(texts::rest::cancelReservation), this,
                                      [this, rowOf] { setStatus(rowOf(), QStringLiteral("cancelled")); });
    cancel->setData(QStringLiteral("cancelled"));
    menu->popup(at);
}

void ReservationsScreen::edit(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    showReservationForm(this, scope_, model_->reservationAt(row));
}

void ReservationsScreen::create() { showReservationForm(this, scope_); }

namespace {
// What the dialog puts around its form (title, buttons, margins), and the least height of the form
// in a window too low for it all.
constexpr int kFormChrome = 220;
constexpr int kLeastFormHeight = 240;

// The form's scrolling area asks for the whole form's height where the window has room for it,
// each time the form's height changes (the words under a field that shows or goes), so that the
// dialog grows with it rather than hiding its last fields under a scroll bar.
class WholeFormHeight : public QObject {
public:
    WholeFormHeight(QScrollArea* scroll, QWidget* body, QPointer<QWidget> host)
        : QObject(scroll), scroll_(scroll), body_(body), host_(std::move(host)) {
        body->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == body_ && event->type() == QEvent::LayoutRequest) fit();
        return false;
    }

private:
    void fit() {
        body_->ensurePolished();
        const int whole = body_->sizeHint().height();
        const int room = host_ ? host_->height() - kFormChrome : whole;
        scroll_->setMinimumHeight(std::min(whole, std::max(kLeastFormHeight, room)));
    }

    QScrollArea* scroll_;
    QWidget* body_;
    QPointer<QWidget> host_;
};

struct ReservationValues {
    QString name, phone, note, guests;
    QDateTime at;
    std::optional<QString> tableId;
};
}  // namespace

QFuture<void> showReservationForm(QWidget* context, AppScope* scope, std::optional<db::Reservation> r) {
    const L l = currentL();
    const QDateTime opened = scope->platform().now().toLocalTime();
    const QDateTime at = r ? r->at.toLocalTime() : QDateTime(opened.date(), QTime(20, 0), Qt::LocalTime);

    QDialog* dialog = makeDialog(context, QStringLiteral("reservationForm"));
    dialog->setWindowTitle(r ? r->name : l(texts::rest::newReservation));
    auto* outer = new QVBoxLayout(dialog);
    outer->addWidget(plainLabel(dialog->windowTitle(), TextStyle::Title, dialog));
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    body->setFixedWidth(420);
    scroll->setWidget(body);
    scroll->setMinimumWidth(440);
    auto* box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll, 1);

    auto labelled = [&](QBoxLayout* into, const Text& label, QWidget* field) {
        auto* col = new QVBoxLayout;
        col->addWidget(plainLabel(l(label), TextStyle::FieldLabel, body));
        col->addWidget(field);
        if (into) into->addLayout(col);
        return col;
    };
    auto* name = new QLineEdit(r ? r->name : QString(), body);
    name->setObjectName(QStringLiteral("resName"));
    labelled(box, texts::rest::guestName, name);
    // Booked under a name or not at all: a blank one keeps the form open and says so.
    box->addWidget(new FieldCheck(name, requiredError, body));
    auto* phone = new QLineEdit(r ? r->phone.value_or(QString()) : QString(), body);
    phone->setObjectName(QStringLiteral("resPhone"));
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    keepLeftToRight(phone);
    labelled(box, texts::rest::phone, phone);

    auto* when = new QHBoxLayout;
    auto* date = new QDateEdit(body);
    date->setObjectName(QStringLiteral("resDate"));
    date->setLocale(QLocale::c());  // plain digits, without direction marks
    date->setDisplayFormat(pickerFormat(QStringLiteral("dd/MM/yyyy")));
    date->setCalendarPopup(true);
    date->setCalendarWidget(new DateCalendar(date));
    date->setAlignment(Qt::AlignCenter);
    // From today (local midnight when the form opened) to a year after the form opened.
    date->setDateRange(opened.date(), opened.addSecs(31536000).date());
    // Set once the formats are fixed: a change of format re-reads the text shown in the old one.
    date->setDate(at.date());
    auto* time = new QTimeEdit(body);
    time->setObjectName(QStringLiteral("resTime"));
    time->setLocale(QLocale::c());
    time->setDisplayFormat(pickerFormat(QStringLiteral("HH:mm")));
    time->setTime(at.time());
    time->setAlignment(Qt::AlignCenter);
    labelled(when, texts::rest::date, date);
    labelled(when, texts::rest::time, time);
    box->addLayout(when);

    auto* seatsRow = new QHBoxLayout;
    auto* guests = new QLineEdit(r ? QString::number(r->guests) : QStringLiteral("2"), body);
    guests->setObjectName(QStringLiteral("resGuests"));
    guests->setFixedWidth(110);
    guests->setInputMethodHints(Qt::ImhDigitsOnly);
    keepLeftToRight(guests);
    labelled(seatsRow, texts::rest::guests, guests);
    auto* tables = new QComboBox(body);
    tables->setObjectName(QStringLiteral("resTable"));
    tables->addItem(l(texts::rest::anyTable), QString());
    int startIndex = 0;
    for (const db::DiningTable& t : scope->tables().value()) {
        tables->addItem(t.name, t.id);
        if (r && r->tableId == t.id) startIndex = tables->count() - 1;
    }
    tables->setCurrentIndex(startIndex);
    seatsRow->addLayout(labelled(nullptr, texts::rest::tablesChoice, tables), 1);
    box->addLayout(seatsRow);
    // Guests that are no whole number above 0, or more than a dining room holds, are said under the
    // row and keep the form open: never saved as a made-up 2 nor as 9 223 372 036 854 775 807.
    box->addWidget(new FieldCheck(
        guests, [](const QString& text) { return countError(text, kMaxDiningCount, texts::rest::guests); }, body));
    auto* note = new QLineEdit(r ? r->note.value_or(QString()) : QString(), body);
    note->setObjectName(QStringLiteral("resNote"));
    labelled(box, texts::rest::note, note);
    // The whole form shows where the window has room for it; it scrolls only where it has not.
    new WholeFormHeight(scroll, body, context != nullptr ? context->window() : nullptr);
    addDialogButtons(dialog, outer, texts::rest::save);
    if (!r) name->setFocus();

    // A stored table that is no longer listed is kept unless the user picks one. Picking counts even
    // when it lands on the entry already shown: "Any table" chosen again over a deleted table clears it.
    auto tableTouched = std::make_shared<bool>(false);
    QObject::connect(tables, &QComboBox::activated, dialog, [tableTouched](int) { *tableTouched = true; });
    QObject::connect(tables, &QComboBox::currentIndexChanged, dialog, [tableTouched](int) { *tableTouched = true; });
    auto values = std::make_shared<ReservationValues>();
    const std::optional<QString> storedTable = r ? r->tableId : std::nullopt;
    QObject::connect(dialog, &QDialog::finished, dialog, [=](int) {
        values->name = name->text();
        values->phone = phone->text();
        values->note = note->text();
        values->guests = guests->text();
        values->at = QDateTime(date->date(), time->time(), Qt::LocalTime);
        const QString chosen = tables->currentData().toString();
        values->tableId = *tableTouched ? (chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen))
                                        : storedTable;
    });
    QPointer<QWidget> view(context);
    const std::optional<QString> id = r ? std::optional<QString>(r->id) : std::nullopt;
    return continueOn(scope, openDialog(dialog))
        .then([scope, view, values, id](int result) -> QFuture<void> {
            if (result != QDialog::Accepted || values->name.trimmed().isEmpty()) return QtFuture::makeReadyFuture();
            const int64_t guests = parseWholeNumber(values->guests).value_or(1);  // checked by the form
            return continueOn(scope, restaurantServiceOf(scope).saveReservation(id, values->name, values->at.toUTC(),
                                                                                guests, values->phone, values->note,
                                                                                values->tableId))
                .then([](const QString&) {})
                .onFailed([view] { failureToast(view, std::current_exception(), "reservation form"); })
                .future();
        })
        .future();
}

}  // namespace vantrel
