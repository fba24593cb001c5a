/*
 * Loads and saves the list of stores as a small JSON file. Loading gives at least one store
 * whatever the file holds: a missing, damaged or empty list falls back to a single default entry.
 * A damaged file is only marked at load; the first save copies it aside before writing over it. In
 * memory the store in use (current) and the one the next start opens (startsWith) are separate,
 * but the file has one key for them, "current", which normally carries startsWith.
 */
#include "core/stores/store_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

#include "core/db/app_database.h"
#include "core/json/ordered_json.h"
#include "core/print/file_dialogs.h"

namespace vantrel {

namespace {

// Used as it stands in toJsonText(), which puts no quotes around it: quoting and escaping are left
// to the writer.
QByteArray jsonString(const QString& text) {
    json::OrderedJsonWriter w;
    w.value(text);
    return w.take();
}

// Keeps the file's path although nothing was read from it, so a later save() knows where to write.
StoreRegistry defaults(const std::optional<QString>& file) {
    StoreRegistry r;
    r.stores.push_back(StoreEntry{StoreRegistry::defaultStoreId, QString()});
    r.current = StoreRegistry::defaultStoreId;
    r.startsWith = r.current;
    r.file = file;
    return r;
}

// The entries of a readable file, or none when the file must count as damaged.
std::optional<std::vector<StoreEntry>> parseStores(const QJsonObject& root) {
    const QJsonValue list = root.value(QStringLiteral("stores"));
    if (!list.isArray()) return std::nullopt;
    std::vector<StoreEntry> out;
    for (const QJsonValue& item : list.toArray()) {
        // One entry of the wrong shape condemns the whole list, unlike an id that is merely not
        // allowed, which costs only that entry.
        if (!item.isObject()) return std::nullopt;
        const QJsonObject o = item.toObject();
        const QJsonValue id = o.value(QStringLiteral("id"));
        const QJsonValue name = o.value(QStringLiteral("name"));
        if (!id.isString()) return std::nullopt;
        if (!(name.isString() || name.isNull() || name.isUndefined())) return std::nullopt;
        // The id becomes a file name: one that could escape the folder or is not a plain name is skipped.
        if (!db::AppDatabase::isValidStoreId(id.toString())) continue;
        // A name that is null or absent becomes the empty text.
        out.push_back(StoreEntry{id.toString(), name.toString()});
    }
    return out;
}

}  // namespace

QJsonObject StoreEntry::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

std::optional<QString> StoreRegistry::defaultFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) return std::nullopt;
    return QDir(folder).filePath(QStringLiteral("stores.json"));
}

StoreRegistry StoreRegistry::load() { return load(defaultFile()); }

StoreRegistry StoreRegistry::load(const std::optional<QString>& file) {
    // No file yet is an ordinary first start, not damage, so the first save makes no backup.
    if (!file || !QFileInfo::exists(*file)) return defaults(file);
    StoreRegistry damaged = defaults(file);
    damaged.damaged_ = true;
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly)) return damaged;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return damaged;
    const QJsonObject root = doc.object();
    const std::optional<std::vector<StoreEntry>> stores = parseStores(root);
    if (!stores) return damaged;
    if (stores->empty()) {
        // Nothing usable, but nothing damaged either when the list really was empty.
        StoreRegistry r = defaults(file);
        // An empty array is a sound list. An array whose entries were all skipped also ends up
        // here, but it held something, so it is marked and the file is backed up before it is
        // replaced.
        r.damaged_ = !root.value(QStringLiteral("stores")).toArray().isEmpty();
        return r;
    }
    const QJsonValue current = root.value(QStringLiteral("current"));
    if (!(current.isString() || current.isUndefined())) return damaged;
    StoreRegistry r;
    r.stores = *stores;
    r.file = file;
    // The first store stands unless "current" names a listed one: with stores a and b, a "current"
    // of c, or none at all, gives a.
    r.current = r.stores.front().id;
    for (const StoreEntry& e : r.stores) {
        if (e.id == current.toString()) r.current = e.id;
    }
    r.startsWith = r.current;
    return r;
}

QByteArray StoreRegistry::toJsonText() const {
    // startsWith can name a store that has since been removed: A opened, B failed to open, A was
    // taken off the list. The file then gets the current store, B, so that it never points at A.
    const bool listed = std::any_of(stores.begin(), stores.end(), [this](const StoreEntry& e) { return e.id == startsWith; });
    QByteArray out = "{\n  \"current\": " + jsonString(listed ? startsWith : current) + ",\n  \"stores\": [";
    bool first = true;
    for (const StoreEntry& e : stores) {
        // The separator goes before each entry, so no comma follows the last one, and an empty
        // list closes as "[]" on the same line.
        out += first ? "\n" : ",\n";
        first = false;
        out += "    {\n      \"id\": " + jsonString(e.id) + ",\n      \"name\": " + jsonString(e.name) + "\n    }";
    }
    out += stores.empty() ? "]\n}" : "\n  ]\n}";
    return out;
}

void StoreRegistry::save() {
    if (!file) return;
    const QFileInfo info(*file);
    if (!QDir().mkpath(info.absolutePath()))
        throw std::runtime_error("cannot create the folder " + info.absolutePath().toStdString());
    if (damaged_) {
        const QString backup = *file + QStringLiteral(".bak");
        // QFile::copy does not overwrite, so an older backup has to go first.
        QFile::remove(backup);
        if (!QFile::copy(*file, backup))
            throw std::runtime_error("cannot keep a copy of the unreadable store list at " + backup.toStdString());
        // Cleared only after the copy succeeded: a failed copy throws before the list is
        // overwritten, and the next save tries again. Once cleared, later saves leave the backup
        // alone.
        damaged_ = false;
    }
    writeWholeFile(*file, toJsonText());
}

QString StoreRegistry::newStoreId() {
    // Without braces, as the id is cut from the front of this text and becomes part of a file
    // name. The result looks like "store_1a2b3c4d".
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    return QStringLiteral("store_") + uuid.left(8);
}

// Changes the list in memory only; the caller saves it. The entry is returned as a copy, so it
// stays valid when the vector grows.
StoreEntry StoreRegistry::add(const QString& name) {
    StoreEntry e{newStoreId(), name.trimmed()};
    stores.push_back(e);
    return e;
}

}  // namespace vantrel
