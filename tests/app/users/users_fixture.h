/*
 * Puts user accounts into the test database and finds the windows and rows that the screens under
 * test leave behind. A user is written to the database first and then awaited in the shared
 * scope's list, so a test normally goes on once the screens can see the account. SetUp and
 * TearDown wrap those of the base fixture, which has to be up before the helpers run and goes down
 * last.
 */
#pragma once
// A real shared state with users who have real PINs, and small helpers to drive dialogs.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app/frame/frame_fixture.h"
#include "app/widgets/toast.h"
#include "core/auth/pin_hash.h"

namespace vantrel::test {

class UsersTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        platform.clock = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    }
    void TearDown() override {
        // Windows with a parent (dialogs) go with it: delete the parentless ones, each once.
        QList<QPointer<QWidget>> windows;
        // The pointers are guarded because deleting one window can destroy others in this list;
        // their entries then read null and are skipped.
        for (QWidget* w : QApplication::topLevelWidgets()) windows << w;
        for (const QPointer<QWidget>& w : windows)
            if (w && !w->parentWidget()) delete w.data();
        FrameTest::TearDown();
    }

    db::User userWithPin(const QString& name, const QString& role, const QString& pin) {
        db::UsersCompanion rest;
        rest.role = role;
        db::User u = await(db->table<db::UsersTable>().insertReturning(
            db::UsersCompanion::insert(name, hashPin(pin), rest)));
        // The insert can finish before the scope's list has caught up, so this waits until the new
        // id turns up there.
        waitUntil([&] {
            for (const auto& known : scope->users().value())
                if (known.id == u.id) return true;
            return false;
        });
        return u;
    }

    template <class T = QDialog>
    T* waitDialog(const QString& name) {
        // Stays null if the wait ends without a visible window of that name that is also a T.
        T* found = nullptr;
        waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == name && w->isVisible()) found = qobject_cast<T*>(w);
            }
            return found != nullptr;
        });
        return found;
    }

    int64_t count(const QString& table, const QString& where = QStringLiteral("1")) {
        return await(db->run([&](db::Session& s) {
            // Both strings become part of the SQL text, so `where` has to be a complete condition
            // with its own quotes; the default 1 holds for each row and counts the whole table.
            return s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table + QStringLiteral(" WHERE ") + where)
                ->integer(QStringLiteral("n"));
        }));
    }

    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    static QString toastText() { return Toast::current() ? Toast::current()->message() : QString(); }
};

}  // namespace vantrel::test
