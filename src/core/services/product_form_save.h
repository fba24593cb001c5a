#pragma once
// What the product form writes and reads, each one operation on the store's worker: a product
// with its other barcodes, or all the size and colour variants of one, saved whole or not at all
// after the check that no code belongs to another product; a new category; one whole product row.
//
//   continueOn(this, ProductFormStore(db, deviceId).save(request)).then([](ProductFormSaved r) {
//       if (r.conflict) …  // nothing was written
//   });

#include "core/db/clocked_database.h"
#include "core/db/tables/categories.h"
#include "core/db/tables/products.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

// The longest names the products and categories tables take (UTF-16 units, as QString::size).
inline constexpr qsizetype kProductNameMax = 120;
inline constexpr qsizetype kCategoryNameMax = 80;
// What joins a product's name and its variant, and a size and its colour.
extern const QString kVariantJoin;  // " \u2014 "

struct ProductFormSave {
    db::ProductsCompanion values;   // with the id when an existing product is saved
    QStringList extraBarcodes;      // the other codes, as typed (trimmed, empty and repeated dropped)
    // An existing product whose other codes the form had not read yet: they stay as stored, read
    // in the save's own unit of work (extraBarcodes is not looked at).
    bool keepStoredExtraBarcodes = false;
    QStringList variants;           // new products only: one product per variant, without barcodes
    int64_t openingStock = 0;       // new products that track their stock only (each variant gets it)
    std::optional<QString> userId;
    // An existing product: the row and the other codes as the form read them. When the store holds
    // something else by now (a restore, a replicated change), StaleFormException and nothing written.
    std::optional<db::Product> read;
    std::optional<QStringList> readExtraBarcodes;
};

struct ProductFormSaved {
    std::vector<QString> ids;                 // the products written, in order
    std::optional<db::Product> conflict;      // another product holding one of the codes: nothing written
};

// A name longer than the table takes; thrown before anything is written.
class NameTooLongException : public std::runtime_error {
public:
    NameTooLongException() : std::runtime_error("name too long") {}
};

class ProductFormStore {
public:
    // `clock`: the time its work stamps by; empty: the store's own clock.
    ProductFormStore(db::AppDatabase& db, QString deviceId, Clock clock = {});

    // One transaction: the barcode and, without variants, each other code is looked up (the main
    // code of an active product, else an extra code of one); a product other than the one saved
    // that holds any of them is returned as the conflict and nothing is written. Otherwise the
    // product and its other codes (replacing the old ones), or every variant named
    // name + " — " + variant, are written. Names are cleaned first (cleanName); over 120 they are
    // refused before any write, and a name left blank is std::invalid_argument.
    QFuture<ProductFormSaved> save(ProductFormSave request);
    ProductFormSaved saveIn(db::Session& s, const ProductFormSave& request);

    // A category of that name, cleaned (cleanName; colour by default), with this store's device id.
    // Refused: a blank name or one over 80 (NameTooLongException).
    QFuture<db::ProductCategory> addCategory(QString name);

    // The whole row of a product that is not deleted (with its picture, note and place), or none.
    QFuture<std::optional<db::Product>> product(QString id);

private:
    db::ClockedDatabase db_;
    QString deviceId_;
};

// The other barcodes field split at runs of commas, semicolons and white space.
QStringList splitExtraBarcodes(const QString& text);

}  // namespace vantrel
