// Rows a user adds to a dialog: the dialog grows with them while it fits the screen's free area,
// and a dialog made taller gives the list the room; past the screen's foot the dialog stops there
// and the rows scroll, the row added last in view and the buttons below the list always inside.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "app/widgets/growing_rows.h"
#include "app/widgets/start_end_layout.h"
#include "widgets_fixture.h"

namespace vantrel::test {
namespace {

TEST_F(WidgetsTest, RowsGrowTheDialogToTheScreensFootThenScroll) {
    QDialog dialog;
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(new QLabel(QStringLiteral("Pay"), &dialog));
    auto* rows = new GrowingRows(&dialog);
    column->addWidget(rows, 1);
    auto* confirm = new QPushButton(QStringLiteral("Confirm"), &dialog);
    column->addWidget(confirm);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const int free = dialog.screen()->availableGeometry().height();

    const auto addRow = [&] {
        auto* row = new QLineEdit(rows->widget());
        row->setFixedHeight(60);
        rows->rows()->addWidget(row);
        rows->bringIntoView(row);
        return row;
    };
    // While the rows fit, each one makes the dialog taller and every row stands whole.
    QLineEdit* first = addRow();
    ASSERT_TRUE(waitUntil([&] { return rows->height() >= 60; }));
    const int before = dialog.height();
    addRow();
    EXPECT_TRUE(waitUntil([&] { return dialog.height() > before; }));
    EXPECT_EQ(rows->verticalScrollBar()->maximum(), 0);

    // Made taller by the user: the list takes the room, the rows keep their height.
    const int shorter = rows->height();
    dialog.resize(dialog.width() + 40, dialog.height() + 200);
    EXPECT_TRUE(waitUntil([&] { return rows->height() == shorter + 200; }));
    EXPECT_EQ(first->height(), 60);

    // Past the screen's foot: the dialog stops there, the rows scroll, the last one in view.
    QLineEdit* last = nullptr;
    for (int i = 0; i < 20; ++i) last = addRow();
    EXPECT_TRUE(waitUntil([&] { return rows->verticalScrollBar()->maximum() > 0 && !last->visibleRegion().isEmpty(); }));
    EXPECT_LE(dialog.height(), free);
    EXPECT_EQ(last->height(), 60);
    const QRect button(confirm->mapTo(&dialog, QPoint(0, 0)), confirm->size());
    EXPECT_TRUE(dialog.rect().contains(button));
    EXPECT_EQ(confirm->visibleRegion(), QRegion(confirm->rect()));
}

// Under the rows, a button and what is left to pay that do not fit side by side in a narrow dialog
// stand one under the other, a height the dialog's least size does not count: the dialog grows to
// hold it, and the rows added stand whole instead of scrolling behind what is under them.
TEST_F(WidgetsTest, ALineBrokenInTwoUnderTheRowsLeavesThemWhole) {
    QDialog dialog;
    auto* column = new QVBoxLayout(&dialog);
    auto* rows = new GrowingRows(&dialog);
    column->addWidget(rows, 1);
    auto* line = new StartEndLayout(nullptr, 12, 6);
    line->addWidget(new QPushButton(QStringLiteral("Add a method"), &dialog));
    line->addWidget(new QLabel(QStringLiteral("Left to pay: 89 999 999 DA"), &dialog));
    column->addLayout(line);
    column->addWidget(new QPushButton(QStringLiteral("Confirm"), &dialog));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.resize(dialog.minimumSizeHint().width(), dialog.height());
    ASSERT_TRUE(waitUntil([&] { return dialog.width() == dialog.minimumSizeHint().width(); }));

    std::vector<QLineEdit*> added;
    for (int i = 0; i < 2; ++i) {
        auto* row = new QLineEdit(rows->widget());
        row->setFixedHeight(60);
        rows->rows()->addWidget(row);
        added.push_back(row);
    }
    const auto whole = [&] {
        for (QLineEdit* row : added)
            if (row->visibleRegion() != QRegion(row->rect())) return false;
        return rows->verticalScrollBar()->maximum() == 0;
    };
    EXPECT_TRUE(waitUntil(whole)) << "the rows scroll by " << rows->verticalScrollBar()->maximum() << " px in a list "
                                  << rows->height() << " px tall";
}

}  // namespace
}  // namespace vantrel::test
