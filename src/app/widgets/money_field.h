#pragma once
// A form field for an amount: digits, spaces, points, commas and the minus sign only, left to right
// in every language, the currency symbol after the text, the label above and the error below.
// QuantityField is the same field for a quantity, without the symbol.
//
// Its figure shows whole: the field asks at least the width its text takes beside the symbol, so a
// layout gives it that room (or the line breaks) rather than scrolling the first digits away.
//
// What was typed is never rewritten: a text that is no number stays as typed and says so under the
// field, at the key that made it one no further key can mend ("1-2") and when the typing ends
// (Enter, or the field left), "Enter a valid number"; it reads as no amount meanwhile.
//
// A field takes no sign unless it is marked signed (a stock count, a balance): a minus typed or
// pasted before the number in one that takes none stays in the text and is refused under it at its
// key and when the form is checked, "The quantity cannot be negative." ("The amount cannot be
// negative."), so "-3" is never read as 3. A minus anywhere else ("1-2") is no sign: the text is no
// number, "Enter a valid number", as in every field.
//
// A field may have a bound of its own, the largest value its purpose makes plausible (a drawer's
// cash, a line's quantity): a value beyond it is refused the same way, "Value too large for
// “Cash in”: at most 10 000 000,00 DA.", and reads as none. A burst of keys a barcode scanner
// typed, ended by Enter, is never read as the value (ScanGuard, app/widgets/scan_guard.h): its Enter
// reaches neither the field nor its form, and the field says "This looks like a scanned barcode,
// not an amount. Type the amount." until its text changes.
//
// Every such field holds one rule: a value the store could not keep (beyond
// ±99 999 999 999 999,99, or 9 999 999 999 999,999 for a quantity) is refused under the field as
// it is typed and again when the form is checked, "Value too large for “Purchase cost”: at most
// 99 999 999 999 999,99.". Forms check their fields before saving (validateForm, and every dialog
// of makeDialog as it accepts), so such a value is never read as 0 or dropped.
//
// A field whose value the form cannot do without (an expense's amount, a transfer's, a pay's) is
// marked required: blank or 0 is refused the same way when the form is checked, "The amount must
// be above zero.", so the dialog stays open instead of closing with nothing saved. An opening
// balance or a float may well be 0 and is not marked.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class QBoxLayout;
class QLabel;
class QLineEdit;

namespace vantrel {

struct Text;

// What a field holds: an amount in hundredths or a quantity in thousandths.
enum class FieldMeasure { Amount, Quantity };

// The refusal of a typed `text` that reads as a value beyond the stored bound, naming `field`
// (none when blank): "Value too large for “{field}”: at most {limit}.". None for any other text.
// The one rule of every form, for fields that are not a MoneyField too (a list's typed quantity).
// With `most`, a value whose size is beyond it is refused too, with that bound in the words.
std::optional<QString> tooLargeError(const QString& text, FieldMeasure measure, const QString& field = QString(),
                                     std::optional<int64_t> most = std::nullopt);
// The refusal of a typed `text` that starts with a minus sign where no sign is taken: "The quantity
// cannot be negative." or "The amount cannot be negative.". None for a text without one, and for a
// minus that is no sign ("1-2", "-1-2": no number, which the caller says as such). For the lists'
// typed quantities too.
std::optional<QString> negativeError(const QString& text, FieldMeasure measure);
// The refusal of a typed `text` that reads as no number at all: "Enter a valid number". None for a
// blank text, a number, or one refused only for its size. While it is being typed (`ended` false)
// only a text that no further key can make a number is refused ("1-", "abc"), so "," on the way to
// ",5" says nothing; once the typing ended (Enter, the field left) every such text is. A leading
// minus where no sign is taken is said by negativeError, which the caller asks first.
std::optional<QString> unreadableError(const QString& text, FieldMeasure measure, bool ended);

class MoneyField : public QWidget {
    Q_OBJECT
public:
    // The caller's check of the parsed amount (none for a blank field): an error text or none.
    using Validator = std::function<std::optional<QString>(std::optional<int64_t>)>;

    explicit MoneyField(const QString& label = QString(), QWidget* parent = nullptr);

    // The text being edited; the caller reads and sets it here.
    QLineEdit* edit() const { return edit_; }
    QString text() const;
    void setText(const QString& text);
    // The amount in hundredths (a quantity field: the quantity in thousandths); none when blank,
    // unreadable, beyond a bound, a scanner's code, or signed in a field that takes no sign.
    std::optional<int64_t> amount() const;
    FieldMeasure measure() const { return measure_; }

