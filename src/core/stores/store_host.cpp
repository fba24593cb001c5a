/*
 * Keeps one store's database open at a time and swaps it for another while the program runs. A
 * switch puts the new database in place, hands the old one to retire() and only then tells
 * listeners, so a slot of changed() finds the new store through db(). The store in use and the
 * store the next start opens are tracked apart: switching sets both, and storeOpened() and
 * storeNotOpened() then correct the second. Importing a file is a chain of futures that ends in
 * the same switch.
 */
#include "core/stores/store_host.h"

#include "core/async/continue_on.h"
#include "core/async/off_thread.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/print/file_dialogs.h"
#include "core/services/store_copy_identity.h"

namespace vantrel {

// opened_ is read from registry_ and not from the parameter, which has been moved from by then;
// this relies on registry_ being declared first.
StoreHost::StoreHost(StoreRegistry registry, QString folder, QObject* parent)
    : QObject(parent), registry_(std::move(registry)), opened_(registry_.current), folder_(std::move(folder)) {
    // Settled before the first open(), which builds the database from folder_.
    if (folder_.isEmpty()) folder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    db_ = open(registry_.current);
}

StoreHost::~StoreHost() = default;

std::unique_ptr<db::AppDatabase> StoreHost::open(const QString& id) const {
    return std::make_unique<db::AppDatabase>(id, folder_);
}

StoreEntry StoreHost::current() const {
    for (const StoreEntry& e : registry_.stores) {
        if (e.id == registry_.current) return e;
    }
    // An id that is not in the list still gives an entry, with an empty name, so callers need no
    // special case.
    return StoreEntry{registry_.current, QString()};
}

// The old database stays owned by retired_ until its close has finished, so references taken from
// db() before a switch remain valid at least for kCloseDelayMs. The raw pointer only serves to
// call close() and to find the entry again, as several databases may be waiting at once.
void StoreHost::retire(std::unique_ptr<db::AppDatabase> old) {
    db::AppDatabase* raw = old.get();
    retired_.push_back(std::move(old));
    QTimer::singleShot(kCloseDelayMs, this, [this, raw] {
        continueOn(this, raw->close()).then([this, raw] {
            std::erase_if(retired_, [raw](const auto& p) { return p.get() == raw; });
        });
    });
}

void StoreHost::switchTo(const QString& id) { switchTo(id, nullptr); }

void StoreHost::switchTo(const QString& id, std::unique_ptr<db::AppDatabase> opened) {
    if (id == registry_.current) return;
    // The id must be one of the list, so it has passed the file-name check at load or add.
    const bool known = std::any_of(registry_.stores.begin(), registry_.stores.end(),
                                   [&](const StoreEntry& e) { return e.id == id; });
    // An unknown id changes nothing, and a database handed in with it is dropped on return.
    if (!known) return;
    registry_.current = id;
    registry_.startsWith = id;
    std::unique_ptr<db::AppDatabase> next = opened ? std::move(opened) : open(id);
    std::unique_ptr<db::AppDatabase> old = std::exchange(db_, std::move(next));
    retire(std::move(old));
    // Told before the save, which can throw: listeners then already follow the store that is in
    // use.
    emit changed();
    registry_.save();
}

// Right after a switch startsWith already names the current store, so nothing is written. It
// differs after a failed opening: with A opened and B failing, storeNotOpened() put A back, and
// when B opens on a later try this sets B again and saves.
void StoreHost::storeOpened() {
    opened_ = registry_.current;
    if (registry_.startsWith == opened_) return;
    registry_.startsWith = opened_;
    registry_.save();
}

// Only the next start's store goes back to the last one that opened; the current store stays the
// one that failed, so reopen() tries that one again.
void StoreHost::storeNotOpened() {
    if (registry_.startsWith == opened_) return;
    registry_.startsWith = opened_;
    registry_.save();
}

void StoreHost::reopen() {
    // The new database is made before the exchange, so if making it throws, db_ still holds the
    // old one.
    std::unique_ptr<db::AppDatabase> old = std::exchange(db_, open(registry_.current));
    retire(std::move(old));
    emit changed();
}

QFuture<void> StoreHost::addFromFile(const QString& file) {
    if (folder_.isEmpty())
        return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error("no folder for the stores")));
    const QString id = StoreRegistry::newStoreId();
    const QString target = QDir(folder_).filePath(id + QStringLiteral(".sqlite"));
    // The copy's own database, which becomes the current one once the copy is listed.
    auto copy = std::make_shared<std::unique_ptr<db::AppDatabase>>();
    // A copy that is not kept goes whole: its database closed, then its files.
    const auto drop = [copy, target] {
        // The database goes first because Windows refuses to delete a file that is still open.
        copy->reset();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(target + QLatin1String(suffix));
    };
    return continueOn(this, offThread([file, target] { return db::copyStoreFile(file, target); }))
        .then([this, id, file, copy, drop](const std::optional<QString>& business) {
            // Opened (an older file upgraded) and made this PC's own before it is listed: a copy
            // that cannot be is never offered as a store.
            *copy = open(id);
            const QString name = business.value_or(QString()).trimmed();
            // The next step takes the future itself and not its value, so it also runs when the
            // transaction failed and can drop the copy before passing the failure on.
            return continueOn(this, (*copy)->transaction([](db::Session& s) { makeThisPcsOwnStoreIn(s); }))
                .then([name, file, drop](QFuture<void> made) {
                    try {
                        made.waitForFinished();  // finished already; rethrows its failure
                    } catch (...) {
                        drop();
                        throw;
                    }
                    // A business name of blanks counts as none. The file "Main.backup.sqlite" then
                    // gives "Main.backup", as only the last suffix is cut.
                    return name.isEmpty() ? QFileInfo(file).completeBaseName().trimmed() : name;
                })
                .future();
        })
        .then([this, id, drop, copy](const QString& name) {
            // Listed only once its file is whole; a list that cannot be saved keeps nothing of it.
            registry_.stores.push_back(StoreEntry{id, name});
            try {
                registry_.save();
            } catch (...) {
                // The entry pushed just above is still the last one, so this takes back exactly
                // that.
                registry_.stores.pop_back();
                drop();
                throw;
            }
            // Has to follow the listing, since switchTo() ignores an id it does not find there. It
            // saves the list a second time, now with this store as the one to start with.
            switchTo(id, std::move(*copy));
        })
        .future();
}

