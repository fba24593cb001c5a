// Names are kept without control characters or direction overrides, whichever door they come
// through: the product form, the import, a party, a user, the first-run setup.
#include "shop_fixture.h"

#include "core/services/clean_name.h"
#include "core/services/product_form_save.h"
#include "core/services/product_import.h"
#include "core/services/user_service.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Tests the name cleaner alone on a table of strings, then passes dirty names to the services that
// save them and reads back what the tables hold. The fixture shares one dirty name, its clean form
// and a small SQL reader, so those tests judge the stored row and not the value handed in. The
// refusal checks pair an expected exception with a row count, which shows that the failed save
// left nothing behind.
TEST(CleanName, DropsControlsAndDirectionOverrides) {
    const struct Case {
        QString given, kept;
    } cases[] = {
        {QStringLiteral("Café moulu"), QStringLiteral("Café moulu")},
        {QStringLiteral("Caf") + QChar(0) + QStringLiteral("é"), QStringLiteral("Café")},               // NUL
        {QStringLiteral("\u202Eexe.live"), QStringLiteral("exe.live")},                                 // shown as "evil.exe"
        {QStringLiteral("\u2066Ali\u2069 \u2067B\u2068C\u2069"), QStringLiteral("Ali BC")},            // isolates
        {QStringLiteral("\u202A\u202B\u202C\u202D\u202E\u206A\u206F"), QString()},                     // all of them
        {QStringLiteral("\x07" "Bell\x7F\x85\x9F"), QStringLiteral("Bell")},                       // C0, DEL, C1
        {QStringLiteral("Lait\r\ndemi-écrémé\tbio"), QStringLiteral("Lait demi-écrémé bio")},     // breaks: one space
        {QStringLiteral("\t  padded \n"), QStringLiteral("padded")},
        {QStringLiteral("\u200Fمحل 12\u200E"), QStringLiteral("\u200Fمحل 12\u200E")},                        // marks stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        // The comparison is exact, so spacing counts too: "\r\n" must give one space and not two,
        // and the plain space between "Ali" and "B" must outlive the isolates around it.
        EXPECT_EQ(cleanName(c.given), c.kept);
    }
}

class CleanNames : public ShopFixture {
protected:
    // A name as a careless paste or an old file brings it: an override, a NUL, a bell.
    const QString dirty = QStringLiteral("\u202Eexe.live") + QChar(0) + QChar(7);
    // What is left of the eleven characters of dirty once the override, the NUL and the bell are
    // gone: eight.
    const QString clean = QStringLiteral("exe.live");

    // The query must name its column v and match a row, since the result is dereferenced at once.
    QString stored(const QString& sql) {
        return sync([&](db::Session& s) { return s.queryOne(sql)->text(QStringLiteral("v")); });
    }
};

