/*
 * Shows and clears the words under a number field and marks the field itself as wrong. A check
 * asks first about a scanned code, then the rule, and both the label and the field's "error"
 * property follow from the one answer. The functions at the end are ready-made rules, where no
 * value means the text is accepted.
 */
#include "app/widgets/field_check.h"

#include <QEvent>
#include <QLineEdit>

#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/scan_guard.h"
#include "core/money/money_text.h"
#include "l10n/common_texts.h"
#include "l10n/failure_texts.h"
#include "l10n/stored_value_texts.h"
#include "l10n/user_texts.h"

namespace vantrel {

FieldCheck::FieldCheck(QLineEdit* field, Rule rule, QWidget* parent)
    : QLabel(parent), field_(field), rule_(std::move(rule)) {
    // Taken once, here: a field named "seats" gives "seatsError", so the field needs its name
    // before its check is built.
    setObjectName(field->objectName() + QStringLiteral("Error"));
    setTextFormat(Qt::PlainText);
    setTextStyle(this, TextStyle::Error);
    setWordWrap(true);
    hide();
    // The form focuses the first field it refuses: the field itself.
    setFocusProxy(field);
    connect(field, &QLineEdit::textChanged, this, [this] {
        // `isHidden()` asks about this label's own state; `isVisible()` would also be false while
        // the window around it is not shown.
        if (!isHidden()) showError(std::nullopt);
    });
    connect(guardAgainstScans(field), &ScanGuard::scanned, this, [this] { showError(scanErrorForNumber(field_)); });
}

bool FieldCheck::validate() {
    // A scanned code can be all digits and read as a number, so this comes before the rule, which
    // is skipped when it finds one.
    std::optional<QString> error = scanErrorForNumber(field_);
    if (!error) error = rule_(field_->text());
    showError(error);
    return !error;
}

void FieldCheck::showError(const std::optional<QString>& error) {
    setText(error.value_or(QString()));
    setVisible(error.has_value());
    field_->setProperty("error", error.has_value());
    // Qt does not reapply a style sheet's property selectors by itself when a dynamic property
    // changes.
    repolish(field_);
}

void FieldCheck::changeEvent(QEvent* event) {
    // Only words already showing are made again in the new language; a field not yet refused is
    // not checked early.
    if (event->type() == QEvent::LanguageChange && !isHidden()) validate();
    QLabel::changeEvent(event);
}

namespace {

std::optional<QString> rateFaultError(RateFault fault, int maxPercent) {
    switch (fault) {
    case RateFault::Negative: return currentL()(texts::refusedNegativeRate);
    case RateFault::AboveHundred: return texts::refusedRateAbove(currentL(), maxPercent);
    case RateFault::Unreadable: break;
    }
    return currentL()(texts::enterValidNumber);
}

}  // namespace

std::optional<QString> rateError(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const RateReading rate = readRate(text);
    if (!rate.bp) return rateFaultError(rate.fault, 100);
    return std::nullopt;
}

std::optional<QString> wholeRateError(const QString& text, int maxPercent) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const RateReading rate = readRate(text);
    // A minus or a rate above 100 gets its own words: "150" with a limit of 20 is told about the
    // 20.
    if (!rate.bp && rate.fault != RateFault::Unreadable) return rateFaultError(rate.fault, maxPercent);
    // `bp` counts hundredths of a percent: 12.5 % is 1250, which leaves 50 and is refused, while
    // 12 % is 1200 and passes.
    if (!rate.bp || *rate.bp % 100 != 0) return currentL()(texts::enterWholeNumber);
    if (*rate.bp > int64_t{maxPercent} * 100) return texts::refusedRateAbove(currentL(), maxPercent);
    return std::nullopt;
}

std::optional<QString> countError(const QString& text, int64_t max, const Text& field) {
    const std::optional<int64_t> n = parseWholeNumber(text);
    // The bound grouped as every figure is ("1 000"): a whole count written as a quantity.
    if (n && *n > max) return texts::fieldValueTooLarge(currentL(), currentL()(field), isolate(formatQty(max * 1000)));
    // Unreadable text counts as 0 here and is refused along with 0 and negatives.
    if (n.value_or(0) >= 1) return std::nullopt;
    return currentL()(texts::enterCountAboveZero);
}

std::optional<QString> requiredError(const QString& text) {
    if (!text.trimmed().isEmpty()) return std::nullopt;
    return currentL()(texts::fieldRequired);
}

}  // namespace vantrel
