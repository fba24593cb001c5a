#pragma once
// The program's window and its dialogs as the audits open and close them, as a user does: the
// window shown as the program shows itself on a screen, a dialog opened by a click or a call and
// waited for, every dialog closed before the next place.

#include <QSize>
#include <QString>

#include <functional>
#include <set>

class QDialog;
class QWidget;

#include "core/db/tables/all_tables.h"
#include "l10n/l10n.h"

namespace vantrel {
class AppScope;
}
namespace vantrel::db {
class AppDatabase;
}

namespace vantrel::test {

// Lets the store's work and the screens' reactions land, and the layouts settle.
void settle(db::AppDatabase& db);

// The dialogs shown now.
std::set<QDialog*> shownDialogs();

// The dialog that `open` shows (waiting for it to appear), or nullptr when none does.
QDialog* dialogShownBy(const std::function<void()>& open);

// Dismisses the toast and rejects every dialog shown, until none is left.
void closeShownDialogs();

// Shows `window` as the program shows itself: under a window manager maximised on its screen
// (its frame then fills the screen's free area), offscreen at `size`. False when the manager
// never maximised it.
bool showAsTheProgram(QWidget* window, QSize size);

// The store `scope` reads set up as the first run sets up a store of `profile` in `lang`, with the
// long names a shop gives in Arabic, the tour and this version's news seen; its owner (PIN 1234)
// once the scope speaks `lang`.
db::User setUpAuditedStore(AppScope& scope, Lang lang, const QString& profile);

}  // namespace vantrel::test
