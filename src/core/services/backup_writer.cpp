/*
 * Streams a store as one JSON document: writeBackup reads the tables inside a single transaction,
 * builds each row as text and hands it to the writer as one raw piece. Values can be checked
 * before their row is built, and the first refused one ends the export with an exception that
 * names its place. A failing device or a stop request does not throw from the row callback; the
 * callback returns false to end the reading, and the cause is sorted out once forEach is back.
 * backupBytes takes the same path into a memory device.
 */
#include "core/services/backup_writer.h"

#include "core/db/app_database.h"
#include "core/db/db_errors.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/json/ordered_json.h"
#include "core/print/whole_file.h"
#include "core/services/backup_columns.h"
#include "core/services/backup_exception.h"
#include "core/services/backup_format.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringList>

#include <charconv>
#include <variant>
#include <vector>

namespace vantrel::backup {
namespace {

void appendValue(QByteArray& out, const db::SqlValue& v) {
    std::visit(
        [&out](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out.append("null");
            } else if constexpr (std::is_same_v<T, int64_t>) {
                char digits[24];  // a million rows of integers without a million small allocations
                // The longest int64_t, -9223372036854775808, takes 20 characters, so to_chars has
                // room for any value and its error code needs no look.
                const auto end = std::to_chars(digits, digits + sizeof digits, x).ptr;
                out.append(digits, end - digits);
            } else if constexpr (std::is_same_v<T, double>) {
                out.append(json::jsonReal(x));
            } else {
                json::appendJsonString(out, x);
            }
        },
        v);
}

// Appends to one QByteArray whose capacity doubles when full.
class GrowingBuffer : public QIODevice {
public:
    // Opened at once, because QIODevice refuses writes to a device that is not open.
    GrowingBuffer() { open(QIODevice::WriteOnly); }
    // Moves the bytes out, so it belongs after the last write.
    QByteArray take() { return std::move(bytes_); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        // The first write of 10 bytes asks for 10 bytes plus 1 MiB, since twice a capacity of 0 is
        // no help. Once the buffer is past the first megabytes doubling wins: a full 4 MiB asks
        // for 8 MiB.
        if (bytes_.size() + len > bytes_.capacity())
            bytes_.reserve(std::max<qsizetype>(2 * bytes_.capacity(), bytes_.size() + len + (1 << 20)));
        bytes_.append(data, len);
        return len;
    }

private:
    QByteArray bytes_;
};

// Where a refused value stands: table "products", row 2 (id "p-2"), column "price".
QString placeOf(const db::TableSpec& t, int64_t rowNumber, const db::ResultRow& r, const QString& column) {
    QStringList key;
    for (int k : t.key) {
        const QString& name = t.columns[static_cast<size_t>(k)].sqlName;
        const db::SqlValue* v = r.find(name);
        // A key column that the result does not have is left out of the place; the row number
        // still tells the row.
        if (!v) continue;
        // Cut to 80 characters so that a long key cannot swamp the message.
        const QString value = db::sqlValueText(*v).left(80);
        // Only texts get quotes, which keeps the text "7" apart from the number 7.
        key << name + QLatin1Char(' ') +
                   (std::holds_alternative<QString>(*v) ? QLatin1Char('"') + value + QLatin1Char('"') : value);
    }
    QString place = QStringLiteral("table \"%1\", row %2").arg(t.name).arg(rowNumber);
    if (!key.isEmpty()) place += QStringLiteral(" (") + key.join(QStringLiteral(", ")) + QLatin1Char(')');
    return place + QStringLiteral(", column \"%1\"").arg(column);
}

}  // namespace

