#pragma once
// The till on a real shared state over a temporary store (the point of sale's fixture), shown in
// a top-level window of a chosen size, with recorded sounds.

#include <QApplication>
#include <QTest>

#include "app/widgets/toast.h"
#include "modules/pos/pos_fixture.h"
#include "modules/pos/till/cart_panel.h"
#include "modules/pos/till/pos_screen.h"
#include "modules/pos/till/product_area.h"
#include "modules/pos/till/till_product_model.h"

namespace vantrel::test {

class TillTest : public PosTest {
protected:
    void SetUp() override {
        PosTest::SetUp();
        qApp->installEventFilter(&toasts);
    }
    void TearDown() override {
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            QApplication::processEvents();
        }
        till.reset();
        qApp->removeEventFilter(&toasts);
        PosTest::TearDown();
    }

    // The till in a window `width` × `height`, its products loaded.
    PosScreen* openTill(int width = 1280, int height = 720) {
        till = std::make_unique<PosScreen>(scope.get());
        till->resize(width, height);
        till->show();
        till->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(till.get()));
        waitUntil([&] { return productsShown() >= expectedProducts; });
        return till.get();
    }
    int productsShown() const { return till ? till->productModel()->rowCount() : 0; }

    QWindow* window() const { return till->windowHandle(); }
    void type(const QString& text) {
        for (QChar c : text) QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void enter() { QTest::keyClick(window(), Qt::Key_Return); }
    // The product area takes the focus, as after a tap on a tile.
    void focusTile() {
        till->productArea()->setFocus();
        ASSERT_TRUE(till->productArea()->hasFocus());
    }
    // A code typed (or scanned) while a tile has the focus, then Enter.
    void scanOnTile(const QString& code) {
        focusTile();
        type(code);
        enter();
    }
    const std::vector<CartLine>& lines() { return PosCart::of(scope.get()).cartNotifier().lines(); }
    std::vector<AppSound> played() const {
        std::vector<AppSound> out;
        for (const auto& [s, v] : platform.sounds) out.push_back(s);
        return out;
    }

    db::Product addProductWithSku(const QString& name, int64_t price, const QString& sku) {
        db::ProductsCompanion p = db::ProductsCompanion::insert(name);
        p.price = price;
        p.sku = sku;
        p.unit = db::units::kg;
        const QString id = await(scope->shopService().saveProduct(p, 100000));
        ++expectedProducts;
        return await(db->run([id](db::Session& s) { return *s.products().byId(id); }));
    }
    db::Product productWithBarcode(const QString& name, int64_t price, const QString& barcode) {
        db::ProductsCompanion p = db::ProductsCompanion::insert(name);
        p.price = price;
        p.barcode = barcode;
        const QString id = await(scope->shopService().saveProduct(p, 100000));
        ++expectedProducts;
        return await(db->run([id](db::Session& s) { return *s.products().byId(id); }));
    }
    db::Product product(const QString& name, int64_t price, const QString& unit = db::units::pcs) {
        ++expectedProducts;
        return addProduct(name, price, 100000, unit);
    }

    // Every notice shown, also those replaced at once by the next one.
    struct ToastRecorder : QObject {
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show)
                if (auto* t = qobject_cast<Toast*>(o)) shown << t->message();
            return false;
        }
        QStringList shown;
    } toasts;
    std::unique_ptr<PosScreen> till;
    int expectedProducts = 0;
};

}  // namespace vantrel::test
