// The rows of the owner's list of returns as the store's list changes under them: a case settled here
// (or with a choice on its way) that the store no longer lists keeps its row where it stood.

#include <gtest/gtest.h>

#include <QStringList>

#include "app/assist/return_case_model.h"

using namespace vantrel;

namespace {

ReturnCase undecided(int n) {
    ReturnCase c;
    c.kind = ReturnCase::Kind::UndecidedCreditNote;
    c.creditNoteIds = {QStringLiteral("cn-%1").arg(n)};
    c.creditNotes = {QStringLiteral("AV-%1").arg(n)};
    c.candidateSaleIds = {QStringLiteral("s-1"), QStringLiteral("s-2")};
    c.candidateSales = {QStringLiteral("TK-1"), QStringLiteral("TK-2")};
    return c;
}

ReturnCases casesOf(const std::vector<int>& numbers) {
    ReturnCases out;
    for (int n : numbers) out << undecided(n);
    return out;
}

ReturnCases casesFrom(int first, int last, const std::vector<int>& without = {}) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n)
        if (std::find(without.begin(), without.end(), n) == without.end()) numbers.push_back(n);
    return casesOf(numbers);
}

QString keyOf(int n) { return returnCaseKey(undecided(n)); }

// The rows as the owner reads them: "*" settled here, "~" a choice on its way, "!" refused.
QStringList rows(const ReturnCaseModel& m) {
    QStringList out;
    for (int row = 0; row < m.rowCount(); ++row)
        out << m.caseAt(row).creditNotes.value(0) + (m.isSettled(row) ? QStringLiteral("*") : QString()) +
                   (m.isBusy(row) ? QStringLiteral("~") : QString()) +
                   (m.problemAt(row).isEmpty() ? QString() : QStringLiteral("!"));
    return out;
}

const ReturnCaseSettlement linked{ReturnCaseSettlement::How::Linked, QStringLiteral("AV"), QStringLiteral("TK-1")};

}  // namespace

TEST(ReturnCaseModelRows, ACaseSettledHereKeepsItsRowWhereItStoodWhateverTheStoreListsSince) {
    ReturnCaseModel m;
    m.setCases(casesFrom(1, 6));
    m.settle(keyOf(3), linked, 2);
    m.setCases(casesFrom(1, 6, {3}));
    EXPECT_EQ(rows(m), QStringList({"AV-1", "AV-2", "AV-3*", "AV-4", "AV-5", "AV-6"}));
    // Told again without it, and with a case more at the end: still where it stood.
    m.setCases(casesFrom(1, 7, {3}));
    EXPECT_EQ(rows(m), QStringList({"AV-1", "AV-2", "AV-3*", "AV-4", "AV-5", "AV-6", "AV-7"}));
    EXPECT_EQ(m.openCaseCount(), 6);
    // Listed again by the store (the link undone on another PC): a case to decide again.
    m.setCases(casesFrom(1, 7));
    EXPECT_EQ(rows(m), QStringList({"AV-1", "AV-2", "AV-3", "AV-4", "AV-5", "AV-6", "AV-7"}));
}

TEST(ReturnCaseModelRows, SeveralCasesGoneAtOnceEachStayAfterTheCaseTheyFollowed) {
    ReturnCaseModel m;
    m.setCases(casesFrom(1, 6));
    m.settle(keyOf(2), linked, 1);
    m.settle(keyOf(5), {ReturnCaseSettlement::How::Handled, {}, {}}, 4);
    m.setBusy(keyOf(6), true, 5);
    m.setProblem(keyOf(4), QStringLiteral("refused"), 3);
    EXPECT_EQ(rows(m), QStringList({"AV-1", "AV-2*", "AV-3", "AV-4!", "AV-5*", "AV-6~"}));
    // The store lost 2, 4, 5 and 6 and gained 7: the refusal goes with its case, the others stay.
    m.setCases(casesOf({1, 3, 7}));
    EXPECT_EQ(rows(m), QStringList({"AV-1", "AV-2*", "AV-3", "AV-5*", "AV-6~", "AV-7"}));
    // Listed again, the refused case comes back under the rows kept where it was: none moves for it.
    m.setCases(casesOf({1, 3, 4, 7}));
    EXPECT_EQ(rows(m), QStringList({"AV-1", "AV-2*", "AV-3", "AV-5*", "AV-6~", "AV-4", "AV-7"}));
}

TEST(ReturnCaseModelRows, AmongFiftyThousandTheRowGoneStaysInItsPlaceLinkAfterLink) {
    ReturnCaseModel m;
    m.setCases(casesFrom(1, 50000));
    std::vector<int> gone;
    for (int n : {25000, 25001, 3, 50000, 1}) {
        const int row = n - 1;
        ASSERT_EQ(m.caseAt(row).creditNotes.value(0), QStringLiteral("AV-%1").arg(n));
        m.settle(keyOf(n), linked, row);
        gone.push_back(n);
        m.setCases(casesFrom(1, 50000, gone));
        ASSERT_EQ(m.rowCount(), 50000);
        for (int g : gone) {
            EXPECT_EQ(m.caseAt(g - 1).creditNotes.value(0), QStringLiteral("AV-%1").arg(g));
            EXPECT_TRUE(m.isSettled(g - 1)) << g;
        }
        EXPECT_EQ(m.caseAt(25002 - 1).creditNotes.value(0), QStringLiteral("AV-25002"));
    }
    EXPECT_EQ(m.openCaseCount(), 50000 - 5);
}

TEST(ReturnCaseModelRows, CasesGoneHereAndThereLeaveTheOthersInTheirOrder) {
    ReturnCaseModel m;
    m.setCases(casesFrom(1, 30));
    m.setCases(casesFrom(1, 30, {2, 3, 10, 17, 29}));
    QStringList expected;
    for (int n = 1; n <= 30; ++n)
        if (n != 2 && n != 3 && n != 10 && n != 17 && n != 29) expected << QStringLiteral("AV-%1").arg(n);
    EXPECT_EQ(rows(m), expected);
    EXPECT_EQ(m.rowOf(keyOf(18)), expected.indexOf(QStringLiteral("AV-18")));
    // Gone and come at once: the others still in their order.
    m.setCases(casesOf({1, 4, 31, 5, 6}));
    EXPECT_EQ(rows(m), QStringList({"AV-1", "AV-4", "AV-31", "AV-5", "AV-6"}));
}
