#pragma once
// Short notices at the bottom of the window. One at a time: a new notice removes the one shown.

#include <QFrame>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace vantrel {

inline constexpr int kToastMs = 4000;

class Toast : public QFrame {
    Q_OBJECT
public:
    QString message() const;
    bool isError() const { return error_; }
    // The action button of toastUndo, or nullptr.
    QPushButton* actionButton() const { return action_; }
    // The time it stays, or 0 when it stays until acted on or dismissed.
    int timeoutMs() const;
    // A notice's button acts for the session it was shown in (an "Undo" restores what that user
    // deleted, a slip prints that user's job): such a notice goes when the session ends
    // (endSessionWindows). A notice of the PC's own, whose button writes nothing, is kept.
    void keepAtTheSessionsEnd() { keptAtTheSessionsEnd_ = true; }
    bool keptAtTheSessionsEnd() const { return keptAtTheSessionsEnd_; }

    // The notice on screen, or nullptr.
    static Toast* current();

public slots:
    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend Toast* toast(QWidget*, const QString&, bool);
    friend Toast* toastUndo(QWidget*, const QString&, const QString&, std::function<void()>);
    Toast(QWidget* context, const QString& message, bool error);
    void place();
    void start(int ms);

    QLabel* label_;
    QPushButton* action_ = nullptr;
    QTimer* timer_ = nullptr;
    QPointer<QWidget> area_;
    bool error_;
    bool keptAtTheSessionsEnd_ = false;
    static QPointer<Toast> current_;
};

// Marks the part of `screen` that the notices of `screen` and of every widget in it stand over,
// at its foot, instead of the window's: the till's products, so that a refusal never covers the cart
// or the Pay button the cashier needs next. Too narrow for a notice, the window's foot is used.
void setNoticeArea(QWidget* screen, QWidget* area);

// Shows `message` at the bottom of `context`'s window (or of its screen's notice area) for 4 seconds; with `error` on the error
// colour. Never fails; a null context shows nothing.
Toast* toast(QWidget* context, const QString& message, bool error = false);

// Shows `message` with one action button (the callers' "Undo"); pressing it runs `onAction` and
// removes the notice. It stays until the button is pressed, it is dismissed, or another notice
// replaces it.
Toast* toastUndo(QWidget* context, const QString& message, const QString& actionLabel, std::function<void()> onAction);

}  // namespace vantrel