// The doors run one after another on the same database, so their rows pile up. Each one therefore
// finds its own row again, by the id it was given or, for the import, by price.
TEST_F(CleanNames, EveryDoorKeepsTheNameClean) {
    UserService users(*db, QStringLiteral("dev-1"));
    const struct Door {
        const char* what;
        std::function<QString()> save;  // the name as the store then holds it
    } doors[] = {
        {"product form",
         [&] {
             ProductFormSave request;
             request.values = db::ProductsCompanion::insert(dirty);
             const ProductFormSaved saved = await(ProductFormStore(*db, QStringLiteral("dev-1")).save(request));
             return stored(QStringLiteral("SELECT name AS v FROM products WHERE id = '%1'").arg(saved.ids.at(0)));
         }},
        {"product variants",
         [&] {
             ProductFormSave request;
             request.values = db::ProductsCompanion::insert(QStringLiteral("Shirt"));
             // The product name is clean here, so only the variant's path can fail. The stored
             // name joins both: "Shirt — Red".
             request.variants = {QStringLiteral("\u202ERed") + QChar(0)};
             const ProductFormSaved saved = await(ProductFormStore(*db, QStringLiteral("dev-1")).save(request));
             return stored(QStringLiteral("SELECT name AS v FROM products WHERE id = '%1'").arg(saved.ids.at(0)));
         }},
        {"import",
         [&] {
             // One semicolon-separated row carries a dirty name and a dirty category. The columns
             // are matched from the header alone.
             const SheetData sheet =
                 ImportService::read((QStringLiteral("Name;Price;Category\n\u202Eexe.live\x07\x07;5;\u2066Tools\x07\n"))
                                         .toUtf8(),
                                     QStringLiteral("list.csv"));
             await(ImportService(*db, QStringLiteral("dev-1"))
                       .importProducts(sheet, ImportService::guessMapping(sheet.header), 0, std::nullopt));
             // The price 5 is stored as 500, which picks out the imported row. Joining the
             // category and gluing both names with '|' lets one string check the two:
             // "exe.live|Tools".
             return stored(QStringLiteral("SELECT p.name || '|' || c.name AS v FROM products p JOIN categories c "
                                          "ON c.id = p.category_id WHERE p.price = 500"));
         }},
        {"party",
         [&] {
             const QString id = await(shop->saveParty(db::PartiesCompanion::insert(QStringLiteral("customer"), dirty)));
             return stored(QStringLiteral("SELECT name AS v FROM parties WHERE id = '%1'").arg(id));
         }},
        {"new user",
         [&] {
             const db::User u = await(users.addUser(dirty, QStringLiteral("4821"), QStringLiteral("cashier"), false));
             return stored(QStringLiteral("SELECT name AS v FROM users WHERE id = '%1'").arg(u.id));
         }},
        {"renamed user",
         [&] {
             // The user starts with a clean name, so only the update can bring the dirty one in.
             const db::User u = await(users.addUser(QStringLiteral("Sami"), QStringLiteral("4821"),
                                                    QStringLiteral("cashier"), false));
             await(users.update(u.id, std::nullopt, QStringLiteral("cashier"), dirty));
             return stored(QStringLiteral("SELECT name AS v FROM users WHERE id = '%1'").arg(u.id));
         }},
    };
    // Matched to the doors by index: a door added or moved above needs the same change here.
    const QString expected[] = {clean, QStringLiteral("Shirt \u2014 Red"), clean + QStringLiteral("|Tools"),
                                clean, clean, clean};
    for (size_t i = 0; i < std::size(doors); ++i) {
        SCOPED_TRACE(doors[i].what);
        EXPECT_EQ(doors[i].save(), expected[i]);
    }
}

// A name of nothing but controls is no name: refused, nothing written.
TEST_F(CleanNames, ANameOfOnlyControlsIsRefused) {
    // The space and the tab matter as well: once the override and the NUL are dropped, the rest
    // must be trimmed to nothing.
    const QString nothing = QStringLiteral("\u202E") + QChar(0) + QStringLiteral(" \t");
    ProductFormSave request;
    request.values = db::ProductsCompanion::insert(nothing);
    EXPECT_THROW(await(ProductFormStore(*db, QStringLiteral("dev-1")).save(request)), std::invalid_argument);
    EXPECT_THROW(await(shop->saveParty(db::PartiesCompanion::insert(QStringLiteral("customer"), nothing))),
                 std::invalid_argument);
    // Counts cannot be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(count(QStringLiteral("products")) + count(QStringLiteral("parties")), 0);
}

// The first run keeps the company and owner names clean, and the company name as short as a
// product's: a longer one is refused with nothing written.
TEST_F(CleanNames, FirstRunCleansAndCapsTheCompanyName) {
    // One character over the limit. The language, PIN and last argument are the same in the setup
    // below that succeeds, so they are not what is refused here.
    EXPECT_THROW(await(shop->setup(QString(kCompanyNameMax + 1, u'x'), QStringLiteral("fr"), QStringLiteral("Amel"),
                                   QStringLiteral("4821"), QStringLiteral("grocery"))),
                 NameTooLongException);
    EXPECT_EQ(count(QStringLiteral("users")), 0);
    EXPECT_EQ(count(QStringLiteral("settings"), QStringLiteral("key = 'company_name'")), 0);

    // Two characters over the limit as given and exactly at it once cleaned, so this passes only
    // if the length is measured after cleaning.
    const QString longest = QStringLiteral("\u202E") + QString(kCompanyNameMax, u'x') + QChar(0);
    await(shop->setup(longest, QStringLiteral("fr"), dirty, QStringLiteral("4821"), QStringLiteral("grocery")));
    EXPECT_EQ(await(db->setting(QStringLiteral("company_name"))), QString(kCompanyNameMax, u'x'));
    // No WHERE is needed: the refused setup left no user, so the owner is the only row.
    EXPECT_EQ(stored(QStringLiteral("SELECT name AS v FROM users")), clean);
}

}  // namespace
