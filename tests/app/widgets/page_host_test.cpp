// Pages cover the window and answer when closed; forms pick a dialog or a page by the window's width.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/widgets/labels.h"
#include "app/widgets/page_host.h"
#include "widgets_fixture.h"

namespace vantrel {
namespace {

using PageHostTest = test::WidgetsTest;

// The open page over `window` (closed ones may linger until deleted).
QWidget* openPage(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>("pageHost"))
        if (w->isVisible()) return w;
    return nullptr;
}

QDialog* shownFormDialog() {
    QDialog* found = nullptr;
    test::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "formDialog" && w->isVisible()) found = qobject_cast<QDialog*>(w);
        return found != nullptr;
    });
    return found;
}

TEST_F(PageHostTest, PageCoversTheWindowUntilItCloses) {
    auto* below = show(new QLabel("below"), QSize(800, 600));
    auto* page = new QLineEdit;
    QFuture<int> left = pushPage(below, page, "Nouvelle facture");
    QWidget* host = openPage(window.get());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->geometry(), window->rect());
    EXPECT_TRUE(pageOpenOver(below));
    window->resize(1000, 700);
    EXPECT_EQ(host->geometry(), window->rect());  // it follows the window
    EXPECT_FALSE(left.isFinished());

    QTest::mouseClick(host->findChild<QToolButton*>("pageBack"), Qt::LeftButton);
    EXPECT_EQ(test::await(left), 0);
    EXPECT_FALSE(pageOpenOver(below));

    auto* form = new QLineEdit;
    QFuture<int> saved = pushPage(below, form, "Produit");
    closeHost(form, 7);
    EXPECT_EQ(test::await(saved), 7);

    QFuture<int> escaped = pushPage(below, new QLineEdit, "x");
    QTest::keyClick(openPage(window.get()), Qt::Key_Escape);
    EXPECT_EQ(test::await(escaped), 0);
}

TEST_F(PageHostTest, FormIsADialogFrom700WideAndAPageBelow) {
    struct Case {
        int width;
        bool dialog;
    };
    for (const Case c : {Case{699, false}, Case{700, true}, Case{1280, true}}) {
        auto* below = show(new QLabel("below"), QSize(c.width, 600));
        auto* content = new QLineEdit;
        QFuture<int> answer = showFormHost(below, content, "Client");
        if (c.dialog) {
            QDialog* d = shownFormDialog();
            ASSERT_NE(d, nullptr) << c.width;
            EXPECT_LE(d->width(), kFormDialogMaxWidth);
            EXPECT_LE(d->height(), kFormDialogMaxHeight);
            EXPECT_FALSE(pageOpenOver(below));
        } else {
            EXPECT_TRUE(pageOpenOver(below)) << c.width;
        }
        closeHost(content, 1);
        EXPECT_EQ(test::await(answer), 1) << c.width;
    }
}

// Fault: a form built before its host (the product form) marked its Save default while it had no
// dialog, so the dialog took the first button after the field, the picture picker, as the one
// Enter presses; on a page Enter did nothing. In both, Enter in a field now presses the form's
// confirming button, and Enter on a focused button presses that one.
TEST_F(PageHostTest, EnterInAHostedFormsFieldPressesItsConfirmingButton) {
    for (const int width : {1280, 600}) {
        SCOPED_TRACE(width);
        auto* below = show(new QLabel("below"), QSize(width, 700));
        auto* form = new QWidget;
        auto* column = new QVBoxLayout(form);
        auto* field = new QLineEdit(form);
        auto* photo = makeButton("Photo", ButtonVariant::Outlined, form);
        auto* note = new QLineEdit(form);
        auto* save = makeButton("Save", ButtonVariant::Filled, form);
        save->setDefault(true);
        for (QWidget* w : std::initializer_list<QWidget*>{field, photo, note, save}) column->addWidget(w);
        int photos = 0, saves = 0;
        QObject::connect(photo, &QPushButton::clicked, [&] { ++photos; });
        QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
        QFuture<int> answer = showFormHost(below, form, "Product");
        ASSERT_TRUE(test::waitUntil([&] { return field->isVisible(); }));
        form->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->window()));
        for (QLineEdit* typed : {field, note}) {
            typed->setFocus();
            QTest::keyClicks(typed, "19");
            QTest::keyClick(typed, Qt::Key_Return);
        }
        EXPECT_EQ(saves, 2);
        EXPECT_EQ(photos, 0);
        photo->setFocus();
        QTest::keyClick(photo, Qt::Key_Return);
        EXPECT_EQ(photos, 1);
        EXPECT_EQ(saves, 2);
        // Once the focus left the button, Enter in a field is Save's again.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(saves, 3);
        EXPECT_EQ(photos, 1);
        closeHost(form, 1);
        EXPECT_EQ(test::await(answer), 1);
    }
}

TEST_F(PageHostTest, ClosingTheWindowAnswersThePage) {
    auto* below = show(new QLabel("below"));
    QFuture<int> answer = pushPage(below, new QLabel("page"), "x");
    window.reset();
    EXPECT_TRUE(answer.isFinished());
    EXPECT_EQ(answer.result(), 0);
}

}  // namespace
}  // namespace vantrel
