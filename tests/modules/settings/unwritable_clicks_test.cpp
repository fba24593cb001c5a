// Clicks that write a setting, on a store that cannot be written (its disk full, or mounted
// read-only, on a real small file system): each says why in the language of the page, the failure
// is logged, and the control shows what the store holds: the language the page is really in stays
// chosen, a switch goes back, a slider returns to the stored volume, a swatch stays unchosen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "app/root/store_app.h"
#include "app/signin/sign_in_pages.h"
#include "app/widgets/toast.h"
#include "modules/settings/plain_buttons.h"
#include "modules/settings/settings_group.h"
#include "modules/settings/settings_screen.h"
#include "support/unwritable_store.h"

namespace vantrel::test {
namespace {

using Way = UnwritableStore::Way;

const char* wayName(Way way) { return way == Way::Full ? "full" : "read-only"; }

class UnwritableClicksTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (Toast* shown = Toast::current()) shown->dismiss();
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            QApplication::processEvents();
        }
        settings.reset();
        app.reset();
        store.close();
    }

    // The language segment that is chosen, by its object name.
    static QString chosenLanguage(QWidget* under) {
        QStringList chosen;
        for (auto* b : under->findChildren<QPushButton*>())
            if (b->objectName().startsWith(QLatin1String("lang_")) && b->isChecked()) chosen << b->objectName();
        return chosen.join(QLatin1Char(','));
    }

    SettingsScreen* openSettings() {
        settings = std::make_unique<SettingsScreen>(store.scope.get());
        settings->resize(1280, 720);
        settings->show();
        for (const char* id : {"look", "checkout", "users"}) settings->group(QString::fromLatin1(id))->setExpanded(true);
        QApplication::processEvents();
        return settings.get();
    }

    template <class T>
    T* control(const char* name) const {
        T* found = settings->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    UnwritableStore store;
    std::unique_ptr<VantrelApp> app;
    std::unique_ptr<SettingsScreen> settings;
};

// Fault: pressing FR on the sign-in screen, or another language in Settings ▸ Appearance, chose the
// new language while the page stayed in the old one, with no word and nothing in the log. Now the
// page says why in its own language, and the language it is really in stays chosen.
TEST_F(UnwritableClicksTest, ALanguageTheStoreCannotTakeIsRefusedWithItsCause) {
    const struct {
        bool signIn;  // the sign-in screen's switch, else the one in the settings
        Way way;
        Lang page;
        const char* pressed;
    } cases[] = {
        {true, Way::Full, Lang::Ar, "lang_fr"},     {true, Way::Full, Lang::Fr, "lang_en"},
        {true, Way::ReadOnly, Lang::En, "lang_fr"}, {true, Way::ReadOnly, Lang::Fr, "lang_ar"},
        {false, Way::Full, Lang::En, "lang_ar"},    {false, Way::ReadOnly, Lang::Ar, "lang_en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.signIn ? "sign-in " : "settings ") + wayName(c.way) + " " +
                     langCode(c.page).toStdString() + " " + c.pressed);
        if (!store.open(c.page, c.way)) GTEST_SKIP() << store.why().toStdString();
        QWidget* page = nullptr;
        if (c.signIn) {
            // The program's own view: nobody signed in, so the sign-in screen.
            installSignInPages();
            app = std::make_unique<VantrelApp>(store.scope.get());
            app->resize(1024, 768);
            app->show();
            ASSERT_TRUE(waitUntil([&] { return app->findChild<QPushButton*>(QStringLiteral("lang_ar")) != nullptr; }));
            page = app.get();
        } else {
            store.scope->signIn(*store.owner());
            page = openSettings();
        }
        const QString own = QStringLiteral("lang_") + langCode(c.page);
        ASSERT_EQ(chosenLanguage(page), own);

        auto* pressed = page->findChild<QPushButton*>(QString::fromLatin1(c.pressed));
        ASSERT_NE(pressed, nullptr);
        EXPECT_EQ(UnwritableStore::noticeAfter([&] { QTest::mouseClick(pressed, Qt::LeftButton); }, UnwritableStore::notSaved(c.way, c.page)).toStdString(),
                  UnwritableStore::notSaved(c.way, c.page).toStdString());
        EXPECT_TRUE(waitUntil([&] { return chosenLanguage(page) == own; })) << chosenLanguage(page).toStdString();
        EXPECT_EQ(currentL().code(), langCode(c.page));
        EXPECT_EQ(store.scope->locale().value(), c.page);
        EXPECT_EQ(store.stored(QStringLiteral("lang")), langCode(c.page));
        EXPECT_TRUE(store.logged(QStringLiteral("writing the setting lang"))) << store.log().toStdString();
        TearDown();
    }
}

