// The marks the look takes from pictures (the tick of a check box, the radio dot, the chevrons of
// lists and number fields) while the temporary folder is full, on a real small file system: no
// empty file stands in for one, and a checked box still shows its tick.
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include "app/theme/theme.h"
#include "support/small_file_system.h"

namespace vantrel {
namespace {

// The pixels of `image` inside `area` within a small distance of `colour`.
int pixelsNear(const QImage& image, const QRect& area, const QColor& colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) < 60)
                ++n;
        }
    return n;
}

// Fault: with the temporary folder full the marks were written there as empty files, and every
// check box lost its tick (and lists their chevrons) for as long as the program ran.
TEST(LookMarksOnAFullTemporaryFolder, EveryMarkIsWholeAndACheckedBoxShowsItsTick) {
    // Nothing of the look is drawn before the temporary folder is full: a program meets it full.
    test::SmallFileSystem tmp(256);
    if (!tmp.mounted()) GTEST_SKIP() << tmp.why().toStdString();
    tmp.fill();
    const QByteArray was = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFileInfo(tmp.filePath(QStringLiteral("x"))).absolutePath().toUtf8());
    // An accent of its own, so that its marks are drawn now, whatever was drawn before.
    const Theme theme = buildTheme(Brightness::Light, QStringLiteral("en"), 0xFF8E24AAu, QStringLiteral("default"),
                                   std::nullopt, kDefaultRadius);
    const QString sheet = theme.styleSheet(1.0);
    if (was.isEmpty()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", was);

    static const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    int named = 0;
    for (const QRegularExpressionMatch& m : url.globalMatch(sheet)) {
        ++named;
        const QString path = m.captured(1);
        ASSERT_FALSE(path.isEmpty());
        const QImage once(path);
        EXPECT_EQ(once.size(), QSize(12, 12)) << path.toStdString();
        QString twice = path;
        twice.replace(QRegularExpression(QStringLiteral("\\.png$")), QStringLiteral("@2x.png"));
        EXPECT_EQ(QImage(twice).size(), QSize(24, 24)) << twice.toStdString();
    }
    EXPECT_EQ(named, 4);  // the chevron down and up, the tick, the dot
    EXPECT_EQ(tmp.files(), QStringList{QStringLiteral("filler")});

    QWidget host;
    host.setStyleSheet(sheet);
    auto* box = new QCheckBox(QStringLiteral("Print the receipt"), &host);
    box->setChecked(true);
    host.resize(240, 60);
    box->resize(240, 60);
    host.show();
    const QImage drawn = host.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    ASSERT_FALSE(indicator.isEmpty());
    // The box is filled with the accent; the tick is drawn on it in the colour set against it.
    const QRect inside = indicator.adjusted(3, 3, -3, -3).translated(box->pos() * drawn.devicePixelRatio());
    EXPECT_GT(pixelsNear(drawn, inside, theme.scheme.primary), 0);
    EXPECT_GE(pixelsNear(drawn, inside, theme.scheme.onPrimary), 6) << "no tick in the checked box";
}

}  // namespace
}  // namespace vantrel
