#pragma once
// The open store: the store list and the database of the current store, for the whole run.
// Listeners (the root view, the store screens) hear `changed` after a switch, a rename or a removal.

#include <QFuture>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "core/stores/store_registry.h"

namespace vantrel {

namespace db {
class AppDatabase;
}

class StoreHost : public QObject {
    Q_OBJECT
public:
    // The store files live in `folder` (empty: the user's Documents folder).
    explicit StoreHost(StoreRegistry registry, QString folder = {}, QObject* parent = nullptr);
    ~StoreHost() override;

    const StoreRegistry& registry() const { return registry_; }
    db::AppDatabase& db() const { return *db_; }
    StoreEntry current() const;
    const QString& folder() const { return folder_; }

    // Each operation saves the list; a failed save throws std::runtime_error with the list in
    // memory already changed, as the caller asked.
    void switchTo(const QString& id);
    void addAndSwitch(const QString& name);
    void rename(const QString& id, const QString& name);
    // Refused (nothing happens) for the current store or the last one; the file stays on disk.
    void remove(const QString& id);
    // remove(), then the store's .sqlite, .sqlite-wal and .sqlite-shm files go; failures to delete
    // a file are not reported. (The store list's own word for this is "delete", a C++ keyword.)
    void deleteStore(const QString& id);

    // The next start opens the last store that did open: a store that cannot be opened never becomes
    // the one every start lands on. The view tells the host how the opening went.
    // The store in use opened: the next start opens it (the list is saved when that changes it;
    // a failed save throws std::runtime_error).
    void storeOpened();
    // The store in use could not be opened: the next start opens the last store that did in this run
    // or, when none did, the one the list named at start (its page offers the others). Saves the list
    // when that changes it; a failed save throws std::runtime_error.
    void storeNotOpened();
    // Opens the store in use again, on a fresh database (Try again, after its file was mended);
    // listeners are told as after a switch.
    void reopen();
    // Adds a store made from a copy of the store file `file` (never changed itself; the copy is made
    // off the UI thread), named after the business it holds or else after the file, and opens it.
    // The copy is this PC's own store (makeThisPcsOwnStoreIn): it holds the file's data, never the
    // identity of the PC that wrote it; it is listed only once it is made so.
    // Fails with what db::copyStoreFile throws, what opening the copy or making it this PC's own
    // throws, or what saving the list throws, with nothing added and nothing of the copy left.
    QFuture<void> addFromFile(const QString& file);

    // The language last shown on this PC ("ar", "fr" or "en"), kept beside the store list for the
    // pages shown before a store is open; none when not known (or the list has no file).
    std::optional<QString> lastLanguage() const;
    // Keeps `code` as that language (written only when it changes; a failed write is logged).
    void setLastLanguage(const QString& code);

    // How long the replaced database stays open after a switch, for work still under way.
    static constexpr int kCloseDelayMs = 2000;

signals:
    void changed();

private:
    std::unique_ptr<db::AppDatabase> open(const QString& id) const;
    // switchTo on `opened` when given (a database of `id` already open), else on a new one.
    void switchTo(const QString& id, std::unique_ptr<db::AppDatabase> opened);
    // The file beside the store list that keeps the last language; none without a list file.
    std::optional<QString> languageFile() const;
    void retire(std::unique_ptr<db::AppDatabase> old);

    StoreRegistry registry_;
    QString opened_;  // the last store that opened: at start, the one the list named
    QString folder_;
    mutable std::optional<std::optional<QString>> lastLanguage_;  // read once
    std::unique_ptr<db::AppDatabase> db_;
    std::vector<std::unique_ptr<db::AppDatabase>> retired_;
};

}  // namespace vantrel
