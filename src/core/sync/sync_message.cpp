/*
 * Turns stored rows and keyed values into JSON text with a fixed key order. Each add overload ends
 * in put, which keeps one member per key; write then visits the members in that order, handing row
 * lists to RowRecord::write and nested messages to their own write. toJsonArray uses the same row
 * writer, so a row has one form on both routes.
 */
#include "core/sync/sync_message.h"

#include <QJsonDocument>

#include <type_traits>

namespace vantrel::sync {

void writeValue(json::OrderedJsonWriter& w, const db::SqlValue& v) {
    std::visit(
        [&w](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The branch is picked at compile time for each alternative of the variant; whatever
            // is not null, integer or text is written as a double.
            if constexpr (std::is_same_v<T, std::monostate>) w.null();
            else if constexpr (std::is_same_v<T, int64_t>) w.value(x);
            else if constexpr (std::is_same_v<T, QString>) w.value(x);
            else w.value(static_cast<double>(x));
        },
        v);
}

void RowRecord::write(json::OrderedJsonWriter& w) const {
    w.beginObject();
    w.key("t").value(table);
    w.key("r").beginObject();
    const QStringList names = row.columnNames();
    const auto& values = row.values();
    // Names and values are paired by index, so both lists must have the same length and order.
    for (qsizetype i = 0; i < names.size(); ++i) {
        w.key(names[i]);
        writeValue(w, values[static_cast<size_t>(i)]);
    }
    w.endObject();
    w.endObject();
}

QJsonArray toJsonArray(const std::vector<RowRecord>& rows) {
    // Through the JSON text, as the rows would arrive from a peer: Qt's parser fills the array
    // several times faster than inserting member by member into QJsonObjects.
    json::OrderedJsonWriter w;
    w.beginArray();
    for (const auto& r : rows) r.write(w);
    w.endArray();
    return QJsonDocument::fromJson(w.take()).array();
}

// Replacing keeps the key's first position: adding "since" 12, "rows", then "since" 20 writes
// "since" 20 ahead of "rows". The search is linear in the number of members.
SyncMessage& SyncMessage::put(const QString& key, Value value) {
    for (auto& m : members_) {
        if (m.key == key) {
            m.value = std::move(value);
            return *this;
        }
    }
    members_.push_back(Member{key, std::move(value)});
    return *this;
}

SyncMessage& SyncMessage::add(const QString& key, QJsonValue value) { return put(key, std::move(value)); }

SyncMessage& SyncMessage::add(const QString& key, std::vector<RowRecord> rows) { return put(key, std::move(rows)); }

SyncMessage& SyncMessage::add(const QString& key, SyncMessage nested) {
    // Held by pointer because Value cannot contain the still incomplete SyncMessage itself; const
    // lets copies of the outer message share it.
    return put(key, std::make_shared<const SyncMessage>(std::move(nested)));
}

void SyncMessage::write(json::OrderedJsonWriter& w) const {
    w.beginObject();
    for (const auto& m : members_) {
        w.key(m.key);
        std::visit(
            [&w](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, QJsonValue> || std::is_same_v<T, double>) {
                    w.value(v);
                } else if constexpr (std::is_same_v<T, std::vector<RowRecord>>) {
                    w.beginArray();
                    for (const auto& r : v) r.write(w);
                    w.endArray();
                } else {
                    // Only the nested message is left here; it writes its own braces into the same
                    // writer.
                    v->write(w);
                }
            },
            m.value);
    }
    w.endObject();
}

QByteArray SyncMessage::toJson() const {
    json::OrderedJsonWriter w;
    write(w);
    return w.take();
}

}  // namespace vantrel::sync
