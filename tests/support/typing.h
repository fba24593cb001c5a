#pragma once
// Keys typed into a widget the two ways they reach a number field at the till: a barcode
// scanner's burst (every key at once, then Enter) and a person's typing (a pause between keys,
// then Enter). The pause is far above the gaps of a burst even on a loaded machine, so a person's
// typing is never read as a scan.

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>

#include "support/test_support.h"

namespace vantrel::test {

inline constexpr int kPersonsPauseMs = 120;

// A scanner reading `code`: its keys a few milliseconds apart, then Enter, each stamped with the
// moment the window system took it, as a scanner's keys reach the program: a burst stays a burst
// however long a busy machine keeps the program from reading them. (Keys sent unstamped would be
// timed as they arrive, and a test process held back 50 ms mid-code would type as a person.)
inline void typeAsScanner(QWidget* w, const QString& code) {
    static ulong stamp = 1'000'000;  // the window system's clock, in ms
    const QPointer<QWidget> to(w);
    const auto click = [&](int key, const QString& text) {
        stamp += 8;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            if (!to) return;  // the Enter closed what took it
            // A shortcut takes the press, as the window system's key would go to it.
            if (type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(to, stamp, key, Qt::NoModifier, text)) continue;
            QKeyEvent event(type, key, Qt::NoModifier, text);
            event.setTimestamp(stamp);
            QSpontaneKeyEvent::setSpontaneous(&event);
            qApp->notify(to, &event);
        }
    };
    for (const QChar c : code) click(QTest::asciiToKey(c.toLatin1()), QString(c));
    click(Qt::Key_Return, QStringLiteral("\r"));
    stamp += 1000;  // the next code is another burst
}

// A person typing `text` key by key, without Enter.
inline void keysAsPerson(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QTest::qWait(kPersonsPauseMs);
        QTest::keyClicks(w, QString(c));
    }
    QTest::qWait(kPersonsPauseMs);
}

// A person typing `text` key by key, then Enter.
inline void typeAsPerson(QWidget* w, const QString& text) {
    keysAsPerson(w, text);
    QTest::keyClick(w, Qt::Key_Return);
}

// Types `text` into `widget`, focused first: as a person does, a pause between keys, or as a
// scanner does, every key at once; no Enter. Latin-1 text only (QTest's keys).
inline void typeKeys(QWidget* widget, const QString& text, bool scanner) {
    widget->setFocus();
    if (scanner)
        QTest::keyClicks(widget, text);
    else
        keysAsPerson(widget, text);
}

// Once the focus is in `question` (a dialog asking something), types `code` there as a person or
// a scanner does and presses Enter where the focus is, as a scan meant for the screen below does.
// False when the focus never came to the question.
inline bool scanInto(QWidget* question, const QString& code, bool scanner) {
    QWidget* focused = nullptr;
    if (!waitUntil([&] { return (focused = QApplication::focusWidget()) && focused->window() == question; }))
        return false;
    typeKeys(focused, code, scanner);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return true;
}

// The modal dialog named `name` once it is the one open, or null.
inline QWidget* waitForQuestion(const QString& name) {
    QWidget* found = nullptr;
    waitUntil([&] {
        found = QApplication::activeModalWidget();
        return found && found->objectName() == name;
    });
    return found && found->objectName() == name ? found : nullptr;
}

}  // namespace vantrel::test
