#pragma once
// Keys typed into a widget the two ways they reach a number field at the till: a barcode
// scanner's burst (every key at once, then Enter) and a person's typing (a pause between keys,
// then Enter). The pause is far above the gaps of a burst even on a loaded machine, so a person's
// typing is never read as a scan.

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include "support/test_support.h"

namespace vantrel::test {

inline constexpr int kPersonsPauseMs = 120;

// A scanner reading `code`: its keys at once, then Enter.
inline void typeAsScanner(QWidget* w, const QString& code) {
    QTest::keyClicks(w, code);
    QTest::keyClick(w, Qt::Key_Return);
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
