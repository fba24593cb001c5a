#include <QCoreApplication>
#include <gtest/gtest.h>

#include "l10n/qt_translations.h"

namespace vantrel {
namespace {

// Qt's own button texts come from the translation files of qt6-translations-l10n.
TEST(QtTranslations, QtsOwnTextsFollowTheLanguage) {
    struct Case {
        Lang lang;
        const char* cancel;
    };
    for (const Case& c : {Case{Lang::Fr, "Annuler"}, Case{Lang::Ar, "\u0623\u0644\u063A\u0650"}, Case{Lang::En, "Cancel"}}) {
        EXPECT_TRUE(installQtTranslations(c.lang)) << langCode(c.lang).toStdString();
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").remove('&'), QString::fromUtf8(c.cancel));
    }
}

}  // namespace
}  // namespace vantrel
