#pragma once
// The list of stores of this installation, kept in `stores.json` in the per-user application data
// folder: the only configuration that lives outside the store databases.

#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace vantrel {

struct StoreEntry {
    QString id;    // names the store's database file; never changes
    QString name;  // trimmed; empty: the store has no name of its own

    QJsonObject toJson() const;
    bool operator==(const StoreEntry&) const = default;
};

class StoreRegistry {
public:
    // The store of every new installation.
    static inline const QString defaultStoreId = QStringLiteral("vantrel");

    // Reads `stores.json` of the application data folder. Never fails: a missing, empty or damaged
    // file gives the single default store. Ids that could not name a database file are skipped.
    static StoreRegistry load();
    // The same from a given file (none: the list lives in memory only).
    static StoreRegistry load(const std::optional<QString>& file);
    // <application data folder>/stores.json, or none when the platform gives no such folder.
    static std::optional<QString> defaultFile();

    // Writes the whole list (two-space indented). Does nothing without a file. A file that could
    // not be read at load is first kept beside it as "stores.json.bak", so the user's old list is
    // never lost to the default one. Throws std::runtime_error when the file cannot be written;
    // the list in memory keeps the change.
    void save();

    // Appends a new store with a fresh id and the trimmed name; not saved.
    StoreEntry add(const QString& name);
    // A fresh store id: "store_" + 8 hex digits.
    static QString newStoreId();

    // The file's text as save() writes it.
    QByteArray toJsonText() const;

    std::vector<StoreEntry> stores;
    QString current;
    std::optional<QString> file;
    // The store the next start opens, which the file names as "current": the store in use, unless
    // it could not be opened (StoreHost keeps the last store that did). Empty, or naming no store of
    // the list: `current`.
    QString startsWith;

private:
    bool damaged_ = false;  // the file existed but could not be read
};

}  // namespace vantrel
