#pragma once
// What replication puts into sealed messages: row records as read from the store, and messages
// whose keys stay in the order they were added (the order is part of the wire format).

#include "core/db/sql_value.h"
#include "core/json/ordered_json.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <concepts>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace vantrel::sync {

// One replicated row as it travels: {"t": table, "r": {column: value, …}} with the columns in the
// order the store returned them and each value as stored (integer, text or null).
struct RowRecord {
    QString table;
    db::ResultRow row;

    void write(json::OrderedJsonWriter& w) const;
};

// The records as a peer receives them (what apply() takes).
QJsonArray toJsonArray(const std::vector<RowRecord>& rows);
// One stored value: integers stay exact, texts are texts, NULL is null.
void writeValue(json::OrderedJsonWriter& w, const db::SqlValue& v);

// One batch read from the change log: its rows, the log position after it, and whether further
// log entries remain.
struct SyncBatch {
    std::vector<RowRecord> rows;
    int64_t cursor = 0;
    bool more = false;
};

// A JSON object with its keys in the order added. Adding a key again replaces its value in place.
//   SyncMessage().add("since", 12).add("rows", batch.rows)
class SyncMessage {
public:
    SyncMessage& add(const QString& key, QJsonValue value);  // null, and lists/objects from Qt
    // Plain values, each with its own overload so that no conversion picks the wrong JSON kind.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    SyncMessage& add(const QString& key, T number) {
        return put(key, QJsonValue(static_cast<qint64>(number)));
    }
    SyncMessage& add(const QString& key, bool flag) { return put(key, QJsonValue(flag)); }
    // Kept as a real ("12.0"): a QJsonValue would turn a whole real into an integer.
    SyncMessage& add(const QString& key, double number) { return put(key, number); }
    SyncMessage& add(const QString& key, const QString& text) { return put(key, QJsonValue(text)); }
    SyncMessage& add(const QString& key, const char* text) { return put(key, QJsonValue(QString::fromUtf8(text))); }
    SyncMessage& add(const QString& key, std::vector<RowRecord> rows);
    SyncMessage& add(const QString& key, SyncMessage nested);

    bool isEmpty() const { return members_.empty(); }
    qsizetype size() const { return static_cast<qsizetype>(members_.size()); }

    void write(json::OrderedJsonWriter& w) const;
    QByteArray toJson() const;  // compact, UTF-8

private:
    using Value = std::variant<QJsonValue, double, std::vector<RowRecord>, std::shared_ptr<const SyncMessage>>;
    struct Member {
        QString key;
        Value value;
    };
    SyncMessage& put(const QString& key, Value value);

    std::vector<Member> members_;
};

}  // namespace vantrel::sync
