// The audit's order checks (order_checks.h) on small windows whose faults are known, and on the
// same windows done as the program does them, which pass.

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "l10n/common_texts.h"
#include "l10n/user_texts.h"
#include "order_checks.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

QStringList found(const std::vector<LayoutFinding>& findings) {
    QStringList out;
    for (const LayoutFinding& f : findings) out << f.text();
    return out;
}

class OrderChecks : public ::testing::Test {
protected:
    void TearDown() override { useLook(Lang::En); }

    static void showDialog(QDialog& dialog) {
        dialog.resize(480, 260);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
};

// The three dialogs the earlier check let through held their buttons in a button box, whose
// order is the platform's ("Save | Cancel"), and one confirmed with an outlined button: each is
// found now, by its role, in French and in Arabic; the program's dialog row passes.
TEST_F(OrderChecks, CancelAfterTheConfirmingButtonIsFoundByItsRole) {
    for (const Lang lang : {Lang::Fr, Lang::Ar}) {
        useLook(lang);
        struct Case {
            const char* name;
            bool filled;
            bool platformOrder;  // the box laid out as the platform's dialogs are, Save first
            int findings;
        } cases[] = {{"box, filled save", true, true, 1}, {"box, outlined save", false, true, 1}, {"box, cancel first", true, false, 0}};
        for (const Case& c : cases) {
            QDialog dialog;
            auto* column = new QVBoxLayout(&dialog);
            auto* box = new QDialogButtonBox(&dialog);
            // The box turned round: "Save | Cancel" in the reading order, as a platform that puts
            // the accepting role first lays it out.
            if (c.platformOrder) box->setLayoutDirection(lang == Lang::Ar ? Qt::LeftToRight : Qt::RightToLeft);
            box->addButton(currentL()(texts::cancel), QDialogButtonBox::RejectRole);
            QPushButton* save = box->addButton(currentL()(texts::saveButton), QDialogButtonBox::AcceptRole);
            if (c.filled) setButtonVariant(save, ButtonVariant::Filled);
            column->addWidget(box);
            showDialog(dialog);
            const QStringList all = found(auditCancelFirst(&dialog));
            EXPECT_EQ(all.size(), c.findings) << c.name << " " << int(lang) << all.join('\n').toStdString();
        }
        QDialog ours;
        addDialogButtons(&ours, new QVBoxLayout(&ours), texts::saveButton);
        showDialog(ours);
        EXPECT_TRUE(found(auditCancelFirst(&ours)).isEmpty()) << int(lang);
    }
}

// A title on the far side: the document view's "وصل بيع TK-2026-0001" in a row held left to right,
// and a title whose text's own direction placed it ("Burger" at the left in Arabic).
TEST_F(OrderChecks, ATitleOnTheFarSideIsFound) {
    useLook(Lang::Ar);
    QDialog dialog;
    auto* column = new QVBoxLayout(&dialog);
    auto* header = new QWidget(&dialog);
    header->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(header);
    QLabel* held = plainLabel(QStringLiteral("وصل بيع TK-2026-0001"), TextStyle::Title, header);
    held->setObjectName(QStringLiteral("held"));
    row->addWidget(held);
    row->addStretch(1);
    column->addWidget(header);
    auto* byScript = new QLabel(QStringLiteral("Burger"), &dialog);
    byScript->setObjectName(QStringLiteral("byScript"));
    byScript->setProperty("textStyle", QStringLiteral("title"));  // styled without the program's helper
    byScript->setWordWrap(true);
    column->addWidget(byScript);
    QLabel* ours = plainLabel(QStringLiteral("Burger"), TextStyle::Title, &dialog);
    column->addWidget(ours);
    QLabel* centred = plainLabel(QStringLiteral("Burger"), TextStyle::Title, &dialog);
    centred->setAlignment(Qt::AlignCenter);
    column->addWidget(centred);
    showDialog(dialog);
    const QStringList all = found(auditTitleSide(&dialog));
    ASSERT_EQ(all.size(), 2) << all.join('\n').toStdString();
    EXPECT_TRUE(all.join('\n').contains(QStringLiteral("#held"))) << all.join('\n').toStdString();
    EXPECT_TRUE(all.join('\n').contains(QStringLiteral("#byScript"))) << all.join('\n').toStdString();
}

// A field laid out wholly in the view's direction reorders a Latin paragraph; the program's fields
// keep each paragraph's order. The check empties the fields it typed into.
TEST_F(OrderChecks, AParagraphReorderedByItsFieldIsFound) {
    useLook(Lang::Ar);
    QDialog dialog;
    auto* column = new QVBoxLayout(&dialog);
    auto* ours = new QPlainTextEdit(&dialog);
    auto* wrong = new QPlainTextEdit(&dialog);
    wrong->setObjectName(QStringLiteral("wrong"));
    column->addWidget(ours);
    column->addWidget(wrong);
    showDialog(dialog);
    QTextOption whole = wrong->document()->defaultTextOption();
    whole.setTextDirection(Qt::RightToLeft);
    whole.setAlignment(Qt::AlignRight);
    wrong->document()->setDefaultTextOption(whole);
    const QStringList all = found(auditFieldParagraphs(&dialog));
    ASSERT_EQ(all.size(), 1) << all.join('\n').toStdString();
    EXPECT_TRUE(all[0].contains(QStringLiteral("#wrong")) && all[0].contains(QStringLiteral("12 rue Didouche Mourad")))
        << all[0].toStdString();
    EXPECT_TRUE(ours->toPlainText().isEmpty());
    EXPECT_TRUE(wrong->toPlainText().isEmpty());
}

TEST_F(OrderChecks, PiecesOutOfTheirReadingOrderAreFound) {
    useLook(Lang::Ar);
    const QFont font;
    constexpr auto ltr = Qt::LeftToRight;
    constexpr auto rtl = Qt::RightToLeft;
    const struct {
        const char* text;
        Qt::LayoutDirection paragraph;
        Qt::LayoutDirection reading;
        bool outOfOrder;
    } cases[] = {
        // The About line laid out by its first letter: read from the right, the number comes first.
        {"Vantrel · الإصدار \u20660.1.8.2\u2069", ltr, rtl, true},
        {"\u2068Vantrel\u2069 · الإصدار \u20660.1.8.2\u2069", rtl, rtl, false},
        {"\u2068Vantrel\u2069 · Version \u20660.1.8.2\u2069", ltr, ltr, false},
        // A count beside an Arabic name, in a French and an Arabic view.
        {"\u2068فيتامين C\u2069 × 4", ltr, ltr, false},
        {"\u2068فيتامين C\u2069 × 4", rtl, ltr, true},
        {"\u2068فيتامين C\u2069 × 4", rtl, rtl, false},
        {"\u2068Doliprane 500\u2069 × 12", rtl, rtl, false},
        {"حليب", rtl, rtl, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(piecesOutOfOrder(QString::fromUtf8(c.text), font, c.paragraph, c.reading), c.outOfOrder) << c.text;
}

}  // namespace
}  // namespace vantrel::test
