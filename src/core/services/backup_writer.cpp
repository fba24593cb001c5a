#include "core/services/backup_writer.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/json/ordered_json.h"
#include "core/services/backup_exception.h"
#include "core/services/backup_format.h"

#include <QByteArray>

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
                out.append(QByteArray::number(static_cast<qlonglong>(x)));
            } else if constexpr (std::is_same_v<T, double>) {
                out.append(json::jsonReal(x));
            } else {
                json::appendJsonString(out, x);
            }
        },
        v);
}

}  // namespace

void writeBackup(db::Session& s, json::OrderedJsonWriter& out, const QString& path) {
    const auto refused = [&] { return BackupFileException(path, QStringLiteral("the device refused a write")); };
    s.transaction([&](db::Session& s) {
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
            s.forEach(QStringLiteral("SELECT * FROM ") + db::quoteIdent(t->name), {},
                      [&](const db::ResultRow& r) {
                          if (keys.empty()) {
                              for (const QString& name : r.columnNames()) {
                                  QByteArray key;
                                  json::appendJsonString(key, name);
                                  key.append(':');
                                  keys.push_back(std::move(key));
                              }
                          }
                          const std::vector<db::SqlValue>& values = r.values();
                          row.clear();
                          row.append('{');
                          for (size_t i = 0; i < values.size(); ++i) {
                              if (i > 0) row.append(',');
                              row.append(keys[i]);
                              appendValue(row, values[i]);
                          }
                          row.append('}');
                          out.raw(row);
                          return out.ok();  // a device that refused a write ends the reading
                      });
            if (!out.ok()) throw refused();
            out.endArray();
        }
        out.endObject();
        out.endObject();
    });
    if (!out.flush()) throw refused();
}

}  // namespace vantrel::backup
