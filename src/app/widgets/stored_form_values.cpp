#include "app/widgets/stored_form_values.h"

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/toast.h"
#include "core/db/session.h"
#include "l10n/settings_texts.h"

#include <algorithm>
#include <vector>

namespace vantrel {

namespace {

// The forms open now, on the UI thread.
std::vector<StoredFormValues*>& openForms() {
    static std::vector<StoredFormValues*> forms;
    return forms;
}

}  // namespace

void announceDataReplaced(AppScope* scope) {
    // The settings list may still show the old data when the restore is announced: each form shows
    // what it holds now, and the new values again when they arrive. A copy: a form may close meanwhile.
    const std::vector<StoredFormValues*> forms = openForms();
    for (StoredFormValues* form : forms)
        if (std::find(openForms().begin(), openForms().end(), form) != openForms().end() && form->scope() == scope)
            form->reload();
}

StoredFormValues::StoredFormValues(AppScope* scope, QStringList keys, Show show, QObject* parent, Edited edited)
    : QObject(parent), scope_(scope), keys_(std::move(keys)), show_(std::move(show)), edited_(std::move(edited)) {
    loaded_ = read(scope_->settingsMap());
    connect(&scope_->settings(), &ObservableBase::changed, this, [this] { follow(scope_->settingsMap()); });
    openForms().push_back(this);
}

StoredFormValues::~StoredFormValues() { std::erase(openForms(), this); }

StoredFormValues::Values StoredFormValues::read(const QHash<QString, QString>& settings) const {
    Values out;
    for (const QString& key : keys_)
        out.insert(key, settings.contains(key) ? std::optional(settings.value(key)) : std::nullopt);
    return out;
}

void StoredFormValues::follow(const QHash<QString, QString>& settings) {
    if (writing_ > 0) return;  // the form's own writes are still arriving
    const Values now = read(settings);
    if (now == loaded_) return;  // another setting changed, or the form's own write came back
    QStringList shown;
    for (const QString& key : keys_) {
        if (now.value(key) == loaded_.value(key) || (edited_ && edited_(key))) continue;
        loaded_.insert(key, now.value(key));
        shown << key;
    }
    if (!shown.isEmpty()) show_(settings, shown);
}

void StoredFormValues::reload() {
    const QHash<QString, QString>& settings = scope_->settingsMap();
    loaded_ = read(settings);
    show_(settings, keys_);
}

void StoredFormValues::requireUnchanged(db::Session& s, const Values& expected) {
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (s.setting(it.key()) != it.value()) throw StaleFormException();
}

void StoredFormValues::saving(const QHash<QString, QString>& values) {
    if (writing_++ == 0) beforeSaving_ = loaded_;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (loaded_.contains(it.key())) loaded_.insert(it.key(), it.value());
}

void StoredFormValues::saved() {
    if (writing_ > 0) --writing_;
}

void StoredFormValues::notSaved() {
    if (writing_ > 0) --writing_;
    if (writing_ == 0) loaded_ = beforeSaving_;
}

bool StoredFormValues::saveFailed(QWidget* form, std::exception_ptr error, const char* where) {
    notSaved();
    try {
        std::rethrow_exception(error);
    } catch (const StaleFormException&) {
        reload();
        toast(form, currentL()(texts::settingsChangedMeanwhile), true);
        return true;
    } catch (...) {
        failureToast(form, error, where);
        return false;
    }
}

}  // namespace vantrel
