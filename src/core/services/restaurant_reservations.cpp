// RestaurantService: reservations and the seating of a reservation.
#include "core/services/restaurant_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/live_query.h"
#include "core/db/session.h"
#include "core/services/blank_text.h"
#include "core/services/service_errors.h"
#include "core/services/signed_in.h"
#include "core/services/sql_conditions.h"

namespace vantrel {

using namespace vantrel::db;

namespace {

// Guests who come late still find their booking in the list for this long.
constexpr int64_t kListedAfterSecs = 3 * 3600;

}  // namespace

// An id selects the update path and no id the insert path, both inside one transaction. The
// sign-in and guest-count checks run before anything is written, so a refused call leaves the
// table as it was.
QFuture<QString> RestaurantService::saveReservation(std::optional<QString> id, QString name, QDateTime at,
                                                    int64_t guests, std::optional<QString> phone,
                                                    std::optional<QString> note, std::optional<QString> tableId) {
    return db_.transaction([self = *this, id = std::move(id), name = std::move(name), at = at.toUTC(), guests,
                            phone = std::move(phone), note = std::move(note),
                            tableId = std::move(tableId)](Session& s) mutable {
        requireSignedIn(self.db_);
        checkDiningCount(guests);
        const QDateTime stamp = self.now();
        ReservationsCompanion values = ReservationsCompanion::insert(name.trimmed(), at);
        values.phone = trimmedOrNone(phone);
        values.note = trimmedOrNone(note);
        values.guests = guests;
        values.tableId = tableId;
        values.updatedAt = stamp;
        if (id) {
            // The update gives the number of rows it changed; zero means no row has this id, and
            // throwing stops the call instead of quietly inserting a new booking.
            if (s.reservations().update(values, kById, {*id}) == 0)
                throw StateException(QStringLiteral("reservation not found"));
            return *id;
        }
        // Set only once the update path has returned, so an edit keeps the row's first device and
        // creation time; the creation time also orders bookings made for the same hour in
        // watchReservations.
        values.deviceId = self.deviceId_;
        values.createdAt = stamp;
        return s.reservations().insertReturning(values).id;
    });
}

// Stores the status as given and doesn't check the sign-in itself: setReservationStatus and seat
// do that before they reach this step.
void RestaurantService::setReservationStatusIn(Session& s, const QString& reservationId, const QString& status) {
    ReservationsCompanion write;
    write.status = status;
    write.updatedAt = now();
    if (s.reservations().update(write, kById, {reservationId}) == 0)
        throw StateException(QStringLiteral("reservation not found"));
}

QFuture<void> RestaurantService::setReservationStatus(QString reservationId, QString status) {
    return db_.transaction([self = *this, reservationId = std::move(reservationId),
                            status = std::move(status)](Session& s) mutable {
        requireSignedIn(self.db_);
        self.setReservationStatusIn(s, reservationId, status);
    });
}

// Table and guests come from the reservation the caller passes, not from a fresh read of its row;
// only the status update touches the stored reservation.
std::optional<QString> RestaurantService::seatIn(Session& outer, const Reservation& reservation,
                                                 const std::optional<QString>& userId) {
    // One transaction: a reservation marked seated always has its table's order.
    return outer.transaction([&](Session& s) -> std::optional<QString> {
        setReservationStatusIn(s, reservation.id, reservationStatuses::seated);
        // Without a table the reservation still becomes seated; the empty result means no order
        // was opened, not that seating failed.
        if (!reservation.tableId) return std::nullopt;
        // This may be an order already open on the table, in which case its guest count is
        // replaced: an order for 2 joined by a reservation for 6 then says 6.
        const QString orderId = openOrderIn(s, reservation.tableId, userId);
        OrdersCompanion write;
        write.guests = reservation.guests;
        write.updatedAt = now();
        s.orders().update(write, kById, {orderId});
        return orderId;
    });
}

QFuture<std::optional<QString>> RestaurantService::seat(Reservation reservation, std::optional<QString> userId) {
    return db_.transaction([self = *this, reservation = std::move(reservation),
                            userId = std::move(userId)](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.seatIn(s, reservation, userId);
    });
}

// A list started at 20:00 goes back 10800 seconds and so shows bookings from 17:00 on, 17:00
// included. A booking whose status changes from booked drops out when the table's change reruns
// the query.
LiveQuery<std::vector<Reservation>>* RestaurantService::watchReservations(QObject* parent) {
    // The cut-off is fixed when the list starts; the shared state starts a new list with each
    // new service.
    const int64_t cutOff = now().toSecsSinceEpoch() - kListedAfterSecs;
    return db_.watch<std::vector<Reservation>>(
        {QStringLiteral("reservations")},
        [cutOff](Session& s) mutable {
            // The id comes last so that bookings equal in both times still keep one fixed order
            // between runs.
            return s.reservations().select(
                QStringLiteral("\"deleted_at\" IS NULL AND \"status\" = ? AND \"at\" >= ?"),
                {reservationStatuses::booked, cutOff}, QStringLiteral("\"at\", \"created_at\", \"id\""));
        },
        parent);
}

}  // namespace vantrel
