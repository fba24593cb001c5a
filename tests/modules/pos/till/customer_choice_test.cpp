// The choice of the cart's customer follows the store's customers while it is open: opened before
// they are read, it shows "Walk-in customer" alone and fills when they arrive, without being opened
// again (it used to read them once, and stayed with "Walk-in customer" alone). A customer added
// meanwhile appears in its place, and the row clicked is the customer it names.
#include <QListWidget>
#include <QSemaphore>
#include <gtest/gtest.h>

#include "modules/pos/till/till_fixture.h"

namespace vantrel::test {
namespace {

class CustomerChoiceTest : public TillTest {
protected:
    // A customer written to the store as another screen or PC writes one.
    db::Party storeCustomer(const QString& name) {
        return await(db->table<db::PartiesTable>().insertReturning(
            db::PartiesCompanion::insert(db::partyKinds::customer, name)));
    }
    static QStringList rows(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
};

TEST_F(CustomerChoiceTest, TheListFillsWhenTheCustomersArriveAndFollowsThem) {
    signInAs("cashier");
    storeCustomer("Tom Reed");
    storeCustomer("Nadia Benali");
    storeCustomer("Karim Haddad");
    openTill(1280, 720);

    // The store is busy while the chooser opens: the customers are not read yet.
    auto release = std::make_shared<QSemaphore>();
    const QFuture<int> held = db->run([release](db::Session&) {
        release->acquire();
        return 0;
    });
    QTest::mouseClick(till->cartPanel()->customerChip(), Qt::LeftButton);
    QDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return dialog && dialog->objectName() == "customerDialog";
    }));
    auto* list = dialog->findChild<QListWidget*>("customerList");
    ASSERT_TRUE(list);
    EXPECT_EQ(rows(list), QStringList{"Walk-in customer"});

    release->release();
    EXPECT_TRUE(waitUntil([&] { return list->count() == 4; }));
    EXPECT_EQ(rows(list), (QStringList{"Walk-in customer", "Karim Haddad", "Nadia Benali", "Tom Reed"}));

    // One more, from elsewhere, takes its place in the open list.
    storeCustomer("Amel Amrani");
    EXPECT_TRUE(waitUntil([&] { return list->count() == 5; }));
    EXPECT_EQ(rows(list), (QStringList{"Walk-in customer", "Amel Amrani", "Karim Haddad", "Nadia Benali", "Tom Reed"}));

    // The row clicked is the customer it names.
    const QList<QListWidgetItem*> tom = list->findItems("Tom Reed", Qt::MatchExactly);
    ASSERT_EQ(tom.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(tom[0]).center());
    ASSERT_TRUE(waitUntil([&] { return PosCart::of(scope.get()).cartCustomer().value().has_value(); }));
    EXPECT_EQ(PosCart::of(scope.get()).cartCustomer().value()->name, "Tom Reed");
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
}

}  // namespace
}  // namespace vantrel::test