// Every other control of the settings that writes on a click, on the same stores: said alike, and
// back to what is stored. The sound switch and the choices already went back; the volume stayed
// where it was dragged, and resetting the shortcuts said nothing.
TEST_F(UnwritableClicksTest, EveryClickTheStoreCannotTakeSaysWhyAndShowsWhatIsStored) {
    for (const UnwritableStore::Case& c : UnwritableStore::cases()) {
        SCOPED_TRACE(UnwritableStore::name(c));
        if (!store.openAsOwner(c)) GTEST_SKIP() << store.why().toStdString();
        openSettings();
        const QString said = UnwritableStore::notSaved(c.way, c.lang);

        auto* sound = control<QCheckBox>("sound_on");
        ASSERT_TRUE(sound && sound->isChecked());
        EXPECT_EQ(UnwritableStore::noticeAfter([&] { sound->click(); }, said).toStdString(), said.toStdString());
        EXPECT_TRUE(waitUntil([&] { return sound->isChecked(); }));
        EXPECT_TRUE(store.logged(QStringLiteral("writing the setting sound_on")));

        // The volume dragged from 70 % to 30 %.
        auto* volume = control<QSlider>("sound_volume");
        auto* volumeText = control<QLabel>("soundVolumeText");
        ASSERT_TRUE(volume && volumeText);
        ASSERT_EQ(volume->value(), 7);
        EXPECT_EQ(UnwritableStore::noticeAfter([&] { volume->setValue(3); }, said).toStdString(), said.toStdString());
        EXPECT_TRUE(waitUntil([&] { return volume->value() == 7; })) << volume->value();
        EXPECT_TRUE(volumeText->text().contains(QStringLiteral("70"))) << volumeText->text().toStdString();
        EXPECT_EQ(store.stored(QStringLiteral("sound_volume")), QStringLiteral("(absent)"));

        // Another colour for invoices: the one stored keeps its tick.
        std::vector<ColourSwatch*> swatches;
        for (int i = 1; i <= 12; ++i)
            if (auto* s = settings->findChild<ColourSwatch*>(QStringLiteral("invoiceColour%1").arg(i))) swatches.push_back(s);
        ASSERT_GE(swatches.size(), 2u);
        const auto chosen = [&] {
            QStringList names;
            for (ColourSwatch* s : swatches)
                if (s->isChosen()) names << s->objectName();
            return names.join(QLatin1Char(','));
        };
        const QString before = chosen();
        ColourSwatch* other = swatches.front()->isChosen() ? swatches.back() : swatches.front();
        EXPECT_EQ(UnwritableStore::noticeAfter([&] { QTest::mouseClick(other, Qt::LeftButton); }, said).toStdString(), said.toStdString());
        QTest::qWait(50);
        EXPECT_EQ(chosen(), before);

        // The automatic lock: the next entry of the list, chosen with the keyboard.
        auto* lock = control<QComboBox>("auto_lock_minutes");
        ASSERT_NE(lock, nullptr);
        const int lockBefore = lock->currentIndex();
        lock->setFocus();
        EXPECT_EQ(UnwritableStore::noticeAfter([&] { QTest::keyClick(lock, Qt::Key_Down); }, said).toStdString(), said.toStdString());
        EXPECT_TRUE(waitUntil([&] { return lock->currentIndex() == lockBefore; }));
        EXPECT_EQ(store.stored(QStringLiteral("auto_lock_minutes")), QStringLiteral("(absent)"));

        auto* reset = control<QPushButton>("shortcutsReset");
        ASSERT_NE(reset, nullptr);
        EXPECT_EQ(UnwritableStore::noticeAfter([&] { QTest::mouseClick(reset, Qt::LeftButton); }, said).toStdString(), said.toStdString());
        EXPECT_TRUE(store.logged(QStringLiteral("resetting the shortcuts"))) << store.log().toStdString();
        TearDown();
    }
}

}  // namespace
}  // namespace vantrel::test
