#pragma once
// A form field for an amount: digits, spaces, points and commas only (no minus), left to right in
// every language, the currency symbol after the text, the label above and the error below.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace vantrel {

struct Text;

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
    // The amount in hundredths; none when blank or unreadable.
    std::optional<int64_t> amount() const;

    void setLabel(const QString& label);
    void setValidator(Validator validator) { validator_ = std::move(validator); }
    // Each focus and each click while focused selects the whole text, so the first key typed
    // replaces the old amount (the till's payment dialog).
    void setSelectAllOnFocus(bool on) { selectAllOnFocus_ = on; }
    // Takes the focus when first shown.
    void setAutoFocus(bool on) { autoFocus_ = on; }

    // Checks the field as a form does before saving: "Enter a valid number" when the trimmed text
    // is not blank and is no amount, otherwise the caller's validator. Shows the error under the
    // field (or clears it) and returns whether the field is valid.
    Q_INVOKABLE bool validate();
    QString errorText() const;

signals:
    void textChanged(const QString& text);  // the raw text, on every change
    void submitted(const QString& text);    // the raw text, when Enter is pressed

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showError(const std::optional<QString>& error);
    void placeSuffix();

    QLabel* label_;
    QLineEdit* edit_;
    QLabel* suffix_;
    QLabel* error_;
    Validator validator_;
    bool selectAllOnFocus_ = false;
    bool autoFocus_ = false;
    bool autoFocusDone_ = false;
    bool validated_ = false;  // re-checked on language change once shown
};

// A money field whose label is `label` in the view's language, now and after every change.
MoneyField* moneyField(const Text& label, QWidget* parent);

}  // namespace vantrel