void writeBackup(db::Session& s, json::OrderedJsonWriter& out, const QString& path,
                 const std::function<bool()>& proceed, StoredValues check) {
    // Called only after a write has failed, so that the reason is the one the device gives at that
    // moment. A writer without a device yields the default failure.
    const auto refused = [&] {
        const FileFailure failure = out.device() ? failureOf(*out.device(), out.writeError()) : FileFailure{};
        return BackupFileException(path, QStringLiteral("the device refused a write (%1)").arg(failure.reason), failure.fault);
    };
    s.transaction([&](db::Session& s) {
        // Read inside the transaction, so the name belongs to the same snapshot as the tables.
        const std::optional<QString> company = s.setting(QStringLiteral("company_name"));
        out.beginObject();
        out.key("format").value(kBackupFormat);
        out.key("schema").value(kBackupSchema);
        out.key("exported_at").value(utcIsoText(s.now()));
        out.key("company");
        if (company) {
            out.value(*company);
        } else {
            out.null();
        }
        out.key("tables").beginObject();
        QByteArray row;
        for (const db::TableSpec* t : db::AppDatabase::allTables()) {
            out.key(t->name).beginArray();
            // Each row is one piece of JSON built here, with the keys encoded once per table:
            // a million rows are a million small appends, not ten million key calls.
            std::vector<QByteArray> keys;
            std::vector<const db::ColumnSpec*> specs;  // null for a column the store does not declare
            int64_t rowNumber = 0;
            int sinceAsked = 0;
            bool stopped = false;
            QString select = QStringLiteral("SELECT * FROM ") + db::quoteIdent(t->name);
            // The pairing and shop codes open every replicated table to whoever holds them: a backup
            // file, which travels on sticks and drives, never carries them (a restore keeps this
            // PC's own anyway).
            if (t->name == QLatin1String("settings")) select += QStringLiteral(" WHERE key NOT IN ('sync_code', 'sync_shop')");
            s.forEach(select, {},
                      [&](const db::ResultRow& r) {
                          // Filled on the first row only. A table without rows never gets here and
                          // is written as an empty array.
                          if (keys.empty()) {
                              for (const QString& name : r.columnNames()) {
                                  QByteArray key;
                                  json::appendJsonString(key, name);
                                  key.append(':');
                                  keys.push_back(std::move(key));
                                  // With AsTheyAre every entry is null, so the check loop below
                                  // passes over all columns.
                                  specs.push_back(check == StoredValues::Checked ? t->column(name) : nullptr);
                              }
                          }
                          const std::vector<db::SqlValue>& values = r.values();
                          ++rowNumber;
                          // The whole row is checked before any of it is built, so a refused row
                          // leaves nothing of itself in the output. Rows before it have already
                          // gone to the writer.
                          for (size_t i = 0; i < specs.size(); ++i) {
                              if (!specs[i]) continue;
                              const char* why = refusal(*specs[i], kindOf(values[i]));
                              // The second check applies to integers alone, and only when the kind
                              // itself was accepted.
                              if (!why && std::holds_alternative<int64_t>(values[i]))
                                  why = wholeRefusal(*t, *specs[i], std::get<int64_t>(values[i]));
                              if (why)
                                  throw BackupDataException(placeOf(*t, rowNumber, r, specs[i]->sqlName) +
                                                                QLatin1Char(' ') + QLatin1String(why),
                                                            t->name, rowNumber, specs[i]->sqlName);
                          }
                          // Each key already carries its quotes and colon, so a row comes out as
                          // {"id":"p-2","price":250}.
                          row.clear();
                          row.append('{');
                          for (size_t i = 0; i < values.size(); ++i) {
                              if (i > 0) row.append(',');
                              row.append(keys[i]);
                              appendValue(row, values[i]);
                          }
                          row.append('}');
                          out.raw(row);
                          // The counter starts anew with each table: the question comes after its
                          // rows 4096, 8192 and so on, and a shorter table does not ask at all.
                          if (proceed && ++sinceAsked == 4096) {
                              sinceAsked = 0;
                              stopped = !proceed();
                          }
                          return out.ok() && !stopped;  // a device that refused a write ends the reading
                      });
            // The device is looked at first, so a failed write is reported as such even if a stop
            // was asked for on the same row.
            if (!out.ok()) throw refused();
            if (stopped) throw StateException(QStringLiteral("the backup was stopped"));
            out.endArray();
        }
        out.endObject();
        out.endObject();
    });
    // The writer may still hold the last bytes, so a full disk can show up only here, after all
    // tables have been read.
    if (!out.flush()) throw refused();
}

QByteArray backupBytes(db::Session& s) {
    GrowingBuffer buffer;
    json::OrderedJsonWriter w(&buffer);
    // Runs with the default check, so a value that a restore would refuse throws here too. The
    // writer is flushed before this returns, so take() gets every byte.
    writeBackup(s, w);
    return buffer.take();
}

}  // namespace vantrel::backup
