// What the till can never sell is said where it is added, before any money is asked, and its
// refusal at Pay (or the copy's at F12) stands where it covers nothing the cashier needs next: the
// notice stands over the foot of the products, never over the cart, its total or Pay.
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include "support/amount_said.h"
#include "modules/pos/till/cart_panel.h"
#include "modules/pos/till/product_area.h"
#include "modules/pos/till/till_fixture.h"
#include "modules/pos/till/till_product_model.h"
#include "support/taps.h"

namespace vantrel::test {
namespace {

class RefusalBeforeMoney : public TillTest {
protected:
    // A product an older PC priced past what a price takes (its form no longer takes the figure).
    db::Product pricedByAnOlderPc(const QString& name, int64_t price, const QString& barcode) {
        const db::Product p = productWithBarcode(name, 100000, barcode);
        await(db->run([&](db::Session& s) {
            return s.execute(QStringLiteral("UPDATE products SET price = ? WHERE id = ?"), {price, p.id});
        }));
        return await(db->run([id = p.id](db::Session& s) { return *s.products().byId(id); }));
    }
    // A tap on the tile of the product named `name`, as a cashier's finger or mouse gives it.
    void tapTile(const QString& name) {
        ProductArea* area = till->productArea();
        TillProductModel* model = till->productModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->productAt(row).name != name) continue;
            const QPoint at = area->visualRect(model->index(row, 0)).adjusted(0, 0, -kTileGap, -kTileGap).center();
            tapsAt(area->viewport(), at, 1, 0);
            return;
        }
        ADD_FAILURE() << "no tile " << name.toStdString();
    }
    bool paymentAsked() const {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->objectName() == QLatin1String("paymentDialog");
    }
    QString tickets() { return sqlite(QStringLiteral("SELECT COUNT(*) FROM documents")); }
};

// Fault: "Crane X", priced 104 000 000 DA by an older PC, went into the cart without a word from
// its tile, its barcode or its name; the refusal came at Confirm in the payment dialog, after the
// money was asked. Each way of adding it now says so at once, the cart unchanged; a line that came
// in another way (a held sale taken back) is said at Pay, before the payment dialog.
TEST_F(RefusalBeforeMoney, AProductPricedPastWhatAPriceTakesIsSaidWhereItIsAdded) {
    const db::Product crane = pricedByAnOlderPc(QStringLiteral("Crane X"), 104'000'000'00, QStringLiteral("6130000000079"));
    product(QStringLiteral("Tea box"), 48000);
    signInAs("owner");
    openTill();
    const QString words =
        QStringLiteral("\u201c%1\u201d is priced at %2: the till sells at most %3 a unit. Lower its price first.")
            .arg(isolate(QStringLiteral("Crane X")), amountSaid("104 000 000"), amountSaid("100 000 000"));

    struct Way {
        const char* name;
        std::function<void()> add;
    };
    const Way ways[] = {
        {"its tile tapped", [&] { tapTile(QStringLiteral("Crane X")); }},
        {"its barcode scanned", [&] { scanOnTile(QStringLiteral("6130000000079")); }},
        {"its name searched, then Enter", [&] {
             till->findChild<QLineEdit*>(QStringLiteral("tillSearch"))->setFocus();
             type(QStringLiteral("Crane"));
             enter();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        toasts.shown.clear();
        platform.sounds.clear();
        way.add();
        ASSERT_TRUE(waitUntil([&] { return toasts.shown.contains(words); })) << toasts.shown.join('\n').toStdString();
        EXPECT_TRUE(lines().empty());
        EXPECT_EQ(played().back(), AppSound::error);
        EXPECT_FALSE(paymentAsked());
    }

    // Brought back as a line by another way (a held sale of the time it sold): Pay says so at once.
    PosCart::of(scope.get()).cartNotifier().setAll({CartLine{crane, 1000, crane.price, 0}});
    toasts.shown.clear();
    QTest::mouseClick(till->cartPanel()->payButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toasts.shown.contains(words); })) << toasts.shown.join('\n').toStdString();
    QTest::qWait(50);
    EXPECT_FALSE(paymentAsked());
    EXPECT_EQ(tickets(), "0");
}

// Fault: the refusal at Pay (a sale past what one payment settles) and the copy's at F12 were a
// notice at the window's foot that covered most of the Pay button at 1024 × 768 in Arabic, French
// and English, and its edge at 1280 × 720. The notice now stands over the products' foot and
// touches neither the cart panel nor Pay, whatever the size or the language.
TEST_F(RefusalBeforeMoney, TheRefusalAtPayCoversNeitherTheCartNorPay) {
    const db::Product generator = productWithBarcode(QStringLiteral("Generator"), 100'000'000'00, QStringLiteral("6130000000048"));
    const db::Product tea = product(QStringLiteral("Tea box"), 100);
    signInAs("owner");
    const QSize sizes[] = {{1024, 768}, {1280, 720}};
    // The sale past what one payment settles at Pay, then the same sizes on a copy of a shop's PC at F12.
    for (const bool copy : {false, true}) {
        if (copy) setSetting(QStringLiteral("shop_copy"), QStringLiteral("pc-b"));
        for (Lang lang : {Lang::Ar, Lang::Fr, Lang::En}) {
            for (const QSize& size : sizes) {
                SCOPED_TRACE(QStringLiteral("%1 %2x%3%4")
                                 .arg(langCode(lang))
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(copy ? QStringLiteral(" on a copy, F12") : QString())
                                 .toStdString());
                useLook(lang);
                openTill(size.width(), size.height());
                CartNotifier& cart = PosCart::of(scope.get()).cartNotifier();
                cart.clear();
                cart.add(generator, copy ? 1000 : 10'000);
                if (!copy) cart.add(tea);
                if (Toast* t = Toast::current()) t->dismiss();
                QApplication::processEvents();
                if (copy)
                    QTest::keyClick(window(), Qt::Key_F12);
                else
                    QTest::mouseClick(till->cartPanel()->payButton(), Qt::LeftButton);
                ASSERT_TRUE(waitUntil([] { return Toast::current() != nullptr && Toast::current()->isVisible(); }));
                Toast* notice = Toast::current();
                EXPECT_TRUE(notice->isError());
                QApplication::processEvents();
                const auto at = [&](QWidget* w) { return QRect(w->mapTo(till.get(), QPoint(0, 0)), w->size()); };
                const QRect box = at(notice);
                EXPECT_FALSE(box.intersects(at(till->cartPanel()->payButton())));
                EXPECT_FALSE(box.intersects(at(till->cartPanel())));
                EXPECT_TRUE(till->rect().contains(box));
                EXPECT_FALSE(paymentAsked());
                if (const QByteArray dir = qgetenv("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty()) {
                    QTest::qWait(100);
                    till->grab().save(QStringLiteral("%1/till_refusal_%2_%3x%4%5.png")
                                          .arg(QString::fromUtf8(dir), langCode(lang))
                                          .arg(size.width())
                                          .arg(size.height())
                                          .arg(copy ? QStringLiteral("_copy") : QString()));
                }
                notice->dismiss();
                till.reset();
            }
        }
    }
    EXPECT_EQ(tickets(), "0");
}

}  // namespace
}  // namespace vantrel::test
