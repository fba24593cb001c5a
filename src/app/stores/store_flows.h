#pragma once
// The four store operations as the user meets them: add a store, open another, rename one, delete
// one (another store only, after typing its label and the open store owner's PIN). The settings'
// stores section and the chip of the sign-in screens share them; every change goes through
// StoreHost.

#include <QFuture>
#include <QString>

#include <optional>

#include "core/stores/store_registry.h"
#include "l10n/l10n.h"

class QWidget;

namespace vantrel {

class AppScope;
class StoreHost;

// The entry's name, or "Main store" in the interface language when it has none.
QString storeLabel(const L& l, const StoreEntry& entry);

// The trimmed name typed in a small dialog titled `title`; none when cancelled or blank.
QFuture<std::optional<QString>> _askName(QWidget* context, const QString& title, const QString& initial = {});

// Asks a name, names the current store after the business first when it has no name, then adds
// the new store and opens it.
void addStoreFlow(QWidget* context, AppScope* scope, StoreHost* host);
// Asks, then opens `entry` (nothing for the current store).
void openStore(QWidget* context, StoreHost* host, const StoreEntry& entry);
// Asks a new name for `entry`.
void renameStoreFlow(QWidget* context, StoreHost* host, const StoreEntry& entry);
// The delete dialog; `preselected`: the store chosen at first.
void deleteStoreFlow(QWidget* context, AppScope* scope, StoreHost* host,
                     const std::optional<StoreEntry>& preselected = std::nullopt);

// Whether the views of the store list have anything to show: a host whose list has a file.
bool storesShown(const StoreHost* host);

}  // namespace vantrel
