#include "l10n/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace vantrel {

namespace {
// Owned by the application object; a QPointer so a new application (tests) starts clean.
QPointer<QTranslator> installedTranslator;
}  // namespace

bool installQtTranslations(Lang lang) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    if (installedTranslator) {
        QCoreApplication::removeTranslator(installedTranslator);
        delete installedTranslator;
    }
    auto* translator = new QTranslator(app);
    // "qt_<lang>.qm" is a catalogue that pulls in qtbase, qtmultimedia and the other modules' files.
    if (!translator->load(QLocale(langCode(lang)), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installedTranslator = translator;
    return true;
}

}  // namespace vantrel
