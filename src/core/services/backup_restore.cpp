// Restoring a backup: checked whole, a copy of the current data saved, then everything replaced
// in one transaction.
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/services/backup_exception.h"
#include "core/services/backup_format.h"
#include "core/services/backup_service.h"
#include "core/services/backup_tables.h"

#include <QDir>
#include <QFileInfo>

#include <map>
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

    void insert(const backup::BackupRow& row) {
        if (row.table->name == QLatin1String("settings") && isKeptSetting(row)) return;
        // Rows of one table nearly always share their shape: the last statement is tried first.
        if (!last_ || last_->first.first != row.table || last_->first.second != row.columns) {
            auto key = std::make_pair(row.table, row.columns);
            auto it = sql_.find(key);
            if (it == sql_.end()) it = sql_.emplace(std::move(key), insertSql(row)).first;
            last_ = &*it;
        }
        s_.execute(last_->second, row.values);
    }

private:
    static bool isKeptSetting(const backup::BackupRow& row) {
        const int keyColumn = row.table->indexOf(QStringLiteral("key"));
        for (size_t i = 0; i < row.columns.size(); ++i) {
            if (row.columns[i] != keyColumn) continue;
            const auto* key = std::get_if<QString>(&row.values[i]);
            return key && backup::keptSettingKeys().contains(*key);
        }
        return false;
    }

    static QString insertSql(const backup::BackupRow& row) {
        QStringList names, marks;
        for (int c : row.columns) {
            names << db::quoteIdent(row.table->columns[static_cast<size_t>(c)].sqlName);
            marks << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO ") + db::quoteIdent(row.table->name) + QStringLiteral(" (") +
               names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
               QLatin1Char(')');
    }

    db::Session& s_;
    using Shape = std::pair<const db::TableSpec*, std::vector<int>>;
    std::map<Shape, QString> sql_;
    const std::pair<const Shape, QString>* last_ = nullptr;
};

}  // namespace

QString BackupService::restoreIn(db::Session& s, QByteArrayView bytes, const QString& documentsFolder,
                                 const backup::SaveFileFactory& files) {
    backup::decodeBackup(bytes);  // the whole file is checked before anything is touched

    const backup::ForeignKeysOff foreignKeysOff(s);
    return s.transaction([&](db::Session& s) {
        // Inside the transaction, so the copy is exactly the data about to be replaced.
        const QString copy = freeSafetyPath(safetyFolder(s, documentsFolder), s.now());
        backup::writeFile(copy, [&](QIODevice& out) { exportIn(s, out, copy); }, files);

        backup::emptyStoreTables(s, backup::keptSettingKeys());
        Inserter inserter(s);
        const backup::RowSink sink = [&](const backup::BackupRow& row) { inserter.insert(row); };
        backup::decodeBackup(bytes, &sink);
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
