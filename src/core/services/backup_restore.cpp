// Restoring a backup: checked whole, a copy of the current data saved, then everything replaced
// in one transaction.
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/services/backup_exception.h"
#include "core/services/backup_format.h"
#include "core/services/backup_row_pipe.h"
#include "core/services/backup_service.h"
#include "core/services/backup_tables.h"
#include "core/async/off_thread.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <span>
#include <utility>

namespace vantrel {
namespace {

// The folder of the copy made before a restore: the automatic-backup folder when it is set and
// exists, else the Documents folder.
QString safetyFolder(db::Session& s, const QString& documentsFolder) {
    const QString dir = s.setting(QStringLiteral("auto_backup_dir")).value_or(QString());
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) return dir;
    return documentsFolder;
}

// vantrel-before-restore-2025-03-07-090512.json, or -2, -3 … when a file already has that name.
QString freeSafetyPath(const QString& folder, const QDateTime& now) {
    const QString stem = QStringLiteral("vantrel-before-restore-") +
                         now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QDir dir(folder);
    QString path = dir.filePath(stem + QStringLiteral(".json"));
    for (int n = 2; QFileInfo::exists(path); ++n) path = dir.filePath(stem + QStringLiteral("-%1.json").arg(n));
    return path;
}

// One INSERT per shape of row (table and columns named, in the file's order), built once.
class Inserter {
public:
    explicit Inserter(db::Session& s) : s_(s) {}

    void insert(const db::TableSpec& table, std::span<const int> columns, std::span<db::SqlValue> values) {
        if (table.name == QLatin1String("settings") && isKeptSetting(table, columns, values)) return;
        // Rows of one table nearly always share their shape: the last statement is tried first.
        if (!last_ || last_->first.first != &table ||
            !std::equal(columns.begin(), columns.end(), last_->first.second.begin(), last_->first.second.end())) {
            Shape key(&table, std::vector<int>(columns.begin(), columns.end()));
            auto it = sql_.find(key);
            if (it == sql_.end()) it = sql_.emplace(key, insertSql(table, columns)).first;
            last_ = &*it;
        }
        binds_.clear();
        for (db::SqlValue& v : values) binds_.push_back(std::move(v));
        s_.execute(last_->second, binds_);
    }

private:
    using Shape = std::pair<const db::TableSpec*, std::vector<int>>;

    static bool isKeptSetting(const db::TableSpec& table, std::span<const int> columns,
                              std::span<const db::SqlValue> values) {
        const int keyColumn = table.indexOf(QStringLiteral("key"));
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i] != keyColumn) continue;
            const auto* key = std::get_if<QString>(&values[i]);
            return key && backup::keptSettingKeys().contains(*key);
        }
        return false;
    }

    static QString insertSql(const db::TableSpec& table, std::span<const int> columns) {
        QStringList names, marks;
        for (int c : columns) {
            names << db::quoteIdent(table.columns[static_cast<size_t>(c)].sqlName);
            marks << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO ") + db::quoteIdent(table.name) + QStringLiteral(" (") +
               names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
               QLatin1Char(')');
    }

    db::Session& s_;
    std::map<Shape, QString> sql_;
    const std::pair<const Shape, QString>* last_ = nullptr;
    std::vector<db::SqlValue> binds_;
};

}  // namespace

QString BackupService::restoreIn(db::Session& s, QByteArrayView bytes, const QString& documentsFolder,
                                 const backup::SaveFileFactory& files) {
    // The whole file is checked on a pool thread while the copy of the current data is being
    // written: the copy is kept only once the file passed, and nothing is deleted before. `bytes`
    // must outlive that check, so every way out of here waits for it first.
    QFuture<backup::DecodedBackup> checked = offThread([bytes] { return backup::decodeBackup(bytes); });
    struct WaitForCheck {
        QFuture<backup::DecodedBackup>& f;
        ~WaitForCheck() {
            try {
                f.waitForFinished();
            } catch (...) {  // already reported, or not needed any more
            }
        }
    } waitForCheck{checked};
    // A check that failed is reported as such, whatever the copy was doing meanwhile.
    const auto rethrowCheck = [&checked] {
        if (checked.isCanceled()) checked.waitForFinished();  // throws the check's own error
    };

    const backup::ForeignKeysOff foreignKeysOff(s);
    const backup::LargeCache cache(s, 256 * 1024);
    return s.transaction([&](db::Session& s) {
        // Inside the transaction, so the copy is exactly the data about to be replaced.
        const QString copy = freeSafetyPath(safetyFolder(s, documentsFolder), s.now());
        backup::writeFile(
            copy,
            [&](QIODevice& out) {
                try {
                    exportIn(s, out, copy, [&checked] { return !checked.isCanceled(); },
                             backup::StoredValues::AsTheyAre);
                } catch (...) {
                    rethrowCheck();
                    throw;
                }
                checked.waitForFinished();  // throws the check's error: the copy is then dropped
            },
            files);

        backup::emptyStoreTables(s, backup::keptSettingKeys());
        Inserter inserter(s);
        backup::pipeRows(bytes, [&](const db::TableSpec& table, std::span<const int> columns,
                                    std::span<db::SqlValue> values) { inserter.insert(table, columns, values); });
        s.announce(backup::storeTableNames());  // delivered at commit
        return copy;
    });
}

QFuture<QString> BackupService::restore(QByteArray bytes) {
    return db_.run([bytes = std::move(bytes), folder = documentsFolder_, files = files_](db::Session& s) {
        return restoreIn(s, bytes, folder, files);
    });
}

QFuture<QString> BackupService::restoreFile(QString path) {
    return db_.run([path = std::move(path), folder = documentsFolder_, files = files_](db::Session& s) {
        const backup::MappedFile file(path);
        return restoreIn(s, file.bytes(), folder, files);
    });
}

}  // namespace vantrel
