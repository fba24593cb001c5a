// The till at the screen sizes cashiers have, in Arabic and French: the cart's lines stay in view
// (the calculator pad folds to its header rather than squeezing them), long names end in an
// ellipsis at their own end, the product grid fills its width, and the narrow layout's cart button
// is laid out the same way in both directions. With VANTREL_SCREENSHOT_DIR set, each layout is
// also saved as a picture to look at.
#include <QToolButton>

#include <QPainter>
#include <QStackedWidget>

#include "app/widgets/elided_text.h"
#include "modules/pos/calculator/calculator_pad.h"
#include "modules/pos/till/icon_text_button.h"
#include "modules/pos/till/product_area.h"
#include "modules/pos/till/till_fixture.h"
#include "support/painted_text.h"

namespace vantrel::test {
namespace {

const QChar kEllipsis(0x2026);

class TillLayoutTest : public TillTest {
protected:
    // Five products with long names in both scripts, in the cart.
    void fillCart() {
        const QString names[] = {
            QStringLiteral("Lait demi-écrémé UHT Candia bouteille 1 L"),
            QStringLiteral("حليب نصف دسم معقم قارورة لتر واحد من كانديا"),
            QStringLiteral("Huile de tournesol Elio 5 L (bidon familial)"),
            QStringLiteral("سكر أبيض مكرر كيس خمسة كيلوغرامات"),
            QStringLiteral("Cola"),
        };
        for (int i = 0; i < 5; ++i) {
            const db::Product p = product(names[i], 15000 + 1000 * i);
            PosCart::of(scope.get()).cartNotifier().add(p, 1000 * (i + 1));
        }
        for (int i = 0; i < 9; ++i) product(QStringLiteral("Article %1").arg(i), 1000);  // a second row of tiles
    }

    // Tiles on the product grid's first row.
    int firstRowTiles() const {
        ProductArea* area = till->productArea();
        const int top = area->visualRect(area->model()->index(0, 0)).top();
        int n = 0;
        for (int i = 0; i < area->model()->rowCount(); ++i) n += area->visualRect(area->model()->index(i, 0)).top() == top;
        return n;
    }

    // Rows of the cart whose whole height shows in the line list's viewport.
    int rowsInView() const {
        const QWidget* viewport = till->cartPanel()->rows().value(0)->parentWidget()->parentWidget();
        int n = 0;
        for (CartLineRow* row : till->cartPanel()->rows()) {
            const QRect r(row->mapTo(viewport, QPoint(0, 0)), row->size());
            n += viewport->rect().contains(r);
        }
        return n;
    }

