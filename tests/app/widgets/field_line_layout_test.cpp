// Two amount fields on one line of a form (a discount and the delivery fees): side by side while
// the line holds both at their least, the words one of them says under the line and across its
// whole width; one under the other when a long figure leaves no room beside it, each field with
// its words right under it, never wider than the line. In both directions.
#include <QLabel>
#include <QLineEdit>

#include "app/widgets/field_line_layout.h"
#include "app/widgets/money_field.h"
#include "support/shown_text.h"
#include "widgets_fixture.h"

namespace vantrel::test {
namespace {

TEST_F(WidgetsTest, FieldsShareTheirLineWhileItHoldsThemAndTheirWordsTakeItsWidth) {
    struct Case {
        const char* name;
        const char* discount;  // typed into the first field
        int lineWidth;
        bool sideBySide;
    } cases[] = {
        {"a short figure in a wide line", "1000000001", 600, true},
        {"a short figure in a narrow line", "1000000001", 300, true},
        {"fourteen digits in a narrow line", "99999999999999", 300, false},
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (direction == Qt::RightToLeft ? ", right to left" : ""));
            auto* form = new QWidget;
            form->setLayoutDirection(direction);
            auto* column = new QVBoxLayout(form);
            column->setContentsMargins(0, 0, 0, 0);
            auto* line = new FieldLineLayout(nullptr, 12);
            auto* discount = new MoneyField(QStringLiteral("Discount"), form);
            discount->setBound(100'000'000'000);
            auto* fees = new MoneyField(QStringLiteral("Delivery fees"), form);
            line->addField(discount);
            line->addField(fees);
            column->addLayout(line);
            column->addStretch(1);
            show(form, QSize(c.lineWidth, 400));
            window->resize(window->width() + c.lineWidth - form->width(), window->height());
            ASSERT_TRUE(waitUntil([&] { return form->width() == c.lineWidth; }));
            const QRect feesBefore = fees->geometry();

            discount->edit()->setText(QString::fromLatin1(c.discount));
            QApplication::processEvents();
            QLabel* words = discount->errorLabel();
            ASSERT_FALSE(discount->errorText().isEmpty());
            ASSERT_TRUE(words->isVisible());
            EXPECT_EQ(words->parentWidget(), form);
            // The figure whole in its box, every piece inside the line.
            EXPECT_GE(discount->edit()->width(), discount->edit()->minimumWidth());
            EXPECT_LE(form->minimumSizeHint().width(), c.lineWidth);
            for (const QWidget* w : {static_cast<QWidget*>(discount), static_cast<QWidget*>(fees), static_cast<QWidget*>(words)})
                EXPECT_TRUE(form->rect().contains(w->geometry())) << w->metaObject()->className();
            // The words across the whole line, under the fields or under the discount.
            EXPECT_EQ(words->width(), c.lineWidth);
            EXPECT_EQ(line->sideBySide(), c.sideBySide);
            if (c.sideBySide) {
                EXPECT_EQ(fees->y(), feesBefore.y()) << "the fees moved";
                EXPECT_EQ(discount->y(), fees->y());
                EXPECT_GE(words->y(), std::max(discount->geometry().bottom(), fees->geometry().bottom()));
                // The discount at the line's start, the fees at its end.
                EXPECT_EQ(direction == Qt::LeftToRight, discount->x() < fees->x());
            } else {
                EXPECT_EQ(discount->width(), c.lineWidth);
                EXPECT_EQ(fees->width(), c.lineWidth);
                EXPECT_GT(words->y(), discount->geometry().bottom());
                EXPECT_GT(fees->y(), words->geometry().bottom());
            }

            // Its words gone, the line as it was.
            discount->edit()->clear();
            QApplication::processEvents();
            EXPECT_FALSE(words->isVisible());
            EXPECT_EQ(fees->geometry(), feesBefore);
        }
    }
}

}  // namespace
}  // namespace vantrel::test