    void setLabel(const QString& label);
    void setValidator(Validator validator) { validator_ = std::move(validator); }
    // Blank or 0 is refused when the form is checked ("The amount must be above zero.", or "The
    // quantity must be above zero." for a quantity); the key that makes it above 0 takes the
    // error away.
    void setRequired(bool on) { required_ = on; }
    bool isRequired() const { return required_; }
    // The largest value (its size, in a signed field) the field's purpose makes plausible, asked at
    // each check (a discount's bound follows the amount it comes off); the stored bound beyond it.
    void setBound(int64_t most);
    void setBound(std::function<int64_t()> most) { bound_ = std::move(most); }
    // Takes a value below 0 (a counted stock, a balance); otherwise a minus sign is refused.
    void setSigned(bool on) { signed_ = on; }
    bool isSigned() const { return signed_; }
    // Each focus and each click while focused selects the whole text, so the first key typed
    // replaces the old amount (the till's payment dialog).
    void setSelectAllOnFocus(bool on) { selectAllOnFocus_ = on; }
    // Takes the focus when first shown.
    void setAutoFocus(bool on) { autoFocus_ = on; }
    // Its words go under the line it stands in, into `line` (the layout that holds that line and
    // what comes under it), across the line's width: a narrow field beside others (a quantity
    // beside its price) would break them into a column of short lines that pushes the line apart.
    void placeErrorIn(QBoxLayout* line);
    // The label its words stand in (hidden while it has none to say), for a layout of the line the
    // field stands in to place under that line (FieldLineLayout).
    QLabel* errorLabel() const { return error_; }

    // Checks the field as a form does before saving: "Value too large for …" when the text reads as
    // a value beyond the bound, "The quantity cannot be negative." when it holds a minus sign and
    // the field takes none, "Enter a valid number" when it is not blank and reads as none,
    // "The amount must be above zero." when it is required and blank or 0, otherwise the caller's
    // validator. Shows the error under the field (or clears it) and returns
    // whether the field is valid.
    Q_INVOKABLE bool validate();
    // What validate() would say, without saying it: none when the field checks.
    std::optional<QString> refusal() const;
    QString errorText() const;
    // The field holds the code a scanner typed, untouched since.
    bool holdsScan() const;

signals:
    // The raw text, on every change, and again when a scan makes it read as none.
    void textChanged(const QString& text);
    void submitted(const QString& text);    // the raw text, when Enter is pressed
    void scanRefused();                     // a scanner's code ended by Enter, refused

protected:
    MoneyField(const QString& label, QWidget* parent, FieldMeasure measure);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showError(const std::optional<QString>& error);
    void makeRoomForError();
    void placeSuffix();
    void fitToText();
    std::optional<int64_t> read(const QString& trimmed) const;
    std::optional<QString> tooLarge(const QString& text) const;
    std::optional<QString> negative(const QString& text) const;
    void typed(const QString& text);
    void typingEnded();
    void onScanned();
    enum class Shown { Other, Bound, Required, Sign, Unreadable, Scan };
    std::pair<std::optional<QString>, Shown> check() const;

    QLabel* label_;
    QLineEdit* edit_;
    QLabel* suffix_;
    QLabel* error_;
    Validator validator_;
    bool selectAllOnFocus_ = false;
    bool autoFocus_ = false;
    bool autoFocusDone_ = false;
    bool validated_ = false;  // re-checked on language change once shown
    // The error shown is one the typing itself can take away: the bound's, as soon as the text is
    // back within it; the required field's, as soon as it reads above 0; the sign's, as soon as
    // the minus is gone; the unreadable text's, as soon as a key makes it a number again (or one on
    // the way to it); the scan's, at the first key.
    Shown shown_ = Shown::Other;
    std::function<int64_t()> bound_;
    bool required_ = false;
    bool signed_ = false;
    FieldMeasure measure_ = FieldMeasure::Amount;
};

// A form field for a quantity (thousandths): digits, spaces, points, commas and the minus sign, no
// unit, the same label, error and rules as an amount's field.
class QuantityField : public MoneyField {
    Q_OBJECT
public:
    explicit QuantityField(const QString& label = QString(), QWidget* parent = nullptr);
};

// A money field whose label is `label` in the view's language, now and after every change.
MoneyField* moneyField(const Text& label, QWidget* parent);
QuantityField* quantityField(const Text& label, QWidget* parent);

}  // namespace vantrel
