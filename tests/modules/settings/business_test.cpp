// The group "Business": the company form, the stamp duty, the currency and the business type.
#include "settings_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "app/theme/ui_language.h"
#include "l10n/settings_texts.h"
#include "modules/settings/business_sections.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

TEST(StampText, ShortestPercentFromBasisPoints) {
    const std::pair<std::optional<QString>, const char*> cases[] = {
        {std::nullopt, "0"}, {QStringLiteral("0"), "0"},       {QStringLiteral("100"), "1"},
        {QStringLiteral("150"), "1.5"}, {QStringLiteral("25"), "0.25"}, {QStringLiteral("13"), "0.13"},
        {QStringLiteral("abc"), "0"},   {QStringLiteral("1000"), "10"}};
    for (const auto& [bp, text] : cases) EXPECT_EQ(stampText(bp), QString::fromUtf8(text)) << bp.value_or("-").toStdString();
}

// Fault: a text that was no number ("abc", "12a4") read as 0, and Save turned the stamp duty off
// with "Saved"; "-5" and "999999999999" were read as they were. Each now reads as none; blank is
// still 0.
TEST(StampText, TypedPercentRoundsHalfAwayFromZero) {
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"1", 100},         {"1,5", 150},       {"0.125", 13},     {"", 0},           {"2,5", 250},
        {"1.005", 101},     {" 3 ", 300},       {"-0.125", std::nullopt}, {"0.124", 12}, {".5", 50},
        {"2,5 %", 250},     {"100", 10000},     {"abc", std::nullopt}, {"12a4", std::nullopt}, {"1e1", std::nullopt},
        {"1,2,3", std::nullopt}, {"-", std::nullopt}, {"-5", std::nullopt}, {"999999999999", std::nullopt},
        {"%5", std::nullopt}, {"5%%", std::nullopt}};
    for (const auto& [typed, bp] : cases) EXPECT_EQ(stampBpFromText(QString::fromUtf8(typed)), bp) << typed;
}

TEST_F(SettingsTest, StampDutySavedAsBasisPoints) {
    signInAs(QStringLiteral("owner"));
    open();
    auto* field = in<QLineEdit>("business", "stamp_rate");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("0"));
    auto* save = group("business")->findChild<QPushButton*>(QStringLiteral("stampSave"));
    const std::pair<const char*, const char*> cases[] = {{"1", "100"}, {"1,5", "150"}, {"0.125", "13"}, {"", "0"}};
    for (const auto& [typed, bp] : cases) {
        field->setText(QString::fromUtf8(typed));
        save->click();
        ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Saved"); })) << typed;
        Toast::current()->dismiss();
        EXPECT_EQ(stored(QStringLiteral("stamp_rate_bp")), QString::fromUtf8(bp)) << typed;
        EXPECT_EQ(field->text(), QString::fromUtf8(typed));
    }
    // A new form shows the stored rate as a percentage.
    setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("250"));
    screen.reset();
    open();
    EXPECT_EQ(in<QLineEdit>("business", "stamp_rate")->text(), QStringLiteral("2.5"));
}

