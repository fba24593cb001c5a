#include "core/stores/store_host.h"

#include "core/async/continue_on.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

#include "core/db/app_database.h"

namespace vantrel {

StoreHost::StoreHost(StoreRegistry registry, QString folder, QObject* parent)
    : QObject(parent), registry_(std::move(registry)), folder_(std::move(folder)) {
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
    return StoreEntry{registry_.current, QString()};
}

void StoreHost::retire(std::unique_ptr<db::AppDatabase> old) {
    db::AppDatabase* raw = old.get();
    retired_.push_back(std::move(old));
    QTimer::singleShot(kCloseDelayMs, this, [this, raw] {
        continueOn(this, raw->close()).then([this, raw] {
            std::erase_if(retired_, [raw](const auto& p) { return p.get() == raw; });
        });
    });
}

void StoreHost::switchTo(const QString& id) {
    if (id == registry_.current) return;
    // The id must be one of the list, so it has passed the file-name check at load or add.
    const bool known = std::any_of(registry_.stores.begin(), registry_.stores.end(),
                                   [&](const StoreEntry& e) { return e.id == id; });
    if (!known) return;
    registry_.current = id;
    std::unique_ptr<db::AppDatabase> next = open(id);
    std::unique_ptr<db::AppDatabase> old = std::exchange(db_, std::move(next));
    retire(std::move(old));
    emit changed();
    registry_.save();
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
    if (id == registry_.current || registry_.stores.size() < 2) return;
    remove(id);
    if (!db::AppDatabase::isValidStoreId(id) || folder_.isEmpty()) return;
    const QDir dir(folder_);
    for (const char* suffix : {".sqlite", ".sqlite-wal", ".sqlite-shm"}) {
        const QString path = dir.filePath(id + QLatin1String(suffix));
        if (QFile::exists(path) && !QFile::remove(path)) return;
    }
}

}  // namespace vantrel
