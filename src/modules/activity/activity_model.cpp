/*
 * Turns audit rows into what a list view shows, filtering without touching the stored rows.
 * setRows takes the rows with their document numbers, refilter then writes to shown_ the positions
 * in rows_ that pass filter_, and rowAt goes through shown_, so a view row must not be used as an
 * index into rows_. Titles, subtitles and times are worked out on demand from the row, numbers_
 * and names_.
 */
#include "modules/activity/activity_model.h"

#include "app/theme/ui_language.h"
#include "l10n/activity_texts.h"

#include <optional>
#include <utility>

namespace vantrel {

namespace e = db::auditEntities;
namespace a = db::auditActions;

// Sorts by entity, not by action: an approval logged on a document counts under sales, one logged
// on a user under security.
bool activityMatches(ActivityFilter filter, const db::AuditLogData& row) {
    switch (filter) {
    case ActivityFilter::all:
        return true;
    case ActivityFilter::security:
        return row.entity == e::user;
    case ActivityFilter::sales:
        return row.entity == e::document || row.entity == e::payment;
    case ActivityFilter::cart:
        return row.entity == e::cart;
    }
    return true;
}

namespace {

// The numbers of the credit note and the sale an answer about a credit note names, when both are known.
std::optional<std::pair<QString, QString>> answerNumbers(const db::AuditLogData& row,
                                                         const QHash<QString, QString>& numbers) {
    if (row.action != a::creditNoteLinked && row.action != a::creditNoteNotForSale) return std::nullopt;
    // The credit note's id is in entityId and the sale's in details. An unknown id or absent
    // details gives an empty string, and one empty number is enough to return nullopt.
    const QString note = numbers.value(row.entityId), sale = row.details ? numbers.value(*row.details) : QString();
    if (note.isEmpty() || sale.isEmpty()) return std::nullopt;
    return std::pair{note, sale};
}

}  // namespace

QString activityLabel(const L& l, const db::AuditLogData& row, const QHash<QString, QString>& numbers) {
    // Has to come before the plain credit note labels below, which catch the same two actions when
    // a number is unknown.
    if (const auto named = answerNumbers(row, numbers))
        return row.action == a::creditNoteLinked ? texts::auditCreditNoteTiedTo(l, named->first, named->second)
                                                 : texts::auditCreditNoteNotMadeFor(l, named->first, named->second);
    if (row.action == a::signIn) return l(texts::auditSignIn);
    if (row.action == a::signOut) return l(texts::auditSignOut);
    if (row.action == a::wrongPin) return l(texts::auditWrongPin);
    if (row.action == a::locked) return l(texts::auditLocked);
    if (row.action == a::approval) return l(texts::auditApproval);
    // Removal is worded only for the cart; on another entity the raw key is returned.
    if (row.action == a::remove && row.entity == e::cart) return l(texts::auditCartRemove);
    if (row.action == a::creditNoteLinked) return l(texts::auditCreditNoteLinked);
    if (row.action == a::creditNoteNotForSale) return l(texts::auditCreditNoteNotForSale);
    return row.action;
}

ActivityModel::ActivityModel(QObject* parent) : QAbstractListModel(parent) {}

int ActivityModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QString ActivityModel::titleAt(int row) const { return activityLabel(currentL(), rowAt(row), numbers_); }

QString ActivityModel::subtitleAt(int row) const {
    const db::AuditLogData& r = rowAt(row);
    QStringList parts;
    if (r.userId) {
        const QString name = names_.value(*r.userId);
        if (!name.isEmpty()) parts << name;
    }
    if (r.details && !r.details->isEmpty() && !answerNumbers(r, numbers_)) parts << *r.details;
    return parts.join(QStringLiteral(" · "));
}

QString ActivityModel::timeAt(int row) const {
    return rowAt(row).createdAt.toLocalTime().toString(QStringLiteral("dd/MM HH:mm"));
}

QVariant ActivityModel::data(const QModelIndex& index, int role) const {
    // rowAt indexes without a bounds check, so an invalid or outdated index has to stop here.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return titleAt(index.row());
    if (role == Qt::AccessibleTextRole)
        return titleAt(index.row()) + QStringLiteral(", ") + subtitleAt(index.row()) + QStringLiteral(", ") +
               timeAt(index.row());
    return {};
}

void ActivityModel::setRows(ActivityRows rows) {
    beginResetModel();
    rows_ = std::move(rows.rows);
    numbers_ = std::move(rows.numbers);
    // shown_ still holds positions in the old rows_, so it is rebuilt before the reset ends and
    // the view reads again.
    refilter();
    endResetModel();
}

void ActivityModel::setUserNames(UserNames names) {
    if (names == names_) return;
    names_ = std::move(names);
    // Names change subtitles, not which rows show, so no reset is needed. An empty list has no
    // last index to signal.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

void ActivityModel::setFilter(ActivityFilter filter) {
    if (filter == filter_) return;
    beginResetModel();
    filter_ = filter;
    refilter();
    endResetModel();
}

void ActivityModel::refilter() {
    shown_.clear();
    // Rows of user, cart, user under the security filter give shown_ 0 and 2, so view row 1 is
    // rows_[2].
    for (size_t i = 0; i < rows_.size(); ++i)
        if (activityMatches(filter_, rows_[i])) shown_.push_back(i);
}

}  // namespace vantrel
