#pragma once
// The words under a plain text field whose text must read as a number that is no amount or
// quantity: a rate, a percentage, a count. A text that cannot be read is never taken as 0 or as a
// default: the check says why under the field when the form is checked (validateForm, and every
// dialog of makeDialog as it accepts, which then stays open) and the next key takes the words away.
//
// The same rule as a MoneyField's, for fields whose text is read another way (a rate's "%", a
// whole number of seats): a scanner's code ended by Enter is refused too (ScanGuard), at its Enter.

#include <QLabel>

#include <functional>
#include <optional>

class QLineEdit;

namespace vantrel {

struct Text;

class FieldCheck : public QLabel {
    Q_OBJECT
public:
    // What the text is refused for, in the view's language; none when it reads. Asked again at
    // every check and change of language.
    using Rule = std::function<std::optional<QString>(const QString& text)>;

    // The words for `field`, placed by the caller under it (in `parent`'s layout); hidden until a
    // check refuses the text.
    FieldCheck(QLineEdit* field, Rule rule, QWidget* parent);

    // Checks the field's text as a form does before saving: shows the rule's words (or clears them)
    // and returns whether the text reads.
    Q_INVOKABLE bool validate();
    QLineEdit* field() const { return field_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showError(const std::optional<QString>& error);

    QLineEdit* field_;
    Rule rule_;
};

// The rules the fields share, their words in the view's language; none when the text reads.
// A rate ("19", "9,5 %", readRate), blank being 0: "The rate cannot be negative." for a minus,
// "The rate cannot be above 100 %." beyond it, "Enter a valid number" for anything else. The words
// of every rate field, the product's VAT and the stamp duty alike.
std::optional<QString> rateError(const QString& text);
// A rate of whole percents from 0 to `maxPercent` (a discount limit, the happy hour's), blank
// being 0: "Enter a whole number" for "12.5" or "abc", rateError's words for a minus, and "The rate
// cannot be above {maxPercent} %." beyond it.
std::optional<QString> wholeRateError(const QString& text, int maxPercent);
// A count from 1 to `max` (a table's seats, a booking's guests): "Enter a whole number above 0"
// for "two", "2.5", "0", "-3" or blank; "Value too large for “{field}”: at most {max}." beyond
// it, as the amount and quantity fields say, `field` in the view's language.
std::optional<QString> countError(const QString& text, int64_t max, const Text& field);
// A text the form cannot do without (the name a delivery or a booking is under): "This field is
// required" while it is blank or only spaces.
std::optional<QString> requiredError(const QString& text);

}  // namespace vantrel
