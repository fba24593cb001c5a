// Restoring a backup: checked whole, a copy of the current data saved, then everything replaced
// in one transaction.
#include "core/db/app_database.h"
#include "core/db/large_cache.h"
#include "core/db/letter_wait.h"
#include "core/db/number_counters.h"
#include "core/db/report_sums.h"
#include "core/db/sequence_counter.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/services/backup_exception.h"
#include "core/services/backup_format.h"
#include "core/services/backup_row_pipe.h"
#include "core/services/backup_service.h"
#include "core/services/backup_tables.h"
#include "core/services/store_copy_identity.h"
#include "core/services/undecided_credit_notes.h"
#include "core/async/off_thread.h"
#include "core/sync/cursor_generation.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <map>
#include <span>
#include <utility>

namespace vantrel {
namespace {

// The folder of the copy made before a restore: the automatic-backup folder when it is set and
// exists, else the Documents folder, made when missing (a new account may have none yet). When it
// cannot be made, writing the copy fails and names the path.
QString safetyFolder(db::Session& s, const QString& documentsFolder) {
    const QString dir = s.setting(QStringLiteral("auto_backup_dir")).value_or(QString());
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) return dir;
    QDir().mkpath(documentsFolder);
    return documentsFolder;
}

// vantrel-before-restore-2025-03-07-090512.json (or another `kind`'s), or -2, -3 … when a file
// already has that name.
QString freeSafetyPath(const QString& folder, const QDateTime& now, const QString& kind = QStringLiteral("restore")) {
    const QString stem = QStringLiteral("vantrel-before-") + kind + QLatin1Char('-') +
                         now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QDir dir(folder);
    QString path = dir.filePath(stem + QStringLiteral(".json"));
    for (int n = 2; QFileInfo::exists(path); ++n) path = dir.filePath(stem + QStringLiteral("-%1.json").arg(n));
    return path;
}

// Rows of one shape (table and columns named, in the file's order) are inserted several at a time,
// by one statement with as many lists of values: a restore writes a million rows, and running a
// statement costs about as much again as the row it writes. Statements are built once per shape.
// flush() writes the rows still held.
class Inserter {
public:
    explicit Inserter(db::Session& s) : s_(s) {}

    void insert(const db::TableSpec& table, std::span<const int> columns, std::span<db::SqlValue> values) {
        if (table.name == QLatin1String("settings") && isKeptSetting(table, columns, values)) return;
        // Rows of one table nearly always share their shape: the current one is tried first.
        if (!shape_ || shape_->first.first != &table ||
            !std::equal(columns.begin(), columns.end(), shape_->first.second.begin(), shape_->first.second.end())) {
            flush();
            Shape key(&table, std::vector<int>(columns.begin(), columns.end()));
            auto it = statements_.find(key);
            if (it == statements_.end()) it = statements_.emplace(key, statementsFor(table, columns)).first;
            shape_ = &*it;
        }
        for (db::SqlValue& v : values) binds_.push_back(std::move(v));
        if (++rows_ == shape_->second.rows) flush();
    }

    void flush() {
        if (rows_ == 0) return;
        const Statements& st = shape_->second;
        if (rows_ == st.rows) {
            s_.execute(st.many, binds_);
        } else {  // the last few rows of a shape, one by one
            const size_t width = shape_->first.second.size();
            std::vector<db::SqlValue> one(width);
            for (int r = 0; r < rows_; ++r) {
                std::move(binds_.begin() + static_cast<qsizetype>(r * width),
                          binds_.begin() + static_cast<qsizetype>((r + 1) * width), one.begin());
                s_.execute(st.one, one);
            }
        }
        binds_.clear();
        rows_ = 0;
    }

    using Shape = std::pair<const db::TableSpec*, std::vector<int>>;
    struct Statements {
        int rows = 1;  // rows per statement in `many`
        QString one, many;
    };

    // The file's values of the settings this PC keeps (its writer's identity), which the restore
    // leaves out.
    const QHash<QString, QString>& keptInTheFile() const { return keptInTheFile_; }

private:
    bool isKeptSetting(const db::TableSpec& table, std::span<const int> columns, std::span<const db::SqlValue> values) {
        const int keyColumn = table.indexOf(QStringLiteral("key"));
        const int valueColumn = table.indexOf(QStringLiteral("value"));
        const QString* key = nullptr;
        const QString* value = nullptr;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i] == keyColumn) key = std::get_if<QString>(&values[i]);
            if (columns[i] == valueColumn) value = std::get_if<QString>(&values[i]);
        }
        if (!key || !backup::keptSettingKeys().contains(*key)) return false;
        keptInTheFile_.insert(*key, value ? *value : QString());
        return true;
    }

    static Statements statementsFor(const db::TableSpec& table, std::span<const int> columns) {
        // Up to 32 rows, and no more than 999 values: the least number of bound values any
        // SQLite build allows.
        const int width = std::max<int>(1, static_cast<int>(columns.size()));
        Statements out;
        out.rows = std::clamp(999 / width, 1, 32);
        QStringList names, marks;
        for (int c : columns) {
            names << db::quoteIdent(table.columns[static_cast<size_t>(c)].sqlName);
            marks << QStringLiteral("?");
        }
        const QString head = QStringLiteral("INSERT INTO ") + db::quoteIdent(table.name) + QStringLiteral(" (") +
                             names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
        const QString list = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        out.one = head + list;
        QStringList lists;
        for (int r = 0; r < out.rows; ++r) lists << list;
        out.many = head + lists.join(QStringLiteral(", "));
        return out;
    }

    db::Session& s_;
    QHash<QString, QString> keptInTheFile_;
    std::map<Shape, Statements> statements_;
    const std::pair<const Shape, Statements>* shape_ = nullptr;
    std::vector<db::SqlValue> binds_;
    int rows_ = 0;
};

