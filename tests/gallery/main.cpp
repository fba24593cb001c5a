// vantrel_gallery [--lang ar|en|fr] [--theme light|dark] [--out FILE.png] [--all DIR] [--size WxH]
// Without --out or --all it opens the gallery window; --all saves the six language and theme pairs.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QWidget>

#include <cstdio>

#include "gallery_page.h"
#include "core/services/shop_steps.h"
#include "runner/start_up.h"

// Parses the options, then takes one of three ways: save the whole set of screenshots, save one,
// or open a window and run the event loop until it closes. The modules and shop steps are
// registered before any page is built. The exit code is 0 on success and 1 when a picture cannot
// be written; in the window case it is the event loop's own.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vantrel::installModules();  // the module rail names the program's modules
    vantrel::registerShopSteps();
    QCommandLineParser args;
    args.addOptions({{"lang", "ar, en or fr", "code", "ar"},
                     {"theme", "light or dark", "mode", "light"},
                     {"out", "save a screenshot", "file"},
                     {"all", "save every language and theme into a folder", "dir"},
                     {"size", "window size", "WxH", "1280x960"}});
    args.addHelpOption();
    args.process(app);
    const QStringList wh = args.value("size").split('x');
    // "1280x960" gives 1280 by 960. value() yields an empty string for a missing part and toInt()
    // yields 0 for text that is no number, so "800" gives 800 by 0.
    const QSize size(wh.value(0).toInt(), wh.value(1).toInt());
    using vantrel::Brightness;
    // Only the exact word "dark" selects the dark theme; other values mean light.
    const Brightness brightness = args.value("theme") == "dark" ? Brightness::Dark : Brightness::Light;
    const vantrel::Lang lang = vantrel::langFromCode(args.value("lang"));
    // Takes precedence over --out and ignores --lang and --theme, while --size still applies.
    if (args.isSet("all")) {
        QDir().mkpath(args.value("all"));
        for (vantrel::Lang l : {vantrel::Lang::Ar, vantrel::Lang::En, vantrel::Lang::Fr}) {
            for (Brightness b : {Brightness::Light, Brightness::Dark}) {
                const QString file = QDir(args.value("all")).filePath(
                    QStringLiteral("gallery-%1-%2.png").arg(vantrel::langCode(l), b == Brightness::Dark ? "dark" : "light"));
                // The first failure ends the run; pictures saved before it stay in the folder.
                if (!vantrel::gallery::saveScreenshot(l, b, file, size)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return 1;
                }
            }
        }
        return 0;
    }
    if (args.isSet("out")) return vantrel::gallery::saveScreenshot(lang, brightness, args.value("out"), size) ? 0 : 1;
    vantrel::gallery::applyLook(lang, brightness);
    QWidget* window = vantrel::gallery::buildGalleryWindow();
    window->resize(size);
    window->show();
    const int rc = app.exec();
    // Deleted while app still exists, since widgets must not outlive the QApplication.
    delete window;
    return rc;
}
