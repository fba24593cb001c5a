/*
 * Key presses pass through an event filter on the field, so the guard sees them before the field
 * does. Each one is timed and either lengthens the current run or ends it. An Enter that closes a
 * long enough run is swallowed and the field's text is remembered as the scan; the error functions
 * answer only while the field still shows that text. A property on the field leads back to its
 * guard, so asking for one twice gives the same object.
 */
#include "app/widgets/scan_guard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/theme/ui_language.h"
#include "app/widgets/money_field.h"
#include "l10n/common_texts.h"

namespace vantrel {

namespace {

const char* const kGuardProperty = "vantrelScanGuard";

bool isEnter(const QKeyEvent* event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

bool isCharacter(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 0x7f;
}

}  // namespace

void KeyBurst::key(int64_t ms) {
    // Keys at 0, 10, 20, 30, 40 and 50 ms bring the run to 6, so Enter at 60 ends a burst. A key
    // 51 ms after the last one, or timed before it, starts a new run at 1.
    run_ = run_ > 0 && ms - last_ <= kLongestGapMs && ms >= last_ ? run_ + 1 : 1;
    last_ = ms;
}

bool KeyBurst::enter(int64_t ms) {
    const bool burst = run_ >= kFewestKeys && ms - last_ <= kLongestGapMs && ms >= last_;
    reset();
    return burst;
}

void KeyBurst::reset() { run_ = 0; }

ScanGuard::ScanGuard(QLineEdit* field) : QObject(field), field_(field) {
    clock_.start();
    field->setProperty(kGuardProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    field->installEventFilter(this);
    // Any change takes the scan away: the next key typed, a text set by the form.
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (scan_ && text != *scan_) scan_.reset();
    });
}

ScanGuard* ScanGuard::of(const QLineEdit* field) {
    return field ? qobject_cast<ScanGuard*>(field->property(kGuardProperty).value<QObject*>()) : nullptr;
}

bool ScanGuard::holdsScan() const { return scan_ && field_->text() == *scan_; }

int64_t ScanGuard::stampOf(const QKeyEvent* event) {
    // A run measured on one clock: the window system's stamps, or the arrival for presses
    // without one (made by the program itself).
    const bool stamped = event->timestamp() != 0;
    // Window system stamps and clock_ count from different starting points, so a gap measured
    // across the two would mean nothing; the run is dropped when the source changes.
    if (stamped != stamped_) burst_.reset();
    stamped_ = stamped;
    return stamped ? static_cast<int64_t>(event->timestamp()) : clock_.elapsed();
}

bool ScanGuard::onKey(const QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        burst_.reset();  // a key held down repeats as fast as a scanner types
        return false;
    }
    const int64_t at = stampOf(event);
    if (isEnter(event)) {
        if (!burst_.enter(at)) return false;
        // Remembered before the signal goes out, so a slot that asks holdsScan() already gets
        // true.
        scan_ = field_->text();
        field_->selectAll();
        emit scanned();
        return true;
    }
    if (isCharacter(event))
        burst_.key(at);
    else
        burst_.reset();
    return false;
}

bool ScanGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) return onKey(static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}

ScanGuard* guardAgainstScans(QLineEdit* field) {
    if (ScanGuard* guard = ScanGuard::of(field)) return guard;
    return new ScanGuard(field);
}

std::optional<QString> scanError(const QLineEdit* field, FieldMeasure measure) {
    const ScanGuard* guard = ScanGuard::of(field);
    if (!guard || !guard->holdsScan()) return std::nullopt;
    return currentL()(measure == FieldMeasure::Quantity ? texts::scannedNotQuantity : texts::scannedNotAmount);
}

std::optional<QString> scanErrorForNumber(const QLineEdit* field) {
    const ScanGuard* guard = ScanGuard::of(field);
    if (!guard || !guard->holdsScan()) return std::nullopt;
    return currentL()(texts::scannedNotNumber);
}

}  // namespace vantrel
