/*
 * Exercises font loading, icon drawing and language switching against the real font assets from
 * the source tree. Loaded fonts and the current language are application-wide state, so each icon
 * test loads the fonts itself and does not depend on another test having run first. Icons are
 * judged by counting or locating the pixels they ink, not by comparing images. The language test
 * switches repeatedly, lets Qt process events before checking, and leaves Arabic active when it
 * ends.
 */
#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/theme/icons.h"
#include "app/theme/ui_fonts.h"
#include "app/theme/ui_language.h"
#include "runner/module_registry.h"
#include "support/ui_setup.h"

namespace vantrel {
namespace {

TEST(UiFonts, EveryFamilyOfTheThemeAndTheIconsLoads) {
    const UiFontsResult& r = loadUiFonts(test::sourceAssetsDir());
    EXPECT_TRUE(r.failed.isEmpty()) << r.failed.join(", ").toStdString();
    // The result lists what the loader reports, while QFontDatabase tells whether Qt can really
    // find the family; both must agree.
    for (const char* family :
         {"Outfit", "Alexandria", "Cairo", "Tajawal", "Inter", "Material Icons Outlined", "Material Icons"}) {
        EXPECT_TRUE(r.families.contains(QString::fromLatin1(family))) << family;
        EXPECT_TRUE(QFontDatabase::hasFamily(QString::fromLatin1(family))) << family;
    }
    // A second call reads nothing again.
    EXPECT_EQ(&loadUiFonts(test::sourceAssetsDir()), &r);
}

// Counts pixels with any opacity, whatever their colour, so faint antialiased edges count too. A
// null pixmap converts to an image of zero size and gives 0.
int inkedPixels(const QPixmap& pm) {
    const QImage img = pm.toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

TEST(Icons, EveryModuleIconIsInTheFontAndDrawsCentred) {
    loadUiFonts(test::sourceAssetsDir());
    for (const VantrelModule& m : moduleRegistry()) {
        const IconStyle style = m.iconFilled ? IconStyle::Filled : IconStyle::Outlined;
        EXPECT_TRUE(hasMaterialIcon(m.icon, style)) << m.icon.toStdString();
        const QPixmap pm = materialIconPixmap(m.icon, 48, Qt::black, 1.0, style);
        // A 48 by 48 pixmap has 2304 pixels; asking for more than 48 keeps a few stray dots from
        // passing as an icon.
        EXPECT_GT(inkedPixels(pm), 48) << m.icon.toStdString();
    }
    for (const char* name : {"close", "inbox", "search"}) EXPECT_TRUE(hasMaterialIcon(QString::fromLatin1(name)));
    // The ink of a symmetric icon sits in the middle of its box.
    const QImage img = materialIconPixmap("add", 48, Qt::black).toImage();
    // The bounds start inverted so the first inked pixel sets all four. Only alpha above 128
    // counts, which keeps soft edges from widening the box.
    int minX = 48, maxX = 0, minY = 48, maxY = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (qAlpha(img.pixel(x, y)) > 128) {
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    // Indices run from 0 to 47, so the middle is 23.5: ink from 10 to 37 gives 47 / 2.0 = 23.5.
    // The tolerance accepts 22 to 25.
    EXPECT_NEAR((minX + maxX) / 2.0, 23.5, 1.5);
    EXPECT_NEAR((minY + maxY) / 2.0, 23.5, 1.5);
}

TEST(Icons, UnknownNamesDrawNothing) {
    loadUiFonts(test::sourceAssetsDir());
    EXPECT_FALSE(hasMaterialIcon("no_such_icon_name"));
    EXPECT_FALSE(hasMaterialIcon(""));
    EXPECT_EQ(inkedPixels(materialIconPixmap("no_such_icon_name", 32, Qt::black)), 0);
    EXPECT_EQ(inkedPixels(materialIcon("no_such_icon_name").pixmap(32)), 0);
    // A known name through the same call must leave ink, which shows that the zeros above come
    // from the unknown name.
    EXPECT_GT(inkedPixels(materialIcon("settings", Qt::red).pixmap(32)), 0);
}

TEST(UiLanguage, DirectionLocaleAndQtsOwnTexts) {
    struct Case {
        Lang lang;
        Qt::LayoutDirection direction;
        const char* locale;
        const char* cancel;
    };
    for (const Case& c : {Case{Lang::Fr, Qt::LeftToRight, "fr_FR", "Annuler"},
                          Case{Lang::Ar, Qt::RightToLeft, "ar_DZ", "\u0623\u0644\u063A\u0650"},
                          Case{Lang::En, Qt::LeftToRight, "en_US", "Cancel"}}) {
        applyLanguage(c.lang);
        QCoreApplication::processEvents();  // the language change is delivered after the call
        EXPECT_EQ(QGuiApplication::layoutDirection(), c.direction) << langCode(c.lang).toStdString();
        EXPECT_EQ(QLocale().name(), QString::fromLatin1(c.locale));
        EXPECT_EQ(currentL().lang(), c.lang);
        // Built anew for each language, after the switch, so the button takes its text from the
        // translation now in force.
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        // Qt may mark a keyboard shortcut with an ampersand; removing it lets "&Cancel" match
        // "Cancel".
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&'), QString::fromUtf8(c.cancel))
            << langCode(c.lang).toStdString();
    }
    // A language the program does not speak is Arabic, right to left.
    applyLanguage(Lang::En);
    // Starting from English, left to right, means both the language and the direction have to
    // change for the checks to pass.
    applyLanguage(langFromCode("de"));
    QCoreApplication::processEvents();
    EXPECT_EQ(currentL().lang(), Lang::Ar);
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    // Dates spelled out in Arabic keep Latin digits.
    EXPECT_EQ(QLocale().toString(QDate(2025, 3, 14), "d MMMM yyyy"), QStringLiteral("14 مارس 2025"));
}

}  // namespace
}  // namespace vantrel
