// Names cut at their own end, with an ellipsis, in either layout; and type scaled in the unit the
// font carries. Painted results are compared with a reference drawn in the name's own direction.
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "app/widgets/elided_text.h"
#include "app/widgets/scaled_font.h"
#include "support/ui_setup.h"

using namespace vantrel;

namespace {

const QChar kEllipsis(0x2026);
const QString kFrench = QStringLiteral("Lait demi-écrémé UHT Candia bouteille 1 L");
const QString kArabic = QStringLiteral("حليب نصف دسم معقم قارورة لتر واحد");

QFont bodyFont() {
    QFont f = QApplication::font();
    f.setPixelSize(14);
    return f;
}

// The painted columns' span (first and last column holding ink), or {-1, -1}.
std::pair<int, int> inkColumns(const QImage& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 0) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

QImage canvas(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Metrics of the program's own fonts, in one look for every case; the next tests get English back.
class ElidedText : public ::testing::Test {
protected:
    void SetUp() override { test::useLook(Lang::Fr); }
    void TearDown() override { test::useLook(Lang::En); }
};

TEST_F(ElidedText, ANameIsCutAtItsOwnEndWithAnEllipsis) {
    const QFontMetrics fm(bodyFont());
    struct Case {
        QString name;
        QString keeps;  // the start the cut form keeps
    } cases[] = {{kFrench, QStringLiteral("Lait demi")}, {kArabic, QStringLiteral("حليب نصف")}};
    for (const Case& c : cases) {
        const QString cut = elideName(c.name, fm, 140);
        EXPECT_TRUE(cut.startsWith(c.keeps)) << cut.toStdString();
        EXPECT_TRUE(cut.endsWith(kEllipsis)) << cut.toStdString();
        EXPECT_LE(fm.horizontalAdvance(cut), 140);
        EXPECT_EQ(elideName(c.name, fm, fm.horizontalAdvance(c.name)), c.name);  // fits: untouched
    }
    EXPECT_EQ(textDirectionOf(kArabic), Qt::RightToLeft);
    EXPECT_EQ(textDirectionOf(QStringLiteral("123 ") + kArabic), Qt::RightToLeft);  // first strong letter
    EXPECT_EQ(textDirectionOf(QStringLiteral("1 L")), Qt::LeftToRight);
}

// A variant's line keeps its variant whole and cuts the name before it; in a room too narrow for
// a few letters of the name beside the variant, the whole text is cut as any name.
TEST_F(ElidedText, AVariantsNameIsCutBeforeItsVariant) {
    const QFontMetrics fm(bodyFont());
    struct Case {
        QString name;
        QString variant;
    } cases[] = {{QStringLiteral("Chaussures de securite"), QStringLiteral("42")},
                 {QStringLiteral("حذاء أمان جلدي مقاوم للماء"), QStringLiteral("42")},
                 {QStringLiteral("Tee-shirt coton bio manches longues"), QStringLiteral("Rouge \u2014 XL")}};
    for (const Case& c : cases) {
        const QString full = c.name + QStringLiteral(" \u2014 ") + c.variant;
        const int width = fm.horizontalAdvance(full) * 2 / 3;
        const QString cut = elideName(full, fm, width);
        EXPECT_TRUE(cut.endsWith(QStringLiteral("\u2026 \u2014 ") + c.variant)) << cut.toStdString();
        EXPECT_TRUE(cut.startsWith(c.name.left(3))) << cut.toStdString();
        EXPECT_LE(fm.horizontalAdvance(cut), width);
        const QString narrow = elideName(full, fm, fm.horizontalAdvance(QStringLiteral("Chau\u2026")));
        EXPECT_TRUE(narrow.endsWith(kEllipsis)) << narrow.toStdString();
    }
}

TEST_F(ElidedText, AWidgetTextIsIsolatedWhenCutOrAgainstItsLayout) {
    const QFontMetrics fm(bodyFont());
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
    EXPECT_EQ(fitName(QStringLiteral("Cola"), fm, 200, Qt::LeftToRight), "Cola");
    EXPECT_EQ(fitName(QStringLiteral("Cola (1 L)"), fm, 200, Qt::RightToLeft), fsi + "Cola (1 L)" + pdi);
    EXPECT_EQ(fitName(kArabic, fm, 1000, Qt::RightToLeft), kArabic);
    const QString cut = fitName(kFrench, fm, 120, Qt::LeftToRight);
    EXPECT_TRUE(cut.startsWith(fsi + "Lait")) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith(QString(kEllipsis) + pdi)) << cut.toStdString();
}

TEST_F(ElidedText, TwoLinesBreakAtWordsAndTheLastIsCut) {
    const QFont font = bodyFont();
    const QFontMetrics fm(font);
    const QStringList lines = nameLines(kFrench, font, 120, 2);
    ASSERT_EQ(lines.size(), 2);
    // The first line ends where a word (or a hyphenated part) does.
    ASSERT_TRUE(kFrench.startsWith(lines[0])) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QLatin1Char('-')) || kFrench.at(lines[0].size()) == QLatin1Char(' '))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(kEllipsis)) << lines[1].toStdString();
    for (const QString& l : lines) EXPECT_LE(fm.horizontalAdvance(l), 120);
    EXPECT_EQ(nameLines(QStringLiteral("Cola"), font, 120, 2), QStringList{"Cola"});
    // A name on one word longer than the box breaks inside the word rather than overflowing.
    const QStringList word = nameLines(QString(40, QLatin1Char('W')), font, 120, 2);
    ASSERT_EQ(word.size(), 2);
    EXPECT_TRUE(word[1].endsWith(kEllipsis));
}

