#pragma once
// Keys typed into a widget the two ways they reach a number field at the till: a barcode
// scanner's burst (every key at once, then Enter) and a person's typing (a pause between keys,
// then Enter). The pause is far above the gaps of a burst even on a loaded machine, so a person's
// typing is never read as a scan.

#include <QString>
#include <QTest>
#include <QWidget>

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

}  // namespace vantrel::test
