// The choice of the cart's customer follows the store's customers while it is open: opened before
// they are read, it shows "Walk-in customer" alone and fills when they arrive, without being opened
// again (it used to read them once, and stayed with "Walk-in customer" alone). A customer added
// meanwhile appears in its place, and the row clicked is the customer it names.
#include <QListWidget>
#include <QScrollBar>
#include <QSemaphore>
#include <gtest/gtest.h>

#include "modules/pos/till/till_fixture.h"
#include "support/painted_text.h"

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

// A long name in the list reads whole: the list was about 255 px wide and scrolled sideways, so
// "Jean-Baptiste Karim Haddad-Benali" read "an-Baptiste Karim Haddad-Benali" under a scroll bar
// (Arabic, 1280 × 720). The dialog is as wide as its longest name, in each language and at the
// screens the till is used on.
TEST_F(CustomerChoiceTest, ALongNameReadsWholeInEveryLanguage) {
    signInAs("cashier");
    const QString longName = QStringLiteral("Jean-Baptiste Karim Haddad-Benali");
    storeCustomer(longName);
    storeCustomer("Sara Amrani");
    for (const Lang lang : {Lang::Ar, Lang::Fr, Lang::En}) {
        for (const QSize size : {QSize(1280, 720), QSize(1024, 768)}) {
            SCOPED_TRACE(langCode(lang).toStdString() + " " + std::to_string(size.width()));
            useLook(lang);
            openTill(size.width(), size.height());
            QTest::mouseClick(till->cartPanel()->customerChip(), Qt::LeftButton);
            QDialog* dialog = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                return dialog && dialog->objectName() == "customerDialog";
            }));
            auto* list = dialog->findChild<QListWidget*>("customerList");
            ASSERT_TRUE(list);
            ASSERT_TRUE(waitUntil([&] { return list->count() == 3; }));
            // The dialog takes its new width from the window system.
            waitUntil([&] { return list->width() >= list->minimumWidth(); });
            QApplication::processEvents();
            const QList<QListWidgetItem*> found = list->findItems(longName, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);

            EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "the list scrolls sideways";
            const QRect row = list->visualItemRect(found[0]);
            EXPECT_TRUE(list->viewport()->rect().contains(row)) << "the row stands past the list's side";
            // The name as the list paints it: whole, inside the list.
            PaintedTextDevice painted(list->viewport()->size());
            list->viewport()->render(&painted);
            bool whole = false;
            for (const PaintedText& piece : painted.pieces())
                if (piece.text == longName && piece.at.x() >= 0 && piece.at.x() + piece.width <= list->viewport()->width())
                    whole = true;
            QString seen;
            for (const PaintedText& piece : painted.pieces()) seen += QStringLiteral("[%1 at %2] ").arg(piece.text).arg(piece.at.x());
            EXPECT_TRUE(whole) << "the name is not painted whole in the list " << list->viewport()->width()
                               << " px wide: " << seen.toStdString();
            EXPECT_LE(dialog->frameGeometry().width(), size.width());

            dialog->reject();
            ASSERT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
            till.reset();
        }
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
