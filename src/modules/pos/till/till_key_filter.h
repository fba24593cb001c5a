#pragma once
// The till's keyboard wedge: a barcode scanner types its code as fast key presses ending with
// Enter, wherever the focus is on the till (a tile, a cart row, a pad key, a chip). One
// application event filter sees every key press while the till exists and moves printable keys
// into the search field (which then takes the focus) and turns Enter into a submission.
//
// Each press is looked at once: Qt shows a press to the application filter for the window, then
// for the focus widget and for each parent it propagates to (after a ShortcutOverride); only the
// delivery to the focus widget (or, with none, to the till's window) counts.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace vantrel {

// Arabic-Indic (U+0660…) and Eastern Arabic-Indic (U+06F0…) digits as ASCII digits; a scanner on an
// Arabic keyboard layout types those.
QString asciiDigits(QString text);

class TillKeyFilter : public QObject {
    Q_OBJECT
public:
    // Installed on the application at once, removed when destroyed.
    TillKeyFilter(QWidget* till, QLineEdit* field, std::function<void(const QString&)> submit,
                  QObject* parent = nullptr);
    ~TillKeyFilter() override;

    // The handler itself: true when the key is consumed.
    bool onKey(QObject* receiver, QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool coveredOrGone() const;

    QPointer<QWidget> till_;
    QPointer<QLineEdit> field_;
    std::function<void(const QString&)> submit_;
};

}  // namespace vantrel
