#pragma once
// The cashier's four-operation keypad, used with the pointer only. With an `onHide` action it is
// the compact form the cart panel embeds (a header with "Calculator" and a "Hide" button); without
// one, the dialog form. Its result goes nowhere: it is an aid, not an input of the sale.
// The compact form can fold to its header when the cart panel has no room for it: the header then
// offers the calculator dialog instead.

#include <QFuture>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace vantrel {

class CalculatorPad : public QWidget {
    Q_OBJECT
public:
    explicit CalculatorPad(std::function<void()> onHide = {}, QWidget* parent = nullptr);

    const QString& expression() const { return expression_; }
    // The key showing `label` ("7", "÷", "C", "⌫", "=" …), or nullptr.
    QPushButton* key(const QString& label) const;
    // The two lines of the display.
    QLabel* expressionLabel() const { return display_; }
    QLabel* resultLabel() const { return result_; }
    QToolButton* hideButton() const { return hide_; }
    // The compact form's button that opens the calculator dialog; shown while folded.
    QToolButton* openButton() const { return open_; }

    // Compact form only: the keys and display folded away, leaving the header.
    void setFolded(bool folded);
    bool isFolded() const { return folded_; }
    // The height the keys take when the pad unfolds, and what they add to its least height.
    int unfoldedExtra() const;
    int unfoldedLeast() const;

    // What a press of the key `label` does to the expression.
    void press(const QString& label);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void retranslate();
    int keysSpacing() const;

    std::function<void()> onHide_;
    QString expression_;
    QLabel* title_ = nullptr;
    QLabel* display_ = nullptr;
    QLabel* result_ = nullptr;
    QToolButton* hide_ = nullptr;
    QToolButton* open_ = nullptr;
    QWidget* displayBox_ = nullptr;
    QWidget* keypad_ = nullptr;
    QList<QPushButton*> keys_;
    bool folded_ = false;
};

// The calculator as a dialog "Calculator": a pad 300 wide and one "Close" button. Not blocking;
// the future finishes when the dialog is closed.
QFuture<void> showCalculator(QWidget* context);

}  // namespace vantrel