// Fault: a stamp rate that was no number ("12a4") was written as 0 with "Saved", which turned the
// stamp duty off; "-5" was saved too (−500: the next cash invoice carried no stamp duty), and so
// was "999999999999" (a 480 DA cash invoice then came to 4 800 000 000 475,20 DA). Each is now said
// under the field, in the words of the product's VAT field, by Save and by Enter alike, and nothing
// is written; the next key takes the words away.
TEST_F(SettingsTest, AStampRateNoRateFieldTakesIsSaidUnderTheFieldAndNothingIsWritten) {
    signInAs(QStringLiteral("owner"));
    setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("100"));
    open();
    auto* field = in<QLineEdit>("business", "stamp_rate");
    ASSERT_TRUE(field);
    auto* save = group("business")->findChild<QPushButton*>(QStringLiteral("stampSave"));
    const struct {
        Lang lang;
        const char* typed;
        const char* words;
    } cases[] = {
        {Lang::En, "12a4", "Enter a valid number"},
        {Lang::En, "abc", "Enter a valid number"},
        {Lang::En, "1,2,3", "Enter a valid number"},
        {Lang::En, "1e1", "Enter a valid number"},
        {Lang::En, "%5", "Enter a valid number"},
        {Lang::En, "5%%", "Enter a valid number"},
        {Lang::En, "-5", "The rate cannot be negative."},
        {Lang::En, "999999999999", "The rate cannot be above \u2066100\u00A0%\u2069."},
        {Lang::Fr, "-5", "Le taux ne peut pas être négatif."},
        {Lang::Fr, "999999999999", "Le taux ne peut pas dépasser \u2066100\u00A0%\u2069."},
        {Lang::Ar, "-5", "لا يمكن أن تكون النسبة سالبة."},
        {Lang::Ar, "999999999999", "لا يمكن أن تتجاوز النسبة \u2066100\u00A0%\u2069."},
    };
    QLabel* error = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + langCode(c.lang).toStdString());
        useLook(c.lang);
        for (const bool enter : {false, true}) {
            field->clear();
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            if (enter) {
                QTest::qWait(kPersonsPauseMs);  // a person's Enter: at once, it would end a scanner's burst
                QTest::keyClick(field, Qt::Key_Return);
            } else {
                save->click();
            }
            drain(*db);
            QTest::qWait(50);
            ASSERT_NE(toastText(), currentL()(texts::settingsSaved));
            EXPECT_EQ(stored(QStringLiteral("stamp_rate_bp")), QStringLiteral("100"));
            error = group("business")->findChild<QLabel*>(QStringLiteral("stamp_rateError"));
            ASSERT_TRUE(error);
            EXPECT_TRUE(error->isVisible());
            EXPECT_EQ(error->text(), QString::fromUtf8(c.words));
        }
    }
    // Worded again in the view's language.
    field->setText(QStringLiteral("abc"));
    save->click();
    useLook(Lang::Fr);
    save->click();
    EXPECT_EQ(error->text(), QStringLiteral("Entrez un nombre valide"));
    useLook(Lang::En);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(error->isVisible());
    field->setText(QStringLiteral("2,5 %"));
    save->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Saved"); }));
    EXPECT_EQ(stored(QStringLiteral("stamp_rate_bp")), QStringLiteral("250"));
    // 100 % is the most there is, and is kept.
    field->setText(QStringLiteral("100"));
    save->click();
    ASSERT_TRUE(waitUntil([&] { return stored(QStringLiteral("stamp_rate_bp")) == QStringLiteral("10000"); }));
}

TEST_F(SettingsTest, CompanyFormWritesAllSixTrimmedAndABlankNameStaysEmpty) {
    signInAs(QStringLiteral("owner"));
    setSetting(QStringLiteral("company_nif"), QStringLiteral("000016001234567"));
    open();
    auto* form = in<CompanyForm>("business", "companyForm");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->field(QStringLiteral("company_nif"))->text(), QStringLiteral("000016001234567"));
    form->field(QStringLiteral("company_name"))->setText(QStringLiteral("   "));
    form->field(QStringLiteral("company_phone"))->setText(QStringLiteral(" 0550 12 34 56 "));
    form->field(QStringLiteral("company_rc"))->setText(QStringLiteral("<b>16/00</b>"));
    form->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Saved"); }));
    EXPECT_EQ(stored(QStringLiteral("company_name")), QString());
    EXPECT_EQ(stored(QStringLiteral("company_phone")), QStringLiteral("0550 12 34 56"));
    EXPECT_EQ(stored(QStringLiteral("company_address")), QString());  // written although never typed in
    EXPECT_EQ(stored(QStringLiteral("company_nif")), QStringLiteral("000016001234567"));
    EXPECT_EQ(stored(QStringLiteral("company_rc")), QStringLiteral("<b>16/00</b>"));
    // The shell shows the empty name, not the product's (once the name, derived from the settings,
    // has followed them).
    EXPECT_TRUE(waitUntil([&] { return scope->companyName().value().isEmpty(); })) << scope->companyName().value().toStdString();
    // The field keeps the blanks the user typed.
    EXPECT_EQ(form->field(QStringLiteral("company_name"))->text(), QStringLiteral("   "));
}

