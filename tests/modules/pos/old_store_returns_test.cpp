// The return dialog on the stores earlier versions wrote (tests/data/old_store, and
// tests/data/upgraded_store as schema 13 and the schema-14 version left it), opened by this version
// as they were left or restored from their backup into a new shop: each line offers only what its
// old credit notes did not already bring back, so a full return pays back the rest of the sale and
// never the same goods twice.
#include "modules/pos/returns/return_dialog.h"
#include "pos_fixture.h"
#include "support/old_shop.h"

#include "app/widgets/money_text.h"
#include "core/services/backup_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vantrel;
using namespace vantrel::test;

namespace {

enum class Opened { AsLeft, Restored };

// The till's return dialog on an old shop's store.
class OldShopTill : public PosTest {
protected:
    // For each sale, what the dialog shows left to return of each line.
    void expectLeftToReturn(const std::vector<std::pair<QString, QStringList>>& sales) {
        for (const auto& [number, left] : sales) {
            SCOPED_TRACE(number.toStdString());
            auto d = openReturn(number);
            ASSERT_TRUE(d->sale().has_value());
            QStringList shown;
            for (const auto& row : d->lineRows()) shown << row.left->text();
            EXPECT_EQ(shown, left);
        }
    }
};

class OldStoreReturns : public OldShopTill, public ::testing::WithParamInterface<Opened> {
protected:
    void SetUp() override {
        // The old file is the store this PC opens: upgraded at opening.
        if (GetParam() == Opened::AsLeft) ASSERT_TRUE(old_shop::copyStore(dir.path(), QStringLiteral("pos")));
        PosTest::SetUp();
        if (GetParam() == Opened::Restored) await(BackupService(*db, dir.path()).restoreFile(old_shop::backup()));
    }
};

TEST_P(OldStoreReturns, EachLineOffersWhatItsOldCreditNotesLeft) {
    expectLeftToReturn({
        {QStringLiteral("TK-2026-0001"), {QStringLiteral("/ 1")}},                       // one soap of two came back
        {QStringLiteral("TK-2026-0002"), {QStringLiteral("/ 0"), QStringLiteral("/ 2")}},  // the shampoo came back
        {QStringLiteral("TK-2026-0003"), {QStringLiteral("/ 0")}},                       // the oil came back, on Lina
    });

    // Everything TK-2026-0002 still holds: the two biscuits, 100 DA; the shampoo cannot be chosen.
    auto d = openReturn(QStringLiteral("TK-2026-0002"));
    ASSERT_EQ(d->lineRows().size(), 2u);
    EXPECT_FALSE(d->lineRows()[0].plus->isEnabled());
    QTest::mouseClick(d->lineRows()[1].plus, Qt::LeftButton);
    QTest::mouseClick(d->lineRows()[1].plus, Qt::LeftButton);
    QTest::mouseClick(d->lineRows()[0].plus, Qt::LeftButton);
    EXPECT_EQ(d->lineRows()[0].qty->text(), QStringLiteral("0"));
    EXPECT_EQ(d->totalText()->amount(), 10000);
}

INSTANTIATE_TEST_SUITE_P(Old, OldStoreReturns, ::testing::Values(Opened::AsLeft, Opened::Restored),
                         [](const ::testing::TestParamInfo<Opened>& info) {
                             return info.param == Opened::AsLeft ? std::string("Upgraded") : std::string("Restored");
                         });

// The shop of tests/data/upgraded_store: its schema-13 store, the same store once the schema-14
// version had upgraded it, and the backup that version wrote, restored into a new shop.
struct UpgradedStore {
    const char* name;
    QString file;
    bool backup;
};

void PrintTo(const UpgradedStore& s, std::ostream* out) { *out << s.name; }

class UpgradedStoreReturns : public OldShopTill, public ::testing::WithParamInterface<UpgradedStore> {
protected:
    void SetUp() override {
        if (!GetParam().backup) ASSERT_TRUE(copyStoreFile(GetParam().file, dir.path(), QStringLiteral("pos")));
        PosTest::SetUp();
        if (GetParam().backup) await(BackupService(*db, dir.path()).restoreFile(GetParam().file));
    }
};

// Fault: opened from what the schema-14 version left, TK-2026-0001's and TK-2026-0003's oil read
// "/ 1" and TK-2026-0002's shampoo "/ 1", though their old credit notes stood; from the schema-13
// store, TK-2026-0003's oil (its credit note on Lina, its note empty) read "/ 1".
TEST_P(UpgradedStoreReturns, EachLineOffersWhatItsOldCreditNotesLeft) {
    expectLeftToReturn({
        {QStringLiteral("TK-2026-0001"), {QStringLiteral("/ 0")}},                       // walk-in; back on Lina, noted
        {QStringLiteral("TK-2026-0002"), {QStringLiteral("/ 0"), QStringLiteral("/ 2")}},  // the shampoo, note empty
        {QStringLiteral("TK-2026-0003"), {QStringLiteral("/ 0")}},                       // walk-in; back on Lina, note empty
        {QStringLiteral("TK-2026-0004"), {QStringLiteral("/ 1")}},  // its biscuit's credit note is listed, counted nowhere
        {QStringLiteral("TK-2026-0005"), {QStringLiteral("/ 1")}},  // one soap of two came back at the till
    });
    // A full return of TK-2026-0002 pays back its two biscuits, 100 DA, not the shampoo again.
    auto d = openReturn(QStringLiteral("TK-2026-0002"));
    ASSERT_EQ(d->lineRows().size(), 2u);
    for (int i = 0; i < 3; ++i)
        for (const auto& row : d->lineRows()) QTest::mouseClick(row.plus, Qt::LeftButton);
    EXPECT_EQ(d->lineRows()[0].qty->text(), QStringLiteral("0"));
    EXPECT_EQ(d->totalText()->amount(), 10000);
}

INSTANTIATE_TEST_SUITE_P(Old, UpgradedStoreReturns,
                         ::testing::Values(UpgradedStore{"Store13", upgraded_shop::store13(), false},
                                           UpgradedStore{"Store14", upgraded_shop::store14(), false},
                                           UpgradedStore{"Backup14", upgraded_shop::backup14(), true}),
                         [](const ::testing::TestParamInfo<UpgradedStore>& info) { return std::string(info.param.name); });

}  // namespace