std::optional<QString> StoreHost::languageFile() const {
    if (!registry_.file) return std::nullopt;
    return QFileInfo(*registry_.file).dir().filePath(QStringLiteral("language"));
}

std::optional<QString> StoreHost::lastLanguage() const {
    if (!lastLanguage_) {
        // The outer optional says whether the file was looked at, the inner one what it gave.
        // Setting it first means a missing or unusable file is not read again.
        lastLanguage_ = std::optional<QString>();
        if (const std::optional<QString> path = languageFile()) {
            QFile f(*path);
            if (f.open(QIODevice::ReadOnly)) {
                // Eight bytes are enough for a two-letter code and a line end; "fr" followed by a
                // newline is trimmed to "fr", and any other text counts as not known.
                const QString code = QString::fromLatin1(f.read(8)).trimmed();
                if (code == QLatin1String("ar") || code == QLatin1String("fr") || code == QLatin1String("en"))
                    lastLanguage_ = std::optional(code);
            }
        }
    }
    return *lastLanguage_;
}

void StoreHost::setLastLanguage(const QString& code) {
    if (lastLanguage() == code) return;
    // Set before the write, so this run uses the new language even when it cannot be kept.
    lastLanguage_ = std::optional(code);
    const std::optional<QString> path = languageFile();
    if (!path) return;
    try {
        QDir().mkpath(QFileInfo(*path).absolutePath());
        writeWholeFile(*path, code.toLatin1());
    } catch (const std::exception& e) {
        // Only the page of a store that cannot be opened reads it, in the system's language then.
        qWarning().noquote() << "the language last shown could not be kept:" << e.what();
    }
}

void StoreHost::addAndSwitch(const QString& name) {
    const StoreEntry e = registry_.add(name);
    registry_.save();
    switchTo(e.id);
}

void StoreHost::rename(const QString& id, const QString& name) {
    auto it = std::find_if(registry_.stores.begin(), registry_.stores.end(),
                           [&](const StoreEntry& e) { return e.id == id; });
    if (it == registry_.stores.end()) return;
    it->name = name.trimmed();
    emit changed();
    registry_.save();
}

void StoreHost::remove(const QString& id) {
    if (id == registry_.current || registry_.stores.size() < 2) return;
    std::erase_if(registry_.stores, [&](const StoreEntry& e) { return e.id == id; });
    emit changed();
    registry_.save();
}

void StoreHost::deleteStore(const QString& id) {
    // Checked here as well because remove() does not tell whether it refused; without this the
    // files of the store in use would be deleted.
    if (id == registry_.current || registry_.stores.size() < 2) return;
    remove(id);
    if (!db::AppDatabase::isValidStoreId(id) || folder_.isEmpty()) return;
    const QDir dir(folder_);
    for (const char* suffix : {".sqlite", ".sqlite-wal", ".sqlite-shm"}) {
        const QString path = dir.filePath(id + QLatin1String(suffix));
        // Stops at the first file that will not go. The store file is tried first, so when it
        // stays, its -wal stays too, which may hold changes not yet written into it.
        if (QFile::exists(path) && !QFile::remove(path)) return;
    }
}

}  // namespace vantrel
