#include "app/widgets/field_check.h"

#include <QEvent>
#include <QLineEdit>

#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "core/money/money_text.h"
#include "l10n/common_texts.h"

namespace vantrel {

FieldCheck::FieldCheck(QLineEdit* field, Rule rule, QWidget* parent)
    : QLabel(parent), field_(field), rule_(std::move(rule)) {
    setObjectName(field->objectName() + QStringLiteral("Error"));
    setTextFormat(Qt::PlainText);
    setTextStyle(this, TextStyle::Error);
    setWordWrap(true);
    hide();
    // The form focuses the first field it refuses: the field itself.
    setFocusProxy(field);
    connect(field, &QLineEdit::textChanged, this, [this] {
        if (!isHidden()) showError(std::nullopt);
    });
}

bool FieldCheck::validate() {
    const std::optional<QString> error = rule_(field_->text());
    showError(error);
    return !error;
}

void FieldCheck::showError(const std::optional<QString>& error) {
    setText(error.value_or(QString()));
    setVisible(error.has_value());
    field_->setProperty("error", error.has_value());
    repolish(field_);
}

void FieldCheck::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && !isHidden()) validate();
    QLabel::changeEvent(event);
}

std::optional<QString> rateError(const QString& text, const Text* negative) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const std::optional<int64_t> rate = parseRate(text);
    if (!rate) return currentL()(texts::enterValidNumber);
    if (negative && *rate < 0) return currentL()(*negative);
    return std::nullopt;
}

std::optional<QString> wholeNumberError(const QString& text) {
    if (text.trimmed().isEmpty() || parseWholeNumber(text)) return std::nullopt;
    return currentL()(texts::enterWholeNumber);
}

std::optional<QString> countError(const QString& text) {
    if (parseWholeNumber(text).value_or(0) >= 1) return std::nullopt;
    return currentL()(texts::enterCountAboveZero);
}

}  // namespace vantrel
