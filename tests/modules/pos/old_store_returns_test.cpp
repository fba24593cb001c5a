// The return dialog on the store the previous version wrote (tests/data/old_store), opened by this
// version as it was left or restored from its backup into a new shop: each line offers only what
// its old credit notes did not already bring back, so a full return pays back the rest of the
// sale and never the same goods twice.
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

class OldStoreReturns : public PosTest, public ::testing::WithParamInterface<Opened> {
protected:
    void SetUp() override {
        // The old file is the store this PC opens: upgraded at opening.
        if (GetParam() == Opened::AsLeft) ASSERT_TRUE(old_shop::copyStore(dir.path(), QStringLiteral("pos")));
        PosTest::SetUp();
        if (GetParam() == Opened::Restored) await(BackupService(*db, dir.path()).restoreFile(old_shop::backup()));
    }
};

TEST_P(OldStoreReturns, EachLineOffersWhatItsOldCreditNotesLeft) {
    // The sale, and per line what the dialog shows left to return.
    const std::vector<std::pair<QString, QStringList>> sales{
        {QStringLiteral("TK-2026-0001"), {QStringLiteral("/ 1")}},                       // one soap of two came back
        {QStringLiteral("TK-2026-0002"), {QStringLiteral("/ 0"), QStringLiteral("/ 2")}},  // the shampoo came back
        {QStringLiteral("TK-2026-0003"), {QStringLiteral("/ 0")}},                       // the oil came back, on Lina
    };
    for (const auto& [number, left] : sales) {
        SCOPED_TRACE(number.toStdString());
        auto d = openReturn(number);
        ASSERT_TRUE(d->sale().has_value());
        QStringList shown;
        for (const auto& row : d->lineRows()) shown << row.left->text();
        EXPECT_EQ(shown, left);
    }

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

}  // namespace
