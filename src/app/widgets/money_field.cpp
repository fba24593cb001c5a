#include "app/widgets/money_field.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>

#include <QtMath>

#include <algorithm>

#include "app/theme/ui_language.h"
#include "app/widgets/field_end_sign.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/scan_guard.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "l10n/common_texts.h"
#include "l10n/failure_texts.h"
#include "l10n/stored_value_texts.h"

namespace vantrel {

namespace {

// The minus sign is kept in every field: one that takes no sign says so under itself rather than
// losing the key, which would turn "-3" into 3.
bool allowed(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ') || c == QLatin1Char('.') ||
           c == QLatin1Char(',') || c == QLatin1Char('-');
}

// Drops every character outside [0-9 .,-] from what is typed or pasted, instead of refusing the
// whole input: a pasted "12a,5" becomes "12,5".
class AmountFilter : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        QString kept;
        kept.reserve(input.size());
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            if (allowed(input[i])) {
                kept += input[i];
            } else if (i < pos) {
                --newPos;
            }
        }
        input = kept;
        pos = newPos;
        return Acceptable;
    }
};

constexpr int kSuffixGap = 12;

}  // namespace

std::optional<QString> tooLargeError(const QString& text, FieldMeasure measure, const QString& field,
                                     std::optional<int64_t> most) {
    const bool quantity = measure == FieldMeasure::Quantity;
    const auto said = [&](int64_t limit) {
        return texts::fieldValueTooLarge(currentL(), field, quantity ? isolate(formatQty(limit)) : moneyInText(limit));
    };
    if (quantity ? qtyBeyondBound(text) : moneyBeyondBound(text))
        return said(most ? std::min(*most, kMaxStoredMagnitude) : kMaxStoredMagnitude);
    if (!most || *most >= kMaxStoredMagnitude) return std::nullopt;
    // Its size: a signed field's bound holds below 0 too, and a minus the field refuses is said
    // as such.
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('-'))) t = t.mid(1);
    const std::optional<int64_t> value = quantity ? parseQty(t) : parseMoney(t);
    if (!value || *value <= *most) return std::nullopt;
    return said(*most);
}

std::optional<QString> negativeError(const QString& text, FieldMeasure measure) {
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('-'))) return std::nullopt;
    // Only a sign before a number (or before nothing yet, at the key that typed it) is a minus: in
    // "1-2" or "-1-2" the text is no number at all, and says so as every field does.
    const QString rest = t.mid(1);
    const bool quantity = measure == FieldMeasure::Quantity;
    const bool number = quantity ? (parseQty(rest) || qtyBeyondBound(rest)) : (parseMoney(rest) || moneyBeyondBound(rest));
    if (!rest.trimmed().isEmpty() && (rest.trimmed().startsWith(QLatin1Char('-')) || !number)) return std::nullopt;
    return currentL()(quantity ? texts::refusedQuantityNegative : texts::refusedAmountNegative);
}

std::optional<QString> unreadableError(const QString& text, FieldMeasure measure, bool ended) {
    const QString t = text.trimmed();
    const bool quantity = measure == FieldMeasure::Quantity;
    const auto reads = [quantity](const QString& s) {
        return quantity ? (parseQty(s) || qtyBeyondBound(s)) : (parseMoney(s) || moneyBeyondBound(s));
    };
    if (t.isEmpty() || reads(t)) return std::nullopt;
    // A digit more would make it a number: still on its way.
    if (!ended && reads(t + QLatin1Char('0'))) return std::nullopt;
    return currentL()(texts::enterValidNumber);
}

MoneyField::MoneyField(const QString& label, QWidget* parent) : MoneyField(label, parent, FieldMeasure::Amount) {}