    void screenshot(const QString& name) {
        if (const QByteArray dir = qgetenv("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QTest::qWait(100);
            till->grab().save(QString::fromUtf8(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
    }
};

TEST_F(TillLayoutTest, FiveLinesShowWholeAtEachScreenSizeWithNamesCutAtTheirEnd) {
    fillCart();
    // 1180 wide: a 1280 screen less the side rail of the program's frame.
    const QSize sizes[] = {{1280, 720}, {1180, 720}, {1366, 768}, {1920, 1080}};
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        for (const QSize size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3").arg(langCode(lang)).arg(size.width()).arg(size.height()).toStdString());
            openTill(size.width(), size.height());
            QApplication::processEvents();
            CartPanel* panel = till->cartPanel();
            ASSERT_EQ(panel->rows().size(), 5);
            EXPECT_EQ(rowsInView(), 5);
            ASSERT_NE(panel->calculator(), nullptr);
            // The big screen has room for the pad beside the lines.
            if (size.height() >= 1080) { EXPECT_FALSE(panel->calculator()->isFolded()); }
            if (panel->calculator()->isFolded()) {
                EXPECT_FALSE(panel->calculator()->key("7")->isVisible());
                EXPECT_TRUE(panel->calculator()->openButton()->isVisible());
            }
            for (int i = 0; i < 4; ++i) {
                ElidedLabel* name = panel->rows()[i]->nameLabel();
                const QString full = name->text();
                EXPECT_TRUE(name->isElided()) << full.toStdString();
                const QString shown = name->shownText();
                EXPECT_TRUE(shown.endsWith(kEllipsis)) << shown.toStdString();
                // The kept start, without the ellipsis and the joiner Qt puts before it in Arabic.
                const QString kept = QString(shown).remove(kEllipsis).remove(QChar(0x200D)).trimmed();
                EXPECT_TRUE(full.startsWith(kept)) << shown.toStdString();
                EXPECT_GE(shown.size(), 8);
            }
            EXPECT_FALSE(panel->rows()[4]->nameLabel()->isElided());  // "Cola"
            // The grid's rows hold every column counted for the width, leaving no more than a tile
            // gap and the scroll bar's room unused.
            ProductArea* area = till->productArea();
            EXPECT_EQ(firstRowTiles(), area->columns());
            EXPECT_GE(area->columns(), 4);
            EXPECT_LT(area->viewport()->width() - area->columns() * area->gridSize().width(), area->gridSize().width() / 4);
            screenshot(QStringLiteral("till_5lines_%1_%2x%3").arg(langCode(lang)).arg(size.width()).arg(size.height()));
            till.reset();
        }
    }
    useLook(Lang::En);
}

// A variant's line too long for the cart keeps its variant whole ("… — 42"): the cashier sees
// which size is in the cart; its name is what is cut.
TEST_F(TillLayoutTest, AVariantsCartLineKeepsItsVariantAndCutsItsName) {
    const QString full = QStringLiteral("Chaussures de securite montantes cuir S3 \u2014 42");
    PosCart::of(scope.get()).cartNotifier().add(product(full, 450000), 1000);
    for (Lang lang : {Lang::Fr, Lang::Ar}) {
        SCOPED_TRACE(langCode(lang).toStdString());
        useLook(lang);
        openTill(1180, 720);
        QApplication::processEvents();
        ASSERT_EQ(till->cartPanel()->rows().size(), 1);
        ElidedLabel* name = till->cartPanel()->rows()[0]->nameLabel();
        ASSERT_TRUE(name->isElided());
        const QString shown = name->shownText();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("\u2026 \u2014 42"))) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Chaussures"))) << shown.toStdString();
        till.reset();
    }
    useLook(Lang::En);
}

// However long the cart, at least four lines stay in view; the pad folds first, and the cashier
// still reaches the calculator from its header.
TEST_F(TillLayoutTest, ALongCartKeepsFourLinesInViewAndThePadFolds) {
    for (int i = 0; i < 12; ++i) PosCart::of(scope.get()).cartNotifier().add(product(QStringLiteral("Article %1").arg(i), 1000));
    openTill(1280, 720);
    QApplication::processEvents();
    CartPanel* panel = till->cartPanel();
    ASSERT_NE(panel->calculator(), nullptr);
    EXPECT_TRUE(panel->calculator()->isFolded());
    EXPECT_GE(rowsInView(), CartPanel::kMinLines);
    panel->calculator()->openButton()->click();
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    EXPECT_EQ(QApplication::activeModalWidget()->objectName(), "calculatorDialog");
    QApplication::activeModalWidget()->close();

    // An empty cart on a tall screen: the pad opens, the lines keep their four rows of room.
    PosCart::of(scope.get()).cartNotifier().clear();
    till->resize(1920, 1080);
    QApplication::processEvents();
    EXPECT_FALSE(panel->calculator()->isFolded());
    EXPECT_GE(panel->linesView()->height(), CartPanel::kMinLines * 40);
}

TEST_F(TillLayoutTest, TheNarrowCartButtonIsMirroredBetweenArabicAndFrench) {
    const db::Product cola = product("Cola", 15000);
    for (Lang lang : {Lang::Fr, Lang::Ar}) {
        useLook(lang);
        openTill(800, 720);
        PosCart::of(scope.get()).cartNotifier().add(cola);
        QApplication::processEvents();
        auto* button = qobject_cast<IconTextButton*>(till->cartButton());
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        button->repaint();
        const QRect icon = button->iconRect(), text = button->textRect();
        // The icon on the start side of the text, the pair in the middle of the button.
        if (lang == Lang::Ar) EXPECT_GT(icon.left(), text.right());
        else EXPECT_LT(icon.right(), text.left());
        const int groupCentre = (std::min(icon.left(), text.left()) + std::max(icon.right(), text.right())) / 2;
        EXPECT_NEAR(groupCentre, button->width() / 2, 2);
        screenshot(QStringLiteral("till_narrow_%1").arg(langCode(lang)));
        till.reset();
        PosCart::of(scope.get()).cartNotifier().clear();
    }
    useLook(Lang::En);
}

// Fault: in Arabic a tile showed a stock below 0 as "3- قطعة", the minus on the wrong side of its
// digits, where the price beside it keeps money's sign right. Every tile style that shows the stock
// now reads "-3", as it is painted.
TEST_F(TillLayoutTest, ATileShowsACountBelowZeroWithItsSignBeforeItsDigitsInArabic) {
    addProduct(QStringLiteral("Cola"), 15000, -3000);
    ++expectedProducts;
    useLook(Lang::Ar);
    openTill();
    ProductArea* area = till->productArea();
    ASSERT_EQ(area->model()->rowCount(), 1);
    const QModelIndex index = area->model()->index(0, 0);
    const ListedProduct& cola = till->productModel()->productAt(0);
    ASSERT_TRUE(waitUntil([&] { return area->tileDelegate()->stockLine(cola, nullptr).contains(u'3'); }));
    for (const TileStyle style : {TileStyle::Cards, TileStyle::List, TileStyle::Photos}) {
        SCOPED_TRACE(static_cast<int>(style));
        area->setTileStyle(style, false);
        QStyleOptionViewItem option;
        option.initFrom(area);
        option.direction = Qt::RightToLeft;
        option.font = area->font();
        option.rect = QRect(QPoint(0, 0), area->tileDelegate()->sizeHint(option, index));
        PaintedTextDevice device(option.rect.size());
        QPainter p(&device);
        area->tileDelegate()->paint(&p, option, index);
        p.end();
        EXPECT_TRUE(device.readsLeftToRight(QStringLiteral("-"), QStringLiteral("3")));
        EXPECT_GE(device.leftOf(QString::fromUtf8("قطعة")), 0);
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
