#pragma once
// The till's search and scan field. A code that found nothing comes back into it whole and
// selected, so the cashier sees what was scanned, and the next key typed (by hand, or the first
// character of a scanner's next code) replaces it instead of joining it. The code stays selected
// while the focus is elsewhere on the till, and a click that brings the focus back selects it again;
// moving in it, deleting, or clicking into it once focused makes it ordinary text to edit.

#include <QLineEdit>

namespace vantrel {

class ScanField : public QLineEdit {
    Q_OBJECT
public:
    explicit ScanField(QWidget* parent = nullptr);

    // Shows `code`, which found nothing, selected, to be replaced by the next key.
    void showUnfound(const QString& code);
    // The field still holds that code, untouched.
    bool holdsUnfound() const { return !unfound_.isEmpty() && text() == unfound_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString unfound_;
    bool pressFocused_ = false;
};

}  // namespace vantrel
