#include "app/theme/ui_language.h"

#include <QApplication>
#include <QLocale>

#include "core/display/date_locale.h"
#include "l10n/qt_translations.h"

namespace vantrel {

namespace {
Lang activeLang = Lang::Ar;
}

void applyLanguage(Lang lang) {
    activeLang = lang;
    QLocale::setDefault(QLocale(dateLocale(langCode(lang))));
    // The direction is set before the translation goes in: widgets that retranslate on the
    // language change see the new direction already.
    QGuiApplication::setLayoutDirection(isRightToLeft(lang) ? Qt::RightToLeft : Qt::LeftToRight);
    if (!installQtTranslations(lang) && QCoreApplication::instance() != nullptr) {
        // Without Qt's file no change is announced; the program's own texts still change.
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::LanguageChange));
    }
}

L currentL() { return L(activeLang); }

}  // namespace vantrel
