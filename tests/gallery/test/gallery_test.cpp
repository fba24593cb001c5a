/*
 * Checks the gallery page from the outside: the first test builds the real window in a
 * right-to-left and a left-to-right language and measures on which side the section titles fall,
 * the second saves a screenshot per theme and reads it back from disk. Both go through the same
 * gallery functions as the program, so the look is applied before the page is built.
 */
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/widgets/section.h"
#include "gallery_page.h"

namespace vantrel {
namespace {

// Where a section's title text begins, relative to the section's middle (negative: left half).
int titleOffset(const Section* s) {
    const QLabel* t = s->titleLabel();
    // The label can be wider than its text, so its own rectangle would not tell the side.
    // alignedRect places a box of the text's width inside it, swapping left and right for a
    // right-to-left label.
    const QRect text = QStyle::alignedRect(t->layoutDirection(), t->alignment(),
                                           QSize(t->fontMetrics().horizontalAdvance(t->text()), t->height()),
                                           t->contentsRect());
    // In a section 400 wide, a text centred at x = 60 gives 60 - 200 = -140, the left half.
    return t->mapTo(s, text.center()).x() - s->width() / 2;
}

TEST(Gallery, ArabicIsMirroredAndFrenchIsNot) {
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        gallery::applyLook(lang, Brightness::Light);
        std::unique_ptr<QWidget> w(gallery::buildGalleryWindow());
        w->resize(1280, 900);
        w->show();
        // Positions are read only after the window is exposed, when the layout has been applied.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        const QList<Section*> sections = w->findChildren<Section*>();
        // Without this, a page with no sections would pass the loop below unchecked.
        ASSERT_GE(sections.size(), 6);
        for (const Section* s : sections) {
            if (lang == Lang::Ar) {
                EXPECT_GT(titleOffset(s), 0) << s->title().toStdString();
            } else {
                EXPECT_LT(titleOffset(s), 0) << s->title().toStdString();
            }
        }
        // The brand mark leads the header: at the right in Arabic.
        const QLabel* title = w->findChild<QLabel*>("pageTitle");
        EXPECT_EQ(title->layoutDirection(), lang == Lang::Ar ? Qt::RightToLeft : Qt::LeftToRight);
    }
}

TEST(Gallery, SavesAScreenshotOfEachLook) {
    QTemporaryDir dir;
    for (Brightness b : {Brightness::Light, Brightness::Dark}) {
        const QString file = dir.filePath(b == Brightness::Dark ? "dark.png" : "light.png");
        ASSERT_TRUE(gallery::saveScreenshot(Lang::Fr, b, file, QSize(1280, 960)));
        const QImage img(file);
        EXPECT_EQ(img.size(), QSize(1280, 960));
        // The page background of the theme fills the corner.
        EXPECT_EQ(img.pixel(2, img.height() - 2), b == Brightness::Dark ? 0xFF070B14u : 0xFFF7F9FDu);
    }
}

}  // namespace
}  // namespace vantrel
