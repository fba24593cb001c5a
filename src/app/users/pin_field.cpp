/*
 * Builds and reconfigures one line edit that serves for PINs and for passwords. The mode lives in
 * the field itself, as its validator, its maximum length and the passwordMode property, so
 * setPinFieldMode can switch it at any time. makePinField goes through the same function for its
 * first mode.
 */
#include "app/users/pin_field.h"

#include <QValidator>

#include <algorithm>

#include "app/widgets/left_to_right.h"
#include "core/auth/pin_hash.h"

namespace vantrel {

namespace {

// Drops what a PIN may not hold instead of refusing the whole edit, so a pasted "12-34 56"
// becomes "123456".
class PinCharsValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Always acceptable, since the text is repaired in place. The cursor moves to the count of
    // kept characters before it: in "12-34 56" position 3 becomes 2, as the dash is gone.
    State validate(QString& input, int& pos) const override {
        const QString before = input.left(pos);
        input = keepPinChars(input).left(kPinMaxLength);
        pos = std::min<int>(keepPinChars(before).size(), input.size());
        return Acceptable;
    }
};

}  // namespace

QLineEdit* makePinField(bool password, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setEchoMode(QLineEdit::Password);
    field->setAlignment(Qt::AlignCenter);
    keepLeftToRight(field);
    setPinFieldMode(field, password);
    return field;
}

void setPinFieldMode(QLineEdit* field, bool password) {
    // setValidator does not delete the validator it replaces, so the old one is remembered and
    // deleted once the field no longer uses it.
    const QValidator* old = field->validator();
    field->setProperty("passwordMode", password);
    if (password) {
        field->setValidator(nullptr);
        field->setMaxLength(kPasswordMaxLength);
    } else {
        // Room for a pasted text with separators; the validator keeps 12 characters of it.
        field->setMaxLength(kPasswordMaxLength);
        field->setValidator(new PinCharsValidator(field));
        field->setText(keepPinChars(field->text()).left(kPinMaxLength));
    }
    if (old && old != field->validator()) delete old;
}

void spaceHiddenCharacters(QLineEdit* field, qreal spacing) {
    const auto apply = [field, spacing] {
        const qreal wanted = field->text().isEmpty() ? 0 : spacing;
        QFont font = field->font();
        // Skips setFont when the spacing is already right, as on most keystrokes.
        if (font.letterSpacingType() == QFont::AbsoluteSpacing && font.letterSpacing() == wanted) return;
        font.setLetterSpacing(QFont::AbsoluteSpacing, wanted);
        field->setFont(font);
    };
    QObject::connect(field, &QLineEdit::textChanged, field, apply);
    apply();
}

}  // namespace vantrel
