#pragma once
// The stored settings a form shows while the user edits them. A form that holds typed values reads
// them once; when what the store holds for them changes under the form (a backup restored, another
// PC's change arriving by replication) the form shows the stored values again, and its Save checks,
// in the same transaction as its writes, that the store still holds what the form read: a form
// open across a restore never writes back the values it read before.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

#include "core/services/stale_form.h"

class QWidget;

namespace vantrel {

class AppScope;
namespace db {
class Session;
}

// Tells every form of `scope` that the store's whole data was replaced (a backup restored, the data
// wiped): what they read before no longer stands, so they show the stored values again.
void announceDataReplaced(AppScope* scope);

class StoredFormValues : public QObject {
public:
    using Values = QHash<QString, std::optional<QString>>;  // none: the key is absent
    using Show = std::function<void(const QHash<QString, QString>& settings, const QStringList& keys)>;
    using Edited = std::function<bool(const QString& key)>;

    // `show` puts the stored values of `keys` into the form's fields; it is called when they change
    // under the form and when the store's data was replaced, never for the form's own writes.
    // A change under a field the user has typed in (`edited`) leaves the typed text in place, and
    // the store's new value is not taken as read: the next Save is refused (requireUnchanged) and
    // then shows it. A replaced store (announceDataReplaced) shows every stored value.
    StoredFormValues(AppScope* scope, QStringList keys, Show show, QObject* parent, Edited edited = {});
    ~StoredFormValues() override;

    AppScope* scope() const { return scope_; }

    // What the form read (or last wrote) for its keys.
    const Values& loaded() const { return loaded_; }

    // Inside the Save's transaction: throws StaleFormException when the store no longer holds
    // `expected` (a copy of loaded() taken when Save was pressed).
    static void requireUnchanged(db::Session& s, const Values& expected);

    // The form is about to write `values` (key → text): its own write coming back from the store
    // is not a change under it, and changes are not followed while its writes are on the way.
    // Each saving() is closed by saved() or, when the write failed, notSaved().
    void saving(const QHash<QString, QString>& values);
    void saved();
    void notSaved();

    // Shows what the store holds now (after a refused Save).
    void reload();

    // After a failed Save (closes its saving()): when the store changed under the form, shows the
    // stored values again, says why on `form` and returns true; any other failure is reported as
    // such on `form` (`where` names the work in the log) and returns false.
    bool saveFailed(QWidget* form, std::exception_ptr error, const char* where);

private:
    Values read(const QHash<QString, QString>& settings) const;
    void follow(const QHash<QString, QString>& settings);

    AppScope* scope_;
    QStringList keys_;
    Show show_;
    Edited edited_;
    Values loaded_, beforeSaving_;
    int writing_ = 0;
};

}  // namespace vantrel
