/*
 * Checks how a permission request is settled, from the call to the future's result. Each test adds
 * users, may sign one in, then calls ask, which opens a window and returns the pending answer. A
 * signed-in holder gets true at once; otherwise a dialog takes an approver's PIN, and with no
 * active approver the request ends false with a notice. The tests drive the dialog through its
 * object names and compare its messages with the audit_log rows written along the way.
 */
#include "users_fixture.h"

#include <QComboBox>

#include "app/users/require_permission.h"
#include "app/users/sign_in_messages.h"

namespace vantrel::test {
namespace {

class ApprovalTest : public UsersTest {
protected:
    // Needs any sign-in done first, since the request is judged against the scope's session. Each
    // call makes a new window and host keeps only the latest.
    QFuture<bool> ask(Permission p) {
        host = new QWidget;  // a top-level window: TearDown deletes it
        host->show();
        return requirePermission(host, scope.get(), p);
    }
    QWidget* host = nullptr;
};

TEST_F(ApprovalTest, HolderPassesAtOnceWithoutDialogOrRow) {
    const db::User owner = userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    scope->signIn(owner);
    QFuture<bool> r = ask(Permission::restoreBackup);
    // Checked with no wait in between: the future must already be finished when requirePermission
    // returns.
    ASSERT_TRUE(r.isFinished());
    EXPECT_TRUE(r.result());
    EXPECT_EQ(count(QStringLiteral("audit_log")), 0);
}

TEST_F(ApprovalTest, CashierGetsTheOwnerWhoseWrongPinsCountAndWhoseRightPinApproves) {
    const db::User owner = userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    const db::User cashier = userWithPin(QStringLiteral("Ali"), QStringLiteral("cashier"), QStringLiteral("2222"));
    // A second cashier besides the one asking, so the single entry expected below shows that
    // cashiers are left out by their right, not just the asker.
    userWithPin(QStringLiteral("Sara"), QStringLiteral("cashier"), QStringLiteral("3333"));
    scope->signIn(cashier);
    QFuture<bool> r = ask(Permission::cancelSales);
    auto* dialog = waitDialog(QStringLiteral("approvalDialog"));
    ASSERT_TRUE(dialog);
    auto* approver = dialog->findChild<QComboBox*>(QStringLiteral("approvalApprover"));
    ASSERT_EQ(approver->count(), 1);  // only the owner holds the right
    EXPECT_EQ(approver->currentText(), QStringLiteral("Omar"));

    auto* pin = dialog->findChild<QLineEdit*>(QStringLiteral("approvalPin"));
    auto* error = dialog->findChild<QLabel*>(QStringLiteral("approvalError"));
    type(pin, QStringLiteral("9999"));
    QTest::keyClick(pin, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    // Five wrong PINs lock the approver, so after this first one 4 tries are left.
    EXPECT_EQ(error->text(), wrongPinMessage(L(Lang::En), 4));
    EXPECT_TRUE(pin->text().isEmpty());
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'wrong_pin'")), 1);

    // The wrong PIN went in with Return and the right one goes in with the button, so both ways of
    // confirming are covered.
    type(pin, QStringLiteral("1111"));
    dialog->findChild<QPushButton*>(QStringLiteral("approvalConfirm"))->click();
    ASSERT_TRUE(waitUntil([&] { return r.isFinished(); }));
    EXPECT_TRUE(r.result());
    EXPECT_EQ(scope->session().value()->id, cashier.id);  // the session is not touched
    // The row is waited for separately, as the answer may arrive before it can be read.
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("audit_log"), QStringLiteral("action = 'approval'")) == 1; }));
    const auto row = await(db->table<db::AuditLogTable>().selectOne(QStringLiteral("action = 'approval'")));
    EXPECT_EQ(row->details, QStringLiteral("cancelSales \u00B7 Ali"));
    // The row belongs to Omar, who approved; Ali, who asked, appears only in the details.
    EXPECT_EQ(row->userId, owner.id);
    EXPECT_EQ(row->entityId, QString());
}

TEST_F(ApprovalTest, FiveWrongPinsLockTheApproverInTheDialog) {
    userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    QFuture<bool> r = ask(Permission::deleteRecords);  // nobody signed in: still offered
    auto* dialog = waitDialog(QStringLiteral("approvalDialog"));
    ASSERT_TRUE(dialog);
    auto* pin = dialog->findChild<QLineEdit*>(QStringLiteral("approvalPin"));
    auto* error = dialog->findChild<QLabel*>(QStringLiteral("approvalError"));
    for (int i = 0; i < 5; ++i) {
        type(pin, QStringLiteral("0000"));
        QTest::keyClick(pin, Qt::Key_Return);
        // Waiting for row i + 1 (1 after the first PIN, 5 after the last) keeps the next PIN from
        // being typed before this one is counted.
        ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("audit_log"), QStringLiteral("action = 'wrong_pin'")) == i + 1; }));
        QTest::qWait(20);
    }
    ASSERT_TRUE(waitUntil([&] { return error->text().startsWith(QStringLiteral("Too many wrong PINs")); }));
    // The lock ends 60 seconds after the test platform's clock, which makes the exact text
    // predictable.
    EXPECT_EQ(error->text(), lockedOutMessage(L(Lang::En), platform.clock.toLocalTime().addSecs(60)));
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'locked'")), 1);
    dialog->findChild<QPushButton*>(QStringLiteral("approvalCancel"))->click();
    ASSERT_TRUE(waitUntil([&] { return r.isFinished(); }));
    EXPECT_FALSE(r.result());
}

TEST_F(ApprovalTest, NobodyActiveHoldsTheRightGivesTheNotice) {
    const db::User cashier = userWithPin(QStringLiteral("Ali"), QStringLiteral("cashier"), QStringLiteral("2222"));
    // An owner by role but inactive: the role alone must not make him an approver.
    db::UsersCompanion off;
    off.role = QStringLiteral("owner");
    off.active = false;
    await(db->table<db::UsersTable>().insert(db::UsersCompanion::insert(QStringLiteral("Gone"), QStringLiteral("x"), off)));
    scope->signIn(cashier);
    QFuture<bool> r = ask(Permission::restoreBackup);
    ASSERT_TRUE(waitUntil([&] { return r.isFinished(); }));
    EXPECT_FALSE(r.result());
    EXPECT_EQ(toastText(), QStringLiteral("You are not allowed to do this."));
}

}  // namespace
}  // namespace vantrel::test