// The box's side comes from the layout around the name, the order of its letters from the name:
// a French name in the Arabic layout sits at the right and reads left to right, its ellipsis
// after its last kept letter; an Arabic name in the French layout the other way round.
TEST_F(ElidedText, EachNameIsPaintedInItsOwnDirectionAtTheLayoutsStartSide) {
    const QFont font = bodyFont();
    const QSize size(160, 24);
    struct Case {
        QString name;
        Qt::LayoutDirection around;
        Qt::AlignmentFlag startSide;  // where the ink must touch
    } cases[] = {{kFrench, Qt::RightToLeft, Qt::AlignRight}, {kArabic, Qt::LeftToRight, Qt::AlignLeft}};
    for (const Case& c : cases) {
        QImage drawn = canvas(size);
        {
            QPainter p(&drawn);
            p.setFont(font);
            p.setLayoutDirection(c.around);
            drawName(&p, QRect(QPoint(), size), Qt::AlignLeading | Qt::AlignVCenter, c.name);
        }
        // The reference: the cut name laid out in its own direction, pushed to the start side.
        QImage expected = canvas(size);
        {
            QPainter p(&expected);
            p.setFont(font);
            p.setLayoutDirection(textDirectionOf(c.name));
            const QFontMetrics fm(font);
            p.drawText(QRect(0, (size.height() - fm.height()) / 2, size.width(), fm.height()),
                       Qt::AlignAbsolute | c.startSide | Qt::AlignVCenter, elideName(c.name, fm, size.width()));
        }
        EXPECT_EQ(drawn, expected) << c.name.toStdString();
        const auto [first, last] = inkColumns(drawn);
        if (c.startSide == Qt::AlignRight) EXPECT_GE(last, size.width() - 3);
        else EXPECT_LE(first, 2);
    }
}

TEST_F(ElidedText, ALabelShrinksWithItsLayoutAndKeepsTheWholeName) {
    test::useLook(Lang::Ar);
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* label = new ElidedLabel(kFrench);
    row->addWidget(label);
    window.resize(140, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_LT(label->minimumSizeHint().width(), 60);
    EXPECT_LE(label->width(), 140);
    EXPECT_TRUE(label->isElided());
    EXPECT_EQ(label->text(), kFrench);
    EXPECT_TRUE(label->shownText().startsWith(QStringLiteral("Lait"))) << label->shownText().toStdString();
    window.resize(800, 40);
    QApplication::processEvents();
    EXPECT_FALSE(label->isElided());
    test::useLook(Lang::En);
}

// The theme sizes fonts in pixels, whose point size reads −1: scaling keeps to the unit.
TEST(ScaledFont, ScalesPixelsAsPixelsAndPointsAsPoints) {
    QFont px;
    px.setPixelSize(14);
    EXPECT_EQ(scaledFont(px, 1.5).pixelSize(), 21);
    EXPECT_EQ(scaledFont(px, 0.85).pixelSize(), 12);
    QFont pt;
    pt.setPointSizeF(10);
    EXPECT_DOUBLE_EQ(scaledFont(pt, 1.5).pointSizeF(), 15);
    EXPECT_EQ(scaledFont(pt, 1.5).pixelSize(), -1);
}

}  // namespace
