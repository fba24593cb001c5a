// The bulk price change, opened from the products screen's ⋮ menu. Once Confirm is pressed the
// change runs to its end and always says what it did, whatever is pressed meanwhile: Escape, the
// window's close, leaving the screen (its words used to hang on the dialog, and went with it). The
// "%" of its field stands at the end of the field from the start, in both reading directions.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSemaphore>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/widgets/field_check.h"
#include "modules/products/products_fixture.h"
#include "modules/products/products_screen.h"
#include "modules/products/stock_dialogs.h"

namespace vantrel::test {
namespace {

class BulkPriceTest : public CatalogueTest {
protected:
    void TearDown() override {
        delete host;
        CatalogueTest::TearDown();
    }

    // The products screen as the shell shows it: a page inside the program's window.
    void openScreen() {
        host = new QWidget;
        host->resize(1280, 720);
        auto* layout = new QVBoxLayout(host);
        screen = new ProductsScreen(scope.get(), host);
        layout->addWidget(screen);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
    }

    // The screen's ⋮ menu clicked, then "Change prices in bulk" in it; the dialog it opens.
    QDialog* openBulkFromMenu() {
        QPointer<QMenu> shown;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) return;
            poll.stop();
            shown = menu;
            for (QAction* a : menu->actions())
                if (a->objectName() == "bulk")
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        });
        poll.start();
        QTest::mouseClick(screen->menuButton(), Qt::LeftButton);
        poll.stop();
        EXPECT_TRUE(shown) << "no menu";
        QDialog* d = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (d = dialogNamed("bulkPriceDialog")) != nullptr; }));
        return d;
    }

    // The prices of the store as "price × count", most common first.
    QString prices() {
        return sqlite("SELECT group_concat(p || ' x ' || n, ', ') FROM (SELECT price AS p, count(*) AS n FROM products "
                      "GROUP BY price ORDER BY n DESC, p)");
    }

    QWidget* host = nullptr;
    QPointer<ProductsScreen> screen;
};

