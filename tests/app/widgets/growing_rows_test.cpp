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

}  // namespace
}  // namespace vantrel::test