MoneyField::MoneyField(const QString& label, QWidget* parent, FieldMeasure measure)
    : QWidget(parent), measure_(measure) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    label_ = plainLabel(label, TextStyle::FieldLabel, this);
    label_->setVisible(!label.isEmpty());
    layout->addWidget(label_);
    edit_ = new QLineEdit(this);
    edit_->setValidator(new AmountFilter(edit_));
    edit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    keepLeftToRight(edit_);
    edit_->installEventFilter(this);
    connect(guardAgainstScans(edit_), &ScanGuard::scanned, this, &MoneyField::onScanned);
    layout->addWidget(edit_);
    suffix_ = plainLabel(measure == FieldMeasure::Quantity ? QString() : currencySymbol(), edit_);
    suffix_->setObjectName(QStringLiteral("currencySuffix"));
    suffix_->setAttribute(Qt::WA_TransparentForMouseEvents);
    suffix_->setVisible(measure != FieldMeasure::Quantity);
    error_ = plainLabel(QString(), TextStyle::Error, this);
    error_->setObjectName(QStringLiteral("fieldError"));
    error_->setWordWrap(true);
    error_->hide();
    layout->addWidget(error_);
    setFocusProxy(edit_);
    fitToText();

    connect(edit_, &QLineEdit::textChanged, this, &MoneyField::fitToText);
    connect(edit_, &QLineEdit::textChanged, this, &MoneyField::typed);
    connect(edit_, &QLineEdit::textChanged, this, &MoneyField::textChanged);
    // The typing ends at Enter (said before the form hears of it) or when the field is left.
    connect(edit_, &QLineEdit::editingFinished, this, &MoneyField::typingEnded);
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        typingEnded();
        emit submitted(edit_->text());
    });
}

QString MoneyField::text() const { return edit_->text(); }
void MoneyField::setText(const QString& text) { edit_->setText(text); }

std::optional<int64_t> MoneyField::read(const QString& trimmed) const {
    if (trimmed.isEmpty() || negative(trimmed) || tooLarge(trimmed) || holdsScan()) return std::nullopt;
    return measure_ == FieldMeasure::Quantity ? parseQty(trimmed) : parseMoney(trimmed);
}

std::optional<int64_t> MoneyField::amount() const { return read(edit_->text().trimmed()); }

std::optional<QString> MoneyField::tooLarge(const QString& text) const {
    return tooLargeError(text, measure_, label_->text(), bound_ ? std::optional<int64_t>(bound_()) : std::nullopt);
}

void MoneyField::setBound(int64_t most) {
    bound_ = [most] { return most; };
}

bool MoneyField::holdsScan() const {
    const ScanGuard* guard = ScanGuard::of(edit_);
    return guard && guard->holdsScan();
}

// The Enter of a scanner's burst: said now, whatever the text reads as.
void MoneyField::onScanned() {
    shown_ = Shown::Scan;
    validated_ = true;
    showError(scanError(edit_, measure_));
    emit scanRefused();
    // The text reads as none from now on: whoever follows it (a button's state, a total) hears so.
    emit textChanged(edit_->text());
}

std::optional<QString> MoneyField::negative(const QString& text) const {
    return signed_ ? std::nullopt : negativeError(text, measure_);
}

// A value beyond the bound is said under the field at the key that made it, long before Save;
// the key that brings the text back within it takes the error away.
// A required field's "must be above zero" goes at the key that gives it a value above 0.
// A minus sign in a field that takes none is said at its key, and goes with it.
void MoneyField::typed(const QString& text) {
    const QString t = text.trimmed();
    if (const std::optional<QString> error = tooLarge(t)) {
        shown_ = Shown::Bound;
        validated_ = true;
        showError(error);
    } else if (const std::optional<QString> sign = negative(t)) {
        shown_ = Shown::Sign;
        validated_ = true;
        showError(sign);
    } else if (const std::optional<QString> unreadable = unreadableError(t, measure_, false)) {
        shown_ = Shown::Unreadable;
        validated_ = true;
        showError(unreadable);
    } else if (shown_ == Shown::Bound || shown_ == Shown::Sign || shown_ == Shown::Unreadable || shown_ == Shown::Scan ||
               (shown_ == Shown::Required && read(t).value_or(0) > 0)) {
        shown_ = Shown::Other;
        showError(std::nullopt);
    }
}

// Enter, or the field left: a text that is no number is said now, kept as it was typed.
void MoneyField::typingEnded() {
    const QString t = edit_->text().trimmed();
    if (holdsScan()) return;  // said at its Enter already
    if (tooLarge(t) || negative(t)) return;  // said at their key already
    if (const std::optional<QString> unreadable = unreadableError(t, measure_, true)) {
        shown_ = Shown::Unreadable;
        validated_ = true;
        showError(unreadable);
    }
}

void MoneyField::setLabel(const QString& label) {
    label_->setText(label);
    label_->setVisible(!label.isEmpty());
}