// Fault: Enter in the company's name, phone or address (or its NIF, NIS or RC) stored nothing and
// said nothing, only the stamp duty took Enter, and leaving the page then dropped what was typed.
// Enter there now does what Save does: every field of the form is stored, trimmed, and "Saved" is
// said in the view's language. Typed key by key and as a scanner does (all keys at once).
TEST_F(SettingsTest, EnterInAnyCompanyFieldSavesTheForm) {
    signInAs(QStringLiteral("owner"));
    open();
    auto* form = in<CompanyForm>("business", "companyForm");
    ASSERT_TRUE(form);
    const struct {
        const char* key;  // Enter is pressed there
        const char* typed;
        Lang lang;
    } cases[] = {
        {"company_name", "Épicerie Amel", Lang::Fr},
        {"company_phone", "0550 12 34 56", Lang::En},
        {"company_address", "12, rue Larbi Ben M'hidi, Oran", Lang::Ar},
        {"company_nif", "000016001234567", Lang::Fr},
        {"company_nis", "0016 1601 2345", Lang::En},
        {"company_rc", "16/00-1234567 B 12", Lang::Ar},
    };
    int round = 0;
    for (const auto& c : cases) {
        for (const bool scanner : {false, true}) {
            const QString key = QString::fromLatin1(c.key);
            SCOPED_TRACE(key.toStdString() + (scanner ? ", at once" : ", key by key"));
            useLook(c.lang);
            if (Toast::current()) Toast::current()->dismiss();
            QLineEdit* field = form->field(key);
            // The address too, typed in another field first: Enter saves the whole form.
            QLineEdit* other = form->field(QString::fromLatin1(key == u"company_address" ? "company_phone" : "company_address"));
            const QString otherText = QStringLiteral("Rue %1").arg(++round);
            other->setFocus();
            other->selectAll();
            QTest::keyClicks(other, otherText);
            field->selectAll();
            const QString typed = QString::fromUtf8(c.typed) + (scanner ? QStringLiteral(" ") : QString());
            typeKeys(field, typed, scanner);
            QTest::keyClick(field, Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return stored(key) == typed.trimmed(); })) << stored(key).toStdString();
            EXPECT_EQ(stored(other->objectName()), otherText);
            EXPECT_TRUE(waitUntil([&] { return toastText() == currentL()(texts::settingsSaved); }));
            EXPECT_EQ(field->text(), typed);
        }
    }
    useLook(Lang::En);
}

// With VANTREL_SCREENSHOT_DIR set (a run under a window manager), in Arabic and French: the
// business group after Enter in the phone, "Saved" shown. The whole screen, frames included.
TEST_F(SettingsTest, PictureOfEnterInTheCompanyFormInArabicAndFrench) {
    const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "pictures only when asked";
    signInAs(QStringLiteral("owner"));
    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        open();
        auto* form = in<CompanyForm>("business", "companyForm");
        ASSERT_TRUE(form);
        QLineEdit* phone = form->field(QStringLiteral("company_phone"));
        // Scrolled to the form, as the user who types there sees it.
        for (QScrollArea* area : screen->findChildren<QScrollArea*>())
            if (area->isAncestorOf(phone)) area->ensureWidgetVisible(phone, 0, 260);
        phone->setFocus();
        phone->selectAll();
        QTest::keyClicks(phone, QStringLiteral("0550 12 34 56"));
        QTest::keyClick(phone, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return toastText() == currentL()(texts::settingsSaved); }));
        QTest::qWait(300);
        QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0);
        if (picture.isNull()) picture = screen->grab();
        picture.save(QString::fromUtf8(shots) + QStringLiteral("/company_enter_%1.png").arg(langCode(lang)));
        screen.reset();
    }
    useLook(Lang::En);
}

// A name pasted with a direction override and a NUL is kept without them, and the field shows it
// so; a name longer than a product's is cut where the field stops taking characters.
TEST_F(SettingsTest, TheCompanyNameIsKeptCleanAndShort) {
    signInAs(QStringLiteral("owner"));
    open();
    auto* form = in<CompanyForm>("business", "companyForm");
    ASSERT_TRUE(form);
    QLineEdit* name = form->field(QStringLiteral("company_name"));
    const auto paste = [&](const QString& text) {
        QApplication::clipboard()->setText(text);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    };
    paste(QStringLiteral("\u202Eexe.live") + QChar(0) + QChar(7));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Saved"); }));
    Toast::current()->dismiss();
    EXPECT_EQ(stored(QStringLiteral("company_name")), QStringLiteral("exe.live"));
    EXPECT_EQ(name->text(), QStringLiteral("exe.live"));

    paste(QString(4999, u'x'));
    EXPECT_EQ(name->text().size(), 120);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Saved"); }));
    EXPECT_EQ(stored(QStringLiteral("company_name")), QString(120, u'x'));
}

