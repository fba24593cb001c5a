// The room the document view takes: opened over a small sheet (a customer's last purchases) it is
// as wide as over the program's window, every action whole on one line; in a window too narrow for
// them all the actions go on to a second line, each still whole.
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <set>

#include "modules/documents/print_button.h"
#include "support/test_support.h"
#include "view_fixture.h"

namespace vantrel {
namespace {

using namespace vantrel::test;
namespace k = db::documentKinds;

TEST_F(DocumentViewTest, OverASheetTheViewHasTheWindowsRoomAndWrapsOnlyWhenItLacksIt) {
    useLook(Lang::Fr);
    signInAs(QStringLiteral("owner"));  // "Annuler le document" is offered too
    const db::Product milk = addProduct(QStringLiteral("Lait"), 12000);
    const db::Document receipt = save(k::receipt, {line(milk, 1000, 12000)}, std::nullopt, 12000);
    struct Case {
        int windowWidth;
        bool oneLine;
    } cases[] = {{1280, true}, {700, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowWidth);
        host->resize(c.windowWidth, 720);
        // The customer's sheet: a dialog much narrower than the window.
        auto* sheet = new QDialog(host.get());
        sheet->resize(460, 420);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        DocumentView* view = showDocument(sheet, scope.get(), receipt, std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return view->linesLoaded() && view->isVisible(); }));
        QTest::qWait(20);
        EXPECT_LE(view->width(), c.windowWidth - 48);
        std::set<int> lines;
        for (DocAction a : view->shownActions()) {
            QPushButton* b = view->actionButton(a);
            ASSERT_NE(b, nullptr);
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
            const QRect in(b->mapTo(view, QPoint(0, 0)), b->size());
            EXPECT_TRUE(view->rect().contains(in)) << b->text().toStdString();
            if (a != DocAction::close) lines.insert(in.top());
        }
        EXPECT_EQ(lines.size() == 1, c.oneLine) << lines.size() << " lines";
        view->close();
        delete sheet;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace vantrel