std::pair<std::optional<QString>, MoneyField::Shown> MoneyField::check() const {
    const QString t = edit_->text().trimmed();
    if (const std::optional<QString> scan = scanError(edit_, measure_)) return {scan, Shown::Scan};
    if (const std::optional<QString> beyond = tooLarge(t)) return {beyond, Shown::Bound};
    if (const std::optional<QString> sign = negative(t)) return {sign, Shown::Sign};
    const std::optional<int64_t> value = read(t);
    if (!t.isEmpty() && !value) return {currentL()(texts::enterValidNumber), Shown::Unreadable};
    if (required_ && value.value_or(0) <= 0)
        return {currentL()(measure_ == FieldMeasure::Quantity ? texts::refusedQuantityNotPositive
                                                              : texts::refusedAmountNotPositive),
                Shown::Required};
    if (validator_) return {validator_(value), Shown::Other};
    return {std::nullopt, Shown::Other};
}

bool MoneyField::validate() {
    validated_ = true;
    const auto [error, shown] = check();
    shown_ = shown;
    showError(error);
    return !error.has_value();
}

std::optional<QString> MoneyField::refusal() const { return check().first; }

QString MoneyField::errorText() const { return error_->isHidden() ? QString() : error_->text(); }

void MoneyField::showError(const std::optional<QString>& error) {
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
    edit_->setProperty("error", error.has_value());
    repolish(edit_);
    if (error) makeRoomForError();
}

// An error of two lines under the field of a small dialog: the dialog grows to hold it, instead of
// squeezing the lines over the field.
void MoneyField::makeRoomForError() {
    QWidget* w = window();
    if (w == this || !w->isVisible() || !w->layout()) return;
    // Words that changed while shown (one line to two) leave the layouts above with the height they
    // cached for the field: they forget it first.
    this->layout()->invalidate();
    for (QWidget* p = this; p != nullptr && p != w; p = p->parentWidget()) p->updateGeometry();
    QLayout* layout = w->layout();
    layout->activate();
    const int need = layout->hasHeightForWidth() ? layout->totalHeightForWidth(w->width()) : layout->totalSizeHint().height();
    if (need > w->height() && need <= w->maximumHeight()) w->resize(w->width(), need);
}

void MoneyField::placeErrorIn(QBoxLayout* line) {
    const bool shown = !error_->isHidden();
    layout()->removeWidget(error_);
    error_->setParent(line->parentWidget());
    line->addWidget(error_);
    error_->setVisible(shown);
}

// The least width of the field's box: its text's advance and what the box keeps around a text (the
// style's frame and padding, the symbol's margin, the side gaps and the cursor), or the least a
// field keeps for one character when that is more.
void MoneyField::fitToText() {
    constexpr int kSides = 2 * 2 + 1;  // the gaps a line edit keeps beside its text, and its cursor
    const QFontMetricsF metrics(edit_->font());
    const int box = edit_->QLineEdit::minimumSizeHint().width();
    const int around = box - edit_->fontMetrics().maxWidth();
    const int need = around + qCeil(metrics.horizontalAdvance(edit_->text())) + kSides;
    const int least = std::max(box, need);
    if (edit_->minimumWidth() != least) edit_->setMinimumWidth(least);
}

void MoneyField::placeSuffix() {
    suffix_->setText(measure_ == FieldMeasure::Quantity ? QString() : currencySymbol());
    placeAtFieldEnd(edit_, suffix_, layoutDirection() == Qt::RightToLeft, 16, kSuffixGap);
    fitToText();
}

bool MoneyField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LanguageChange:
            placeSuffix();
            break;
        case QEvent::FontChange:
        case QEvent::StyleChange:
            fitToText();
            break;
        case QEvent::FocusIn:
        case QEvent::MouseButtonRelease:
            // After the frame: the press that gave the focus would otherwise clear the selection.
            if (selectAllOnFocus_) QTimer::singleShot(0, edit_, [e = edit_] { e->selectAll(); });
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MoneyField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (autoFocus_ && !autoFocusDone_) {
        autoFocusDone_ = true;
        edit_->setFocus(Qt::OtherFocusReason);
    }
}

void MoneyField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        placeSuffix();
        if (validated_ && !error_->isHidden()) validate();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        placeSuffix();
    }
    QWidget::changeEvent(event);
}

MoneyField* moneyField(const Text& label, QWidget* parent) {
    auto* field = new MoneyField(QString(), parent);
    followLanguage(field, [field, t = &label] { field->setLabel(currentL()(*t)); });
    return field;
}

QuantityField::QuantityField(const QString& label, QWidget* parent) : MoneyField(label, parent, FieldMeasure::Quantity) {}

QuantityField* quantityField(const Text& label, QWidget* parent) {
    auto* field = new QuantityField(QString(), parent);
    followLanguage(field, [field, t = &label] { field->setLabel(currentL()(*t)); });
    return field;
}

}  // namespace vantrel
