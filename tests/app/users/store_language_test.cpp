// The store's language reaches the whole view through the real application view: chosen on the
// first-run screen, and read back when a store opens.
#include "users_fixture.h"

#include <QGuiApplication>

#include "app/root/store_app.h"
#include "app/signin/login_screen.h"
#include "app/signin/setup_screen.h"
#include "app/signin/sign_in_pages.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"
#include "l10n/user_texts.h"

namespace vantrel::test {
namespace {

// Whether `screen` shows a label with exactly `text`.
bool showsLabel(QWidget* screen, const QString& text) {
    for (QLabel* label : screen->findChildren<QLabel*>())
        if (label->text() == text && label->isVisible()) return true;
    return false;
}

bool checked(QWidget* screen, const char* button) {
    auto* b = screen->findChild<QPushButton*>(QString::fromLatin1(button));
    return b && b->isChecked();
}

class StoreLanguageTest : public UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        installSignInPages();
        useLook(Lang::Ar);  // as a fresh process starts: Arabic, right to left, until a store says otherwise
    }
};

TEST_F(StoreLanguageTest, SetupScreenSwitchesToFrenchOnTheClick) {
    auto* app = new VantrelApp(scope.get());
    app->resize(1000, 800);
    app->show();
    SetupScreen* setup = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (setup = app->findChild<SetupScreen*>()) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return showsLabel(setup, L(Lang::Ar)(texts::welcomeTitle)); }));
    EXPECT_TRUE(setup->isRightToLeft());

    setup->findChild<QPushButton*>(QStringLiteral("lang_fr"))->click();
    EXPECT_TRUE(waitUntil([&] { return showsLabel(setup, L(Lang::Fr)(texts::welcomeTitle)); }));
    EXPECT_TRUE(showsLabel(setup, L(Lang::Fr)(texts::businessName)));
    EXPECT_TRUE(setup->isLeftToRight());
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(checked(setup, "lang_fr"));
    EXPECT_EQ(scope->setting(QStringLiteral("lang")), QStringLiteral("fr"));

    // And back: Arabic, right to left.
    setup->findChild<QPushButton*>(QStringLiteral("lang_ar"))->click();
    EXPECT_TRUE(waitUntil([&] { return showsLabel(setup, L(Lang::Ar)(texts::welcomeTitle)); }));
    EXPECT_TRUE(setup->isRightToLeft());
}

// A later start: the root view opens a store whose language is French or English; its sign-in
// screen comes up in that language, left to right, from the first showing.
TEST_F(StoreLanguageTest, AStoreInAnotherLanguageOpensItsSignInScreenInIt) {
    for (const Lang lang : {Lang::Fr, Lang::En}) {
        useLook(Lang::Ar);
        QTemporaryDir folder;
        {
            db::AppDatabase store(QStringLiteral("vantrel"), folder.path());
            await(store.setSetting(QStringLiteral("lang"), langCode(lang)));
            db::UsersCompanion rest;
            rest.role = QStringLiteral("owner");
            await(store.table<db::UsersTable>().insert(
                db::UsersCompanion::insert(QStringLiteral("Omar"), hashPin(QStringLiteral("1111")), rest)));
            await(store.close());
        }
        StoreHost host(StoreRegistry::load(std::nullopt), folder.path());
        auto root = std::make_unique<StoreApp>(host, platform);
        root->resize(1000, 700);
        root->show();
        LoginScreen* login = nullptr;
        ASSERT_TRUE(waitUntil([&] { return root->app() && (login = root->app()->findChild<LoginScreen*>()); }));
        EXPECT_TRUE(waitUntil([&] { return showsLabel(login, L(lang)(texts::chooseUser)); })) << langCode(lang).toStdString();
        EXPECT_FALSE(showsLabel(login, L(Lang::Ar)(texts::chooseUser)));
        EXPECT_TRUE(login->isLeftToRight());
        EXPECT_TRUE(checked(login, lang == Lang::Fr ? "lang_fr" : "lang_en"));
        root.reset();
        QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace vantrel::test