// This PC's counters as they are before a restore: (series, year) → next. A damaged one (put
// there by another program) is not carried over: the file's, or none, takes its place.
using Counters = std::map<std::pair<QString, int64_t>, int64_t>;

Counters countersIn(db::Session& s) {
    Counters out;
    s.forEach(QStringLiteral("SELECT \"series\", \"year\", \"next\" FROM \"sequences\" WHERE typeof(\"series\") = 'text' "
                             "AND typeof(\"year\") = 'integer' AND typeof(\"next\") = 'integer' AND \"next\" BETWEEN 1 AND ?"),
              {db::kSequenceNextMax}, [&](const db::ResultRow& r) {
        out[{r.text(QStringLiteral("series")), r.integer(QStringLiteral("year"))}] = r.integer(QStringLiteral("next"));
        return true;
    });
    return out;
}

// After the file's rows are in: this PC never numbers again what it numbered before the restore
// (a file of another PC, or an older one of its own, holds lower counters), nor below a number the
// restored documents hold.
void keepCountersAhead(db::Session& s, const Counters& before) {
    for (const auto& [key, next] : before) {
        s.execute(QStringLiteral("INSERT INTO \"sequences\" (\"series\", \"year\", \"next\") VALUES (?, ?, ?) "
                                 "ON CONFLICT (\"series\", \"year\") DO UPDATE SET \"next\" = excluded.\"next\" "
                                 "WHERE excluded.\"next\" > \"sequences\".\"next\""),
                  {key.first, key.second, next});
    }
    db::raiseCountersFromAll(s);
}

// The shop's letters (`number_letter_<L>` = the device given L) as the store holds them.
struct ShopLetter {
    QString key, device;
    int64_t updatedAt = 0;
};

std::vector<ShopLetter> shopLettersIn(db::Session& s) {
    std::vector<ShopLetter> out;
    // Every key of the prefix sorts from "number_letter_" to just before "number_letter`".
    s.forEach(QStringLiteral("SELECT \"key\", \"value\", \"updated_at\" FROM \"settings\" "
                             "WHERE \"key\" > 'number_letter_' AND \"key\" < 'number_letter`' AND typeof(\"updated_at\") = 'integer'"),
              {}, [&](const db::ResultRow& r) {
                  out.push_back({r.text(QStringLiteral("key")), r.text(QStringLiteral("value")),
                                 r.integer(QStringLiteral("updated_at"))});
                  return true;
              });
    return out;
}

// A letter given is never given again: the letters the store knew before the restore stay beside
// the file's. Where both name a letter, the later word on it stands (the one replication would
// keep), the store's on a tie; a main PC switched back to an older backup so still knows every PC
// it gave a letter to, and its other clients learn nothing older than what they hold.
void keepShopLetters(db::Session& s, const std::vector<ShopLetter>& before) {
    for (const ShopLetter& l : before)
        s.execute(QStringLiteral("INSERT INTO \"settings\" (\"key\", \"value\", \"updated_at\") VALUES (?, ?, ?) "
                                 "ON CONFLICT (\"key\") DO UPDATE SET \"value\" = excluded.\"value\", "
                                 "\"updated_at\" = excluded.\"updated_at\" "
                                 "WHERE excluded.\"updated_at\" >= \"settings\".\"updated_at\" OR typeof(\"settings\".\"updated_at\") <> 'integer'"),
                  {l.key, l.device, l.updatedAt});
}

// Whether this PC has a part in a shop: it replicates, numbers under a letter, or waits for one.
bool inAShop(const std::function<QString(const QString&)>& setting) {
    return !setting(QStringLiteral("sync_role")).isEmpty() || !setting(QStringLiteral("number_suffix")).isEmpty() ||
           !setting(QString::fromLatin1(db::kShopCopyKey)).isEmpty();
}

