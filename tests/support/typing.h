#pragma once
// Keys as a person types them and as a barcode scanner sends them, for the screen tests.

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "support/test_support.h"

namespace vantrel::test {

// Types `text` into `widget`, focused first: as a person does, a pause between keys, or as a
// scanner does, every key at once. Latin-1 text only (QTest's keys).
inline void typeKeys(QWidget* widget, const QString& text, bool scanner) {
    widget->setFocus();
    if (scanner) {
        QTest::keyClicks(widget, text);
        return;
    }
    for (const QChar c : text) {
        QTest::keyClicks(widget, QString(c));
        QTest::qWait(120);
    }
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
