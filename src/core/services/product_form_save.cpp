/*
 * Saves the product form as one unit. saveIn() first cleans and measures the names, then, inside a
 * transaction, checks that the form is not stale, gathers the codes, looks for another holder, and
 * only then writes one product or a row per variant. The order matters: each refusal comes before
 * the first write. save() and addCategory() require a signed-in user; saveIn() leaves that to its
 * caller.
 */
#include "core/services/product_form_save.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/session.h"
#include "core/services/clean_name.h"
#include "core/services/row_unchanged.h"
#include "core/services/shop_service.h"
#include "core/services/signed_in.h"

#include <QRegularExpression>
#include <QSet>

namespace vantrel {

using namespace vantrel::db;

ProductFormStore::ProductFormStore(AppDatabase& db, QString deviceId, Clock clock)
    : db_(db, std::move(clock)), deviceId_(std::move(deviceId)) {}

QStringList splitExtraBarcodes(const QString& text) {
    // A run of separators counts as one: "123, 456;;789" gives three codes.
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

ProductFormSaved ProductFormStore::saveIn(Session& outer, const ProductFormSave& given) {
    // The names as they are kept, whatever was typed or pasted; measured once cleaned.
    ProductFormSave request = given;
    // A save that does not touch the name skips this check.
    if (request.values.name.present()) {
        request.values.name = cleanName(request.values.name.value());
        if (request.values.name.value().isEmpty()) throw std::invalid_argument("product name missing");
    }
    for (QString& variant : request.variants) variant = cleanName(variant);
    const QString baseName = request.values.name.present() ? request.values.name.value() : QString();
    if (request.variants.isEmpty()) {
        if (baseName.size() > kProductNameMax) throw NameTooLongException();
    } else {
        // The join takes 3 units, so a base of 100 with a variant of 17 just fits in 120, and 18
        // is refused. One variant that is too long refuses them all.
        for (const QString& v : request.variants)
            if (baseName.size() + kVariantJoin.size() + v.size() > kProductNameMax) throw NameTooLongException();
    }
    return outer.transaction([&](Session& s) {
        ShopService shop(db_, deviceId_);
        // Compared in the same transaction as the write, so no change can slip in between.
        if (request.read) requireRowUnchanged<ProductsTable>(s, *request.read);
        if (request.read && request.readExtraBarcodes &&
            shop.extraBarcodesIn(s, request.read->id) != *request.readExtraBarcodes)
            throw StaleFormException();
        // Lets a product keep its own codes: finding itself as holder is no conflict.
        const std::optional<QString> ownId =
            request.values.id.present() ? std::optional<QString>(request.values.id.value()) : std::nullopt;
        if (request.keepStoredExtraBarcodes && ownId) request.extraBarcodes = shop.extraBarcodesIn(s, *ownId);
        // Every code the save would give the product, the main one first.
        QStringList codes;
        if (request.values.barcode.present() && request.values.barcode.value())
            codes << *request.values.barcode.value();
        QStringList extras;
        if (request.variants.isEmpty()) {
            QSet<QString> seen;
            // Trimming comes before the comparison, so "12" and " 12 " are kept once, in
            // first-seen order.
            for (const QString& raw : request.extraBarcodes) {
                const QString code = raw.trimmed();
                if (code.isEmpty() || seen.contains(code)) continue;
                seen.insert(code);
                extras << code;
            }
            codes << extras;
        }
        ProductFormSaved out;
        // Nothing has been written yet, so returning here leaves nothing to undo.
        for (const QString& code : codes) {
            std::optional<Product> holder = shop.findByBarcodeIn(s, code);
            if (holder && (!ownId || holder->id != *ownId)) {
                out.conflict = std::move(holder);
                return out;
            }
        }
        if (request.variants.isEmpty()) {
            const QString id = shop.saveProductIn(s, request.values, request.openingStock, request.userId);
            shop.setExtraBarcodesIn(s, id, extras);
            out.ids.push_back(id);
            return out;
        }
        for (const QString& variant : request.variants) {
            // Each variant starts from a fresh copy with its own id and an explicitly empty
            // barcode, since one code cannot name several products.
            ProductsCompanion one = request.values;
            one.id = {};
            one.name = baseName + kVariantJoin + variant;
            one.barcode = std::optional<QString>();
            out.ids.push_back(shop.saveProductIn(s, one, request.openingStock, request.userId));
        }
        return out;
    });
}

QFuture<ProductFormSaved> ProductFormStore::save(ProductFormSave request) {
    // Copies the store, so a temporary ProductFormStore may be gone before the work runs.
    return db_.transaction([self = *this, request = std::move(request)](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.saveIn(s, request);
    });
}

QFuture<ProductCategory> ProductFormStore::addCategory(QString name) {
    // The name is cleaned on capture, so both checks below see the cleaned text.
    return db_.transaction([&db = db_.database(), deviceId = deviceId_, name = cleanName(name)](Session& s) {
        requireSignedIn(db);
        if (name.isEmpty()) throw std::invalid_argument("category name missing");
        if (name.size() > kCategoryNameMax) throw NameTooLongException();
        CategoriesCompanion c = CategoriesCompanion::insert(name);
        c.deviceId = deviceId;
        return s.categories().insertReturning(c);
    });
}

QFuture<std::optional<Product>> ProductFormStore::product(QString id) {
    return db_.run([id = std::move(id)](Session& s) -> std::optional<Product> {
        auto p = s.products().byId(id);
        // A row marked deleted is reported like a missing one.
        if (p && p->deletedAt) return std::nullopt;
        return p;
    });
}

}  // namespace vantrel

// Joins "T-shirt" and "M" as "T-shirt — M"; its length counts towards the name limit.
const QString vantrel::kVariantJoin = QStringLiteral(" \u2014 ");
