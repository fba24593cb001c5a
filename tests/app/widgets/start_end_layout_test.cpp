// A text that wraps and its amount on one line (a report's product, its quantity and margin under
// it, and what it sold): side by side while the line holds both, the text as wide as it reads on
// one line; the amount under the text when they cannot share the line, the text then as wide as
// the line and wrapped only where the line is too short for it. In both directions.
#include <QFontMetrics>
#include <QLabel>

#include "app/widgets/start_end_layout.h"
#include "support/shown_text.h"
#include "widgets_fixture.h"

namespace vantrel::test {
namespace {

TEST_F(WidgetsTest, AWrappingTextKeepsItsAmountBesideItWhileTheLineHoldsBoth) {
    const QString shortText = QStringLiteral("Quantity: 2 · Gross margin: 299 DA");
    const QString longText = QStringLiteral("Gift box of Deglet Nour dates filled with almonds and roasted walnuts, dark chocolate, 1 kg");
    struct Case {
        const char* name;
        const QString& text;
        int lineWidth;
        bool beside;  // the amount beside the text
        int lines;    // the text's lines
    } cases[] = {
        {"a short text in a wide line", shortText, 600, true, 1},
        {"a short text in a line too short for both", shortText, 300, false, 1},
        {"a long text in a line shorter than it", longText, 400, false, 2},
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (direction == Qt::RightToLeft ? ", right to left" : ""));
            auto* row = new QWidget;
            row->setLayoutDirection(direction);
            auto* line = new StartEndLayout(row, 12, 2);
            auto* text = new QLabel(c.text, row);
            text->setWordWrap(true);
            line->addWidget(text);
            auto* amount = new QLabel(QStringLiteral("89 999 999 DA"), row);
            line->addWidget(amount);
            show(row, QSize(c.lineWidth, 200));
            // The window's margins aside, the line `lineWidth` wide.
            window->resize(window->width() + c.lineWidth - row->width(), window->height());
            ASSERT_TRUE(waitUntil([&] { return row->width() == c.lineWidth; }));
            QApplication::processEvents();

            const int oneLine = QFontMetrics(text->font()).horizontalAdvance(c.text);
            EXPECT_EQ(static_cast<int>(paintedLines(paintedPieces(text)).size()), c.lines);
            const bool beside = amount->y() < text->geometry().bottom();
            EXPECT_EQ(beside, c.beside) << "text " << text->geometry().top() << "–" << text->geometry().bottom()
                                        << ", amount at " << amount->y();
            // As wide as it reads on one line, or the whole line when it needs more.
            EXPECT_GE(text->width(), std::min(oneLine, c.lineWidth));
            EXPECT_LE(text->width(), c.lineWidth);
            EXPECT_TRUE(row->rect().contains(amount->geometry()));
            // The text at the line's start, the amount at its end.
            if (direction == Qt::LeftToRight) {
                EXPECT_EQ(text->x(), 0);
                EXPECT_EQ(amount->geometry().right(), row->width() - 1);
            } else {
                EXPECT_EQ(text->geometry().right(), row->width() - 1);
                EXPECT_EQ(amount->x(), 0);
            }
        }
    }
}

}  // namespace
}  // namespace vantrel::test