// A store that cannot write: the notice says so, nothing is half-written and the typed text stays.
TEST_F(SettingsTest, CompanyFormThatCannotSaveKeepsWhatWasTyped) {
    signInAs(QStringLiteral("owner"));
    open();
    auto* form = in<CompanyForm>("business", "companyForm");
    // A trigger refuses the fourth key: the first three must not stay written either.
    await(db->execute(QStringLiteral("CREATE TRIGGER refuse_nif BEFORE INSERT ON settings WHEN NEW.key = 'company_nif' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    form->field(QStringLiteral("company_name"))->setText(QStringLiteral("Nouveau nom"));
    form->field(QStringLiteral("company_nif"))->setText(QStringLiteral("123"));
    form->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
    EXPECT_EQ(stored(QStringLiteral("company_name")), QStringLiteral("(absent)"));
    EXPECT_EQ(form->field(QStringLiteral("company_name"))->text(), QStringLiteral("Nouveau nom"));
    EXPECT_TRUE(form->saveButton()->isEnabled());
}

TEST_F(SettingsTest, CurrencyAndBusinessTypeWriteWhenChosen) {
    signInAs(QStringLiteral("owner"));
    setSetting(QStringLiteral("profile"), QStringLiteral("no-such-profile"));
    open();
    auto* currency = in<QComboBox>("business", "currency");
    auto* profile = group("business")->findChild<QComboBox*>(QStringLiteral("profile"));
    ASSERT_TRUE(currency && profile);
    EXPECT_EQ(currency->currentText(), QStringLiteral("DA"));
    EXPECT_EQ(currency->count(), 6);
    EXPECT_EQ(profile->count(), 16);
    EXPECT_EQ(profile->currentData().toString(), QStringLiteral("shop"));  // an unknown id shows "shop"
    EXPECT_EQ(profile->itemData(2).toString(), QStringLiteral("pharmacy"));

    currency->setCurrentIndex(2);
    emit currency->activated(2);
    ASSERT_TRUE(settled(QStringLiteral("currency"), QStringLiteral("€")));
    const SettingsMap before = scope->settingsMap();
    const int restaurant = profile->findData(QStringLiteral("restaurant"));
    profile->setCurrentIndex(restaurant);
    emit profile->activated(restaurant);
    ASSERT_TRUE(settled(QStringLiteral("profile"), QStringLiteral("restaurant")));
    // Only "profile" changed.
    SettingsMap after = scope->settingsMap();
    after.insert(QStringLiteral("profile"), before.value(QStringLiteral("profile")));
    EXPECT_EQ(after, before);
    EXPECT_EQ(scope->profile().value()->id, QStringLiteral("restaurant"));
}

}  // namespace
}  // namespace vantrel::test

namespace vantrel::test {
namespace {

// Rolling the wheel down the settings page across "Business type" scrolls the page: the store's
// type stays as it was until the user clicks into the list.
TEST_F(SettingsTest, TheWheelOverTheBusinessTypeScrollsThePageUntilTheListIsFocused) {
    signInAs(QStringLiteral("owner"));
    setSetting(QStringLiteral("profile"), QStringLiteral("workshop"));
    open(1280, 400);
    auto* profile = in<QComboBox>("business", "profile");
    ASSERT_TRUE(profile);
    QScrollArea* page = nullptr;
    for (QWidget* up = profile->parentWidget(); up && !page; up = up->parentWidget()) page = qobject_cast<QScrollArea*>(up);
    ASSERT_TRUE(page);
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    const auto roll = [profile] {
        const QPointF at = QRectF(profile->rect()).center();
        QWheelEvent wheel(at, profile->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(profile, &wheel);
    };
    const int top = page->verticalScrollBar()->value();
    roll();
    QTest::qWait(50);
    EXPECT_EQ(profile->currentData().toString(), QStringLiteral("workshop"));
    EXPECT_EQ(stored(QStringLiteral("profile")), QStringLiteral("workshop"));
    EXPECT_GT(page->verticalScrollBar()->value(), top);

    profile->setFocus();
    ASSERT_TRUE(profile->hasFocus());
    roll();
    EXPECT_TRUE(settled(QStringLiteral("profile"), QStringLiteral("clothing")));  // the next in the list
}

}  // namespace
}  // namespace vantrel::test