TEST_F(BulkPriceTest, TheChangeSaysWhatItDidWhateverIsPressedMeanwhile) {
    signInAs("owner");
    await(db->transaction([](db::Session& s) {
        for (int i = 0; i < 3000; ++i) {
            db::ProductsCompanion rest;
            rest.price = 10000;
            s.products().insert(db::ProductsCompanion::insert(QStringLiteral("Article %1").arg(i), rest));
        }
    }));
    ASSERT_TRUE(listed(3000));
    openScreen();

    const char* changed = "\u20663\u00a0000\u2069 prices changed";
    // A change no price could take is refused, and said so, nothing changed.
    const char* refused = "This change would price \u201c\u2066Article 0\u2069\u201d at "
                          "\u2066133\u00a0100\u00a0131,77\u00a0DA\u2069: a price is at most "
                          "\u2066100\u00a0000\u00a0000\u00a0DA\u2069. Nothing was changed.";
    struct Case {
        const char* meanwhile;
        const char* typed;
        const char* said;
        const char* after;
    };
    const Case cases[] = {{"Escape", "10", changed, "11000 x 3000"},
                          {"close", "10", changed, "12100 x 3000"},
                          {"leave", "10", changed, "13310 x 3000"},
                          {"Escape", "99999999", refused, "13310 x 3000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.meanwhile) + " after " + c.typed);
        if (!screen) {  // the screen left is shown again, as the rail would show it
            screen = new ProductsScreen(scope.get(), host);
            host->layout()->addWidget(screen);
            screen->show();
        }
        if (Toast* t = Toast::current()) t->dismiss();
        QDialog* d = openBulkFromMenu();
        ASSERT_TRUE(d);
        QTest::keyClicks(d->findChild<QLineEdit*>("bulkPercent"), c.typed);
        // The store is busy with other work: the change waits behind it while the user goes on.
        auto release = std::make_shared<QSemaphore>();
        const QFuture<int> busy = db->run([release](db::Session&) {
            release->acquire();
            return 0;
        });
        // Let go on every way out, so that a failed step never leaves the store waiting.
        std::unique_ptr<QSemaphore, void (*)(QSemaphore*)> letGo(release.get(), [](QSemaphore* s) { s->release(); });
        QTest::mouseClick(d->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
        if (QString(c.meanwhile) == "close") {
            d->close();
        } else {
            QTest::keyClick(d, Qt::Key_Escape);
        }
        ASSERT_TRUE(waitUntil([&] { return dialogNamed("bulkPriceDialog") == nullptr; }));
        if (QString(c.meanwhile) == "leave") {
            // Another page replaces the screen, as the shell does: out of the window, freed later.
            screen->hide();
            screen->setParent(nullptr);
            screen->deleteLater();
            ASSERT_TRUE(waitUntil([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return screen.isNull();
            }));
        }
        letGo.reset();  // the store goes on with the change
        EXPECT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
        EXPECT_EQ(toastText(), QString::fromUtf8(c.said));
        ASSERT_TRUE(Toast::current());
        EXPECT_EQ(Toast::current()->window(), host);
        EXPECT_EQ(Toast::current()->isError(), c.said == refused);
        drain(*db);
        EXPECT_EQ(prices(), c.after);
    }
}

// Fault: Change prices in bulk with one product at 95 000 000 DA, +10 %, Confirm then Escape at
// once: the refusal came back while the dialog was still open, was put under its field, and went
// with the dialog: nothing changed and nothing said. The outcome of a Confirm is said on the
// program's window whatever is pressed next; a change that runs says its count the same way.
TEST_F(BulkPriceTest, TheRefusalOfAConfirmedChangeIsSaidOnTheWindowWhateverIsPressedNext) {
    signInAs("owner");
    await(db->transaction([](db::Session& s) {
        db::ProductsCompanion rest;
        rest.price = 95'000'000'00;
        s.products().insert(db::ProductsCompanion::insert(QStringLiteral("Crane X"), rest));
    }));
    ASSERT_TRUE(listed(1));
    openScreen();
    // Every error notice shown on the program's window, even one gone by the time it is looked for.
    struct Notices : QObject {
        QWidget* window = nullptr;
        QStringList said;
        Notices() { qApp->installEventFilter(this); }
        ~Notices() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show)
                if (auto* t = qobject_cast<Toast*>(o); t && t->window() == window && t->isError()) said << t->message();
            return false;
        }
    } notices;
    notices.window = host;
    const QString refused = QString::fromUtf8("This change would price \u201c\u2066Crane X\u2069\u201d at "
                                              "\u2066104\u00a0500\u00a0000\u00a0DA\u2069: a price is at most "
                                              "\u2066100\u00a0000\u00a0000\u00a0DA\u2069. Nothing was changed.");
    for (const char* next : {"Escape", "close", "leave"}) {
        SCOPED_TRACE(next);
        if (!screen) {
            screen = new ProductsScreen(scope.get(), host);
            host->layout()->addWidget(screen);
            screen->show();
        }
        if (Toast* t = Toast::current()) t->dismiss();
        QDialog* d = openBulkFromMenu();
        ASSERT_TRUE(d);
        QTest::keyClicks(d->findChild<QLineEdit*>("bulkPercent"), "10");
        QTest::mouseClick(d->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
        // The answer is back before the key: the words stand under the field.
        auto* check = d->findChild<FieldCheck*>();
        ASSERT_NE(check, nullptr);
        ASSERT_TRUE(waitUntil([&] { return check->isVisible() && check->text() == refused; })) << check->text().toStdString();
        if (QString(next) == "close") {
            d->close();
        } else if (QString(next) == "Escape") {
            QTest::keyClick(d, Qt::Key_Escape);
        } else {
            QTest::keyClick(d, Qt::Key_Escape);
            screen->hide();
            screen->setParent(nullptr);
            screen->deleteLater();
            ASSERT_TRUE(waitUntil([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return screen.isNull();
            }));
        }
        ASSERT_TRUE(waitUntil([&] { return dialogNamed("bulkPriceDialog") == nullptr; }));
        // Said on the program's window (a notice there, shown whether or not it is still up).
        EXPECT_TRUE(waitUntil([&] { return notices.said.contains(refused); })) << notices.said.join('\n').toStdString();
        notices.said.clear();
        EXPECT_EQ(prices(), "9500000000 x 1");
    }
}

TEST_F(BulkPriceTest, TheCountIsWrittenAsTheListsWriteNumbers) {
    const std::tuple<Lang, int, const char*> cases[] = {
        {Lang::En, 3000, "\u20663\u00a0000\u2069 prices changed"},
        {Lang::Fr, 3000, "\u20663\u00a0000\u2069 prix modifiés"},
        {Lang::Ar, 3000, "تم تغيير \u20663\u00a0000\u2069 سعر"},
        {Lang::En, 12, "\u206612\u2069 prices changed"},
    };
    for (const auto& [lang, n, text] : cases) EXPECT_EQ(pricesChangedText(L(lang), n), QString::fromUtf8(text));
}

// The counted word agrees with the count: one price is no "prices", and in Arabic two prices, three
// to ten and eleven to ninety-nine each take their own form of the word.
TEST_F(BulkPriceTest, TheCountedWordAgreesWithTheCount) {
    const std::tuple<Lang, int, const char*> cases[] = {
        {Lang::En, 1, "\u20661\u2069 price changed"},
        {Lang::Fr, 1, "\u20661\u2069 prix modifi\u00e9"},
        {Lang::Ar, 1, "تم تغيير سعر واحد"},
        {Lang::Ar, 2, "تم تغيير سعرين"},
        {Lang::Ar, 5, "تم تغيير \u20665\u2069 أسعار"},
        {Lang::Ar, 12, "تم تغيير \u206612\u2069 سعرًا"},
        {Lang::Ar, 110, "تم تغيير \u2066110\u2069 أسعار"},
        {Lang::Ar, 100, "تم تغيير \u2066100\u2069 سعر"},
        {Lang::En, 2, "\u20662\u2069 prices changed"},
        {Lang::Fr, 2, "\u20662\u2069 prix modifi\u00e9s"},
    };
    for (const auto& [lang, n, text] : cases)
        EXPECT_EQ(pricesChangedText(L(lang), n), QString::fromUtf8(text)) << langCode(lang).toStdString() << " " << n;
}

// The "%" stands at the end of the field, beside the number, from the moment the dialog opens:
// at the right in English, at the left in Arabic, where the number sits at the right edge.
TEST_F(BulkPriceTest, ThePercentSignStandsInItsPlaceEmptyOrNot) {
    signInAs("owner");
    for (const Lang lang : {Lang::En, Lang::Ar}) {
        SCOPED_TRACE(lang == Lang::En ? "English" : "Arabic");
        useLook(lang);
        openScreen();
        QDialog* d = openBulkFromMenu();
        ASSERT_TRUE(d);
        QApplication::processEvents();
        auto* field = d->findChild<QLineEdit*>("bulkPercent");
        QLabel* sign = nullptr;
        for (QLabel* l : field->findChildren<QLabel*>())
            if (l->text() == "%") sign = l;
        ASSERT_TRUE(sign);
        for (const char* typed : {"", "12,5"}) {
            SCOPED_TRACE(typed);
            field->setText(QString::fromUtf8(typed));
            QApplication::processEvents();
            const QRect at = sign->geometry();
            EXPECT_TRUE(sign->isVisible());
            EXPECT_TRUE(field->rect().contains(at))
                << at.x() << "," << at.y() << " in " << field->width() << "×" << field->height();
            EXPECT_LE(std::abs(at.center().y() - field->rect().center().y()), 1);
            const QMargins room = field->textMargins();
            if (lang == Lang::En) {
                EXPECT_GT(at.left(), field->width() / 2);
                EXPECT_GE(room.right(), at.width());
                EXPECT_GE(at.left(), field->width() - room.right() - 8);
            } else {
                EXPECT_LT(at.right(), field->width() / 2);
                EXPECT_GE(room.left(), at.width());
                EXPECT_LE(at.right(), room.left() + 8);
            }
        }
        d->reject();
        delete host;
        host = nullptr;
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
