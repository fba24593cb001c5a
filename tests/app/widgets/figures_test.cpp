// Figures shown whole: a figure given less room than its type needs is set smaller, never cut or
// elided; a card asks the room its figure needs; a grid of cards takes fewer columns rather than
// squeeze a card below what it asks.

#include "app/widgets/figure_card.h"
#include "app/widgets/figure_grid.h"
#include "app/widgets/money_text.h"
#include "core/money/money_text.h"
#include "support/shown_text.h"
#include "widgets_fixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

constexpr int64_t kNineDigits = 99'999'999'999;  // 999 999 999,99

// In a squeezed box an amount of nine digits was drawn from the box's end backwards, its first
// digits past the box's start: "9,99 DA" read in Arabic, "999 999 999," in French. It now reads
// whole, in smaller type.
TEST_F(WidgetsTest, AFigureGivenLessRoomIsSetSmallerNotCut) {
    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        for (const int width : {400, 160, 100}) {
            QWidget box;
            box.resize(width, 60);
            auto* figure = new MoneyText(kNineDigits, &box);
            figure->setGeometry(0, 0, width, 60);  // as a layout that ignores its minimum places it
            box.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
            const QString where = langCode(lang) + QStringLiteral(" in %1 px").arg(width);
            EXPECT_EQ(shownText(figure), formatMoney(kNineDigits)) << where.toStdString();
            const bool roomy = width >= figure->sizeHint().width();
            EXPECT_EQ(figure->shownFont() == figure->font(), roomy) << where.toStdString();
        }
    }
}

// A figure asks its whole width unless it may be set smaller: then the width at that size.
TEST_F(WidgetsTest, AFigureAsksTheWidthOfItsSmallestType) {
    MoneyText figure(kNineDigits);
    EXPECT_EQ(figure.minimumSizeHint(), figure.sizeHint());
    figure.setSmallestScale(0.75);
    const int whole = figure.sizeHint().width();
    EXPECT_NEAR(figure.minimumSizeHint().width(), whole * 0.75, whole * 0.05);
    EXPECT_EQ(figure.minimumSizeHint().height(), figure.sizeHint().height());
}

// A card at the least width it asks shows its figure and its label whole, with its icon or without,
// and its figure stands at the start side under its label.
TEST_F(WidgetsTest, AFigureCardAtItsLeastWidthShowsItsFigureWhole) {
    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        for (const bool icon : {true, false}) {
            QWidget box;
            auto* card = new FigureCard(FigureCard::Kind::Amount, &box);
            if (icon) card->setIcon(QStringLiteral("trending_up"));
            card->setLabel(lang == Lang::Ar ? u("مبيعات اليوم") : QStringLiteral("Ventes du jour"));
            card->setValue(kNineDigits);
            card->setLine(QStringLiteral("2"));
            const QSize least = card->minimumSizeHint();
            card->setGeometry(QRect(QPoint(0, 0), least));
            box.resize(least);
            box.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
            const QString where = langCode(lang) + (icon ? QStringLiteral(" with its icon") : QString());
            const QStringList lines = shownText(card).split(QLatin1Char('\n'));
            EXPECT_TRUE(lines.contains(formatMoney(kNineDigits))) << where.toStdString() << ": " << lines.join(u'|').toStdString();
            EXPECT_TRUE(lines.contains(card->label())) << where.toStdString() << ": " << lines.join(u'|').toStdString();
            // The label's line, then the figure's: both start at the same side.
            const std::vector<PaintedLine> painted = paintedLines(paintedPieces(card));
            ASSERT_GE(painted.size(), 2u) << where.toStdString();
            if (lang == Lang::Ar)
                EXPECT_NEAR(painted[0].right, painted[1].right, 4) << where.toStdString();
            else
                EXPECT_NEAR(painted[0].left, painted[1].left, 4) << where.toStdString();
        }
    }
    useLook(Lang::En);
}

// Four cards of at least 200 px: four to a row while they fit, then two, then one; never more than
// the page allows; in Arabic the first card at the right.
TEST_F(WidgetsTest, AFigureGridTakesFewerColumnsRatherThanSqueezeACard) {
    struct Case {
        int width;
        int most;
        int columns;
    } cases[] = {
        {4 * 200 + 3 * 12, 4, 4}, {4 * 200 + 3 * 12 - 1, 4, 2}, {2 * 200 + 12, 4, 2},
        {2 * 200 + 12 - 1, 4, 1}, {1200, 2, 2},                   {150, 4, 1},
    };
    for (const Lang lang : {Lang::Fr, Lang::Ar}) {
        useLook(lang);
        for (const Case& c : cases) {
            QWidget page;
            auto* grid = new FigureGrid({4, 2, 1}, &page, 12);
            grid->setMostColumns([most = c.most](int) { return most; });
            std::vector<QWidget*> cards;
            for (int i = 0; i < 4; ++i) {
                auto* card = new QWidget(&page);
                card->setMinimumSize(200, 40 + 10 * i);
                grid->addWidget(card);
                cards.push_back(card);
            }
            page.resize(c.width, 400);
            page.show();
            QApplication::processEvents();
            const QString where = langCode(lang) + QStringLiteral(" at %1").arg(c.width);
            EXPECT_EQ(grid->columns(), c.columns) << where.toStdString();
            EXPECT_GE(cards[0]->width(), std::min(200, c.width)) << where.toStdString();
            // The second card beside the first, or under it.
            if (c.columns > 1) {
                EXPECT_EQ(cards[1]->y(), cards[0]->y()) << where.toStdString();
                EXPECT_EQ(cards[1]->x() < cards[0]->x(), lang == Lang::Ar) << where.toStdString();
            } else {
                EXPECT_GT(cards[1]->y(), cards[0]->y()) << where.toStdString();
            }
            // A row as tall as its tallest card; the grid as tall as its rows.
            EXPECT_EQ(cards[0]->height(), cards[c.columns - 1]->height()) << where.toStdString();
            EXPECT_EQ(grid->heightForWidth(c.width), cards[3]->geometry().bottom() + 1) << where.toStdString();
        }
    }
    useLook(Lang::En);
}

}  // namespace