// A PC of no shop restored from a backup another PC of a shop wrote holds that shop's data, as a
// copy of its store file would: it waits for its letter before it numbers (letter_wait.h). A
// backup this PC wrote itself, or a single PC's (a main PC's that never had a client included),
// is its own data.
void markACopyOfAShopsPc(db::Session& s, const QHash<QString, QString>& here, const QHash<QString, QString>& file) {
    const auto hereValue = [&](const QString& key) { return here.value(key); };
    if (inAShop(hereValue)) return;
    const QString wroteIt = file.value(QStringLiteral("device_id"));
    if (!wroteIt.isEmpty() && wroteIt == here.value(QStringLiteral("device_id"))) return;
    if (!holdsAShopsDataIn(s, [&](const QString& key) { return file.value(key); })) return;
    const QString copied = file.value(QString::fromLatin1(db::kShopCopyKey));
    s.setSetting(QString::fromLatin1(db::kShopCopyKey),
                 !copied.isEmpty() ? copied : !wroteIt.isEmpty() ? wroteIt : QStringLiteral("?"));
}

// A PC that replicates starts its exchange over after a restore: the rows it had received before
// were replaced by the file's, so every row of the shop is asked for again (the later version
// wins, so nothing doubles), and its own rows the relay still holds are taken back too. The rows
// the restore wrote are in the change log like any write, and so are offered to the others.
void restartReplication(db::Session& s) {
    s.execute(QStringLiteral("DELETE FROM \"settings\" WHERE \"key\" IN ('sync_pulled', 'sync_cpulled')"));
    sync::raiseCursorGenerationIn(s);  // an exchange begun before writes none of them back
    const QString role = s.setting(QStringLiteral("sync_role")).value_or(QString());
    if (role == QLatin1String("cloud")) s.setSetting(QStringLiteral("sync_cown"), QStringLiteral("1"));
    // A main PC tells its clients, which then offer it every row they hold again.
    if (role == QLatin1String("hub"))
        s.setSetting(QStringLiteral("sync_restored"), QUuid::createUuid().toString(QUuid::WithoutBraces));
}

}  // namespace

QString BackupService::keepCopyBeforeJoinIn(db::Session& s) const {
    return s.transaction([this](db::Session& s) {
        const QString copy =
            freeSafetyPath(safetyFolder(s, documentsFolder_), clock_ ? clock_().toUTC() : s.now(), QStringLiteral("join"));
        backup::writeFile(copy, [&](QIODevice& out) { exportIn(s, out, copy); }, files_);
        return copy;
    });
}

QString BackupService::restoreIn(db::Session& s, QByteArrayView bytes, const QString& documentsFolder,
                                 const backup::SaveFileFactory& files, const Clock& clock) {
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
    // The whole new content stays in the cache until the commit (the rows take a little less room
    // in the store than in the file, their indexes a little more).
    const db::LargeCache cache(s, db::largeCacheKibFor(bytes.size()));
    const backup::FastDelete fastDelete(s);
    return s.transaction([&](db::Session& s) {
        // Inside the transaction, so the copy is exactly the data about to be replaced.
        const QString copy = freeSafetyPath(safetyFolder(s, documentsFolder), clock ? clock().toUTC() : s.now());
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

        backup::dropTouchTriggers(s);
        // The report sums are derived: dropped while every row is replaced, made again from the
        // restored rows at the end, in this same transaction.
        db::dropReportSums(s);
        const Counters counters = countersIn(s);
        const std::vector<ShopLetter> letters = shopLettersIn(s);
        QHash<QString, QString> keptHere;
        for (const QString& key : backup::keptSettingKeys())
            if (const std::optional<QString> value = s.setting(key)) keptHere.insert(key, *value);
        backup::emptyStoreTables(s, backup::keptSettingKeys());
        Inserter inserter(s);
        backup::pipeRows(bytes, [&](const db::TableSpec& table, std::span<const int> columns,
                                    std::span<db::SqlValue> values) { inserter.insert(table, columns, values); });
        inserter.flush();
        markACopyOfAShopsPc(s, keptHere, inserter.keptInTheFile());
        keepShopLetters(s, letters);
        keepCountersAhead(s, counters);
        restartReplication(s);
        // A backup of an earlier version may hold credit notes that name their sale by number only
        // or by none (the sale's id on a credit note came with schema 14), or that its version tied
        // by a guess (14 and 15), or after users' answers (16): linked, and looked at again, as an
        // upgraded store's are.
        if (checked.result().schema < 16) linkOlderCreditNotesIn(s);
        else if (checked.result().schema < 17) lookAgainAtTiesAfterAnswersIn(s);
        db::ensureReportSums(s);
        s.ensureTouchTriggers();
        s.announce(backup::storeTableNames());  // delivered at commit
        s.announceContentsReplaced();
        return copy;
    });
}

QFuture<QString> BackupService::restore(QByteArray bytes) {
    return db_.run([bytes = std::move(bytes), folder = documentsFolder_, files = files_, clock = clock_](db::Session& s) {
        return restoreIn(s, bytes, folder, files, clock);
    });
}

QFuture<QString> BackupService::restoreFile(QString path) {
    return db_.run([path = std::move(path), folder = documentsFolder_, files = files_, clock = clock_](db::Session& s) {
        const backup::MappedFile file(path);
        return restoreIn(s, file.bytes(), folder, files, clock);
    });
}

}  // namespace vantrel
