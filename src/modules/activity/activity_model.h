#pragma once
// The rows of the activity screen: the newest audit events that pass the chosen filter, each
// with its readable action, its user and details, and its local time.

#include <QAbstractListModel>

#include <vector>

#include "core/db/tables/audit_log.h"
#include "core/services/activity_log.h"
#include "l10n/l10n.h"

namespace vantrel {

// In chip order.
enum class ActivityFilter { all, security, sales, cart };

bool activityMatches(ActivityFilter filter, const db::AuditLogData& row);
// The readable action: the known keys in words, anything else exactly as stored. An answer about a
// credit note of no sale names the credit note and the sale by their numbers in `numbers` (document
// id → number) where both are there.
QString activityLabel(const L& l, const db::AuditLogData& row, const QHash<QString, QString>& numbers = {});

class ActivityModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ActivityModel(QObject* parent = nullptr);

    void setRows(ActivityRows rows);
    void setUserNames(UserNames names);
    void setFilter(ActivityFilter filter);
    ActivityFilter filter() const { return filter_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const db::AuditLogData& rowAt(int row) const { return rows_[shown_[static_cast<size_t>(row)]]; }
    QString titleAt(int row) const;
    // The user's name and the details, the empty ones left out, joined by " · " (an answer about a
    // credit note, whose title names its documents, shows no ids).
    QString subtitleAt(int row) const;
    // "dd/MM HH:mm" in local time.
    QString timeAt(int row) const;
    bool isWarningAt(int row) const { return db::isWarningAuditAction(rowAt(row).action); }

private:
    void refilter();

    std::vector<db::AuditLogData> rows_;
    QHash<QString, QString> numbers_;  // of the documents the rows name
    std::vector<size_t> shown_;
    UserNames names_;
    ActivityFilter filter_ = ActivityFilter::all;
};

}  // namespace vantrel
