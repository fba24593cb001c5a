#pragma once
// The open store: the store list and the database of the current store, for the whole run.
// Listeners (the root view, the store screens) hear `changed` after a switch, a rename or a removal.

#include <QObject>
#include <QString>

#include <memory>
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

    // How long the replaced database stays open after a switch, for work still under way.
    static constexpr int kCloseDelayMs = 2000;

signals:
    void changed();

private:
    std::unique_ptr<db::AppDatabase> open(const QString& id) const;
    void retire(std::unique_ptr<db::AppDatabase> old);

    StoreRegistry registry_;
    QString folder_;
    std::unique_ptr<db::AppDatabase> db_;
    std::vector<std::unique_ptr<db::AppDatabase>> retired_;
};

}  // namespace vantrel
