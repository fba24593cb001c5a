// The painted money rows: amounts inside their subtitles read as the money texts elsewhere do,
// "45 000 DA" from the left in Arabic too, whether the line fits or is cut.

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionViewItem>

#include "app/lists/row_delegate.h"
#include "app/lists/row_view.h"
#include "app/lists/row_model.h"
#include "core/money/money_text.h"

#include <algorithm>
#include <vector>
#include "support/painted_text.h"
#include "widgets_fixture.h"

namespace vantrel::test {
namespace {

TEST_F(WidgetsTest, AmountsInRowSubtitlesKeepTheirOrderInArabic) {
    useLook(Lang::Ar);
    MoneyRowModel model;
    MoneyRow closing;
    closing.key = QStringLiteral("c");
    closing.title = QStringLiteral("12/03/2025 18:00");
    closing.subtitle = QStringLiteral("المبلغ المعدود: ") + moneyInText(4500000);
    MoneyRow staff;
    staff.key = QStringLiteral("s");
    staff.title = QStringLiteral("سمير");
    staff.subtitle = QStringLiteral("الراتب الشهري: ") + moneyInText(4500000) + QStringLiteral(" · 160.0 ساعة عمل") +
                     QLatin1Char('\n') + QStringLiteral("المستحق هذا الشهر: ") + moneyInText(-120000) +
                     QStringLiteral(" · المدفوع هذا الشهر: ") + moneyInText(0);
    staff.actions = {QStringLiteral("دخول"), QStringLiteral("دفع")};
    model.setRows({closing, staff});
    MoneyRowDelegate delegate(&model, true);

    QListView view;
    view.setLayoutDirection(Qt::RightToLeft);
    for (const int width : {900, 420}) {  // whole, then cut
        for (int row = 0; row < model.rowCount(); ++row) {
            QStyleOptionViewItem option;
            option.initFrom(&view);
            option.direction = Qt::RightToLeft;
            option.font = QApplication::font();
            option.rect = QRect(QPoint(0, 0), QSize(width, 10));
            option.rect.setHeight(delegate.sizeHint(option, model.index(row)).height());
            PaintedTextDevice device(QSize(width, option.rect.height()));
            QPainter p(&device);
            delegate.paint(&p, option, model.index(row));
            p.end();
            // The subtitle's "45 000" stands left of its "DA" (reversed, "DA" came first).
            const qreal digits = device.leftOf(QStringLiteral("45\u00A0000"));
            const qreal symbol = device.leftOf(QStringLiteral("DA"));
            ASSERT_GE(digits, 0) << width << " " << row;
            EXPECT_LT(digits, symbol) << width << " " << row;
        }
    }
    useLook(Lang::En);
}

// A receipt's number and a large amount in one row, with and without a button after the amount.
std::vector<MoneyRow> receiptRows() {
    MoneyRow plain;
    plain.key = QStringLiteral("r");
    plain.title = QStringLiteral("TK-2025-0007");
    plain.subtitle = QStringLiteral("نقدي");
    plain.amount = 100000151999;
    MoneyRow withButton = plain;
    withButton.key = QStringLiteral("b");
    withButton.actions = {QStringLiteral("دفع")};
    return {plain, withButton};
}

TEST_F(WidgetsTest, RowTitlesAndAmountsStayWholeInNarrowRows) {
    useLook(Lang::Ar);
    MoneyRowModel model;
    model.setRows(receiptRows());
    MoneyRowDelegate delegate(&model, true);
    QListView view;
    view.setLayoutDirection(Qt::RightToLeft);
    const struct {
        int width;
        bool oneLine[2];  // the amount beside the title, without and with a button
    } cases[] = {{900, {true, true}}, {340, {true, false}}, {300, {false, false}}};
    for (const auto& c : cases) {
        for (int row = 0; row < model.rowCount(); ++row) {
            QStyleOptionViewItem option;
            option.initFrom(&view);
            option.direction = Qt::RightToLeft;
            option.font = QApplication::font();
            option.rect = QRect(QPoint(0, 0), QSize(c.width, 10));
            option.rect.setHeight(delegate.sizeHint(option, model.index(row)).height());
            PaintedTextDevice device(QSize(c.width, option.rect.height()));
            QPainter p(&device);
            delegate.paint(&p, option, model.index(row));
            p.end();
            const auto where = [&] { return testing::Message() << "width " << c.width << ", row " << row; };

            const PaintedText* title = nullptr;
            const PaintedText* subtitle = nullptr;
            std::vector<PaintedText> amount;  // its digits (drawn one by one) and its "DA"
            for (const PaintedText& piece : device.pieces()) {
                if (piece.text.contains(QStringLiteral("TK"))) title = &piece;
                else if (piece.text.contains(QStringLiteral("نقدي"))) subtitle = &piece;
                else if (piece.text.contains(QRegularExpression(QStringLiteral("[0-9,]|DA")))) amount.push_back(piece);
            }
            ASSERT_NE(title, nullptr) << where();
            ASSERT_NE(subtitle, nullptr) << where();
            EXPECT_EQ(title->text, QStringLiteral("TK-2025-0007")) << where();
            std::sort(amount.begin(), amount.end(), [](const PaintedText& a, const PaintedText& b) { return a.at.x() < b.at.x(); });
            QString shown;
            for (const PaintedText& piece : amount) {
                shown += piece.text;
                EXPECT_GE(piece.at.x(), 0) << where();
                EXPECT_LE(piece.at.x() + piece.width, c.width) << where();
                // Beside the title block (level with it, clear of the title), or under the whole block.
                const bool under = piece.at.y() > subtitle->at.y();
                EXPECT_EQ(under, !c.oneLine[row]) << where() << " " << piece.text.toStdString();
                if (!under) {
                    EXPECT_GT(piece.at.y(), title->at.y() - QFontMetrics(title->font).height()) << where();
                    const bool apart = piece.at.x() + piece.width <= title->at.x() ||
                                       piece.at.x() >= title->at.x() + title->width;
                    EXPECT_TRUE(apart) << where();
                }
            }
            const QRegularExpression spaces(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
            EXPECT_EQ(shown.remove(spaces), formatMoney(100000151999).remove(spaces)) << where();
        }
    }
    useLook(Lang::En);
}

// An expense's line under its title ("14/03/2025 · CCP") read "14/03/2025 · CC…" beside a large
// amount in a narrow window: the amount goes under the lines when they do not fit beside it.
TEST_F(WidgetsTest, ARowsLinesStayWholeBesideItsAmount) {
    useLook(Lang::Ar);
    MoneyRow rent;
    rent.key = QStringLiteral("e");
    rent.title = QStringLiteral("الكراء");
    rent.subtitle = QStringLiteral("14/03/2025 · CCP");
    rent.amount = -98765432199;
    rent.icon = QStringLiteral("receipt_long");
    MoneyRowModel model;
    model.setRows({rent});
    MoneyRowDelegate delegate(&model, true);
    for (const int width : {900, 300}) {
        QStyleOptionViewItem option;
        option.direction = Qt::RightToLeft;
        option.font = QApplication::font();
        option.rect = QRect(QPoint(0, 0), QSize(width, 10));
        option.rect.setHeight(delegate.sizeHint(option, model.index(0)).height());
        PaintedTextDevice device(QSize(width, option.rect.height()));
        QPainter p(&device);
        delegate.paint(&p, option, model.index(0));
        p.end();
        // The line is drawn in its runs of each direction: its payment method whole, nothing cut.
        QStringList drawn;
        for (const PaintedText& piece : device.pieces()) drawn << piece.text;
        EXPECT_TRUE(drawn.contains(QStringLiteral("CCP"))) << "width " << width << ": " << drawn.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(drawn.join(QString()).contains(QChar(0x2026))) << "width " << width;
    }
    useLook(Lang::En);
}

// In a list, the rows are measured again when the list's width changes: narrowed, a row whose
// amount goes under its title (the one with a button) grows, and a list as tall as its rows grows
// with it.
TEST_F(WidgetsTest, RowListsMeasureTheirRowsAgainWhenNarrowed) {
    useLook(Lang::Ar);
    for (const bool fits : {false, true}) {
        auto* list = show(new MoneyRowList(true, fits), QSize(940, 600));
        list->setLayoutDirection(Qt::RightToLeft);
        list->rowModel()->setRows(receiptRows());
        QApplication::processEvents();
        const int wideRow = list->visualRect(list->rowModel()->index(1)).height();
        const int wideList = list->height();
        window->resize(380, 600);
        QTest::qWait(50);
        const QRect narrow = list->visualRect(list->rowModel()->index(1));
        EXPECT_GT(narrow.height(), wideRow) << fits;
        EXPECT_EQ(narrow.width(), list->viewport()->width()) << fits;
        if (fits) EXPECT_GT(list->height(), wideList);
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
