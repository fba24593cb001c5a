#pragma once
// The catalogue screens on a real shared state over a temporary store (the till's fixture), with
// helpers to find the dialogs they open and to read the store.

#include <QApplication>
#include <QDialog>
#include <QTest>

#include "modules/pos/pos_fixture.h"
#include "modules/products/product_form.h"

namespace vantrel::test {

class CatalogueTest : public PosTest {
protected:
    // The open dialog whose object name is `name` (the latest when several), or null.
    template <class T = QDialog>
    static T* dialogNamed(const QString& name) {
        T* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible() && d->objectName() == name) found = d;
        }
        return found;
    }

    // The product form open in a form dialog, or null.
    static ProductForm* openForm() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            if (auto* f = w->findChild<ProductForm*>()) return f;
        }
        return nullptr;
    }

    db::Product productWith(const QString& name, int64_t price, std::optional<QString> barcode,
                            int64_t stock = 0, bool track = true, int64_t minStock = 0,
                            std::optional<QString> category = std::nullopt) {
        db::ProductsCompanion p = db::ProductsCompanion::insert(name);
        p.price = price;
        p.barcode = barcode;
        p.trackStock = track;
        p.minStock = minStock;
        p.categoryId = category;
        const QString id = await(scope->shopService().saveProduct(p, stock));
        return await(db->run([id](db::Session& s) { return *s.products().byId(id); }));
    }

    db::ProductCategory category(const QString& name) {
        const auto c = await(db->table<db::CategoriesTable>().insertReturning(db::CategoriesCompanion::insert(name)));
        waitUntil([&] {
            for (const auto& k : scope->categories().value())
                if (k.id == c.id) return true;
            return false;
        });
        return c;
    }

    // Waits until the shared list shows `n` products.
    bool listed(size_t n) {
        return waitUntil([&] { return scope->products().isLoaded() && scope->products().value().size() == n; });
    }

    static void closeAllDialogs() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        QApplication::processEvents();
    }

    void TearDown() override {
        closeAllDialogs();
        PosTest::TearDown();
    }
};

}  // namespace vantrel::test
