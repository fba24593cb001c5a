// Texts that send the user to a place in the settings name it as the settings screen shows it:
// the screen's title (the rail's "Settings") and the group's title, joined by the arrow that
// points the reading way of the language.
#include <gtest/gtest.h>

#include "l10n/data_settings_texts.h"
#include "l10n/module_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/user_texts.h"

namespace vantrel {
namespace {

TEST(SettingsPathTexts, HintsNameTheDataAndSyncGroupAsTheSettingsShowIt) {
    const struct {
        const char* name;
        const Text& text;
    } hints[] = {{"join over Wi-Fi", texts::wifiExplain}, {"main PC unreachable", texts::unreachable4}};
    for (const auto& hint : hints) {
        for (Lang lang : {Lang::Ar, Lang::En, Lang::Fr}) {
            const L l(lang);
            const QString arrow = l.rightToLeft() ? QStringLiteral(" ← ") : QStringLiteral(" → ");
            const QString path = l(texts::moduleSettings) + arrow + l(texts::settingsGroupData);
            EXPECT_EQ(l(texts::moduleSettings), l(texts::settingsTitle));
            EXPECT_TRUE(l(hint.text).contains(path)) << hint.name << " in " << l.code().toStdString() << ": "
                                                     << l(hint.text).toStdString();
        }
    }
}

}  // namespace
}  // namespace vantrel
