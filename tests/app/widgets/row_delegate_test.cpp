// The painted money rows: amounts inside their subtitles read as the money texts elsewhere do,
// "45 000 DA" from the left in Arabic too, whether the line fits or is cut.

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QStyleOptionViewItem>

#include "app/lists/row_delegate.h"
#include "app/lists/row_model.h"
#include "core/money/money_text.h"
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

}  // namespace
}  // namespace vantrel::test
