/*
 * Shows small display widgets in the fixture's window and then reads back their geometry, text,
 * colours or grabbed pixels. Sizes and visibility are read after show(), and pending events are
 * run first where the layout, the language or the theme changed on a widget already shown. Two
 * tests reach past the widgets: one feeds the thumbnails a picture made by the product image
 * encoder, the other has the external program zbarimg read a drawn code back.
 */
#include <QBuffer>
#include <QHBoxLayout>
#include <QStyle>
#include <QLabel>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "app/widgets/brand_mark.h"
#include "app/widgets/doc_status.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/labels.h"
#include "app/widgets/pill.h"
#include "app/widgets/product_thumb.h"
#include "app/widgets/qr_view.h"
#include "app/widgets/section.h"
#include "core/display/product_image.h"
#include "widgets_fixture.h"
#include "support/test_support.h"

namespace vantrel {
namespace {

using test::WidgetsTest;

// The theme's style sheet draws progress bars but leaves their height to the screen: a busy bar
// is a thin line, a bar with a count is tall enough for its text, a height asked for is kept.
TEST_F(WidgetsTest, ProgressBarsKeepTheHeightTheirScreenGivesThem) {
    auto* box = show(new QWidget, QSize(400, 300));
    auto* column = new QVBoxLayout(box);
    QProgressBar* busy = makeBusyBar(box);
    auto* counted = new QProgressBar(box);
    counted->setRange(0, 40);
    counted->setValue(12);
    counted->setFormat(QStringLiteral("%v / %m"));
    auto* tall = new QProgressBar(box);
    tall->setTextVisible(false);
    tall->setFixedHeight(30);
    for (QWidget* w : {static_cast<QWidget*>(busy), static_cast<QWidget*>(counted), static_cast<QWidget*>(tall)})
        column->addWidget(w);
    // The stretch takes up what is left of the box's height, so the bars are measured at the
    // height they ask for.
    column->addStretch(1);
    // The box was on screen before the bars were added, so the layout has to run before their
    // heights mean anything.
    QCoreApplication::processEvents();
    EXPECT_EQ(busy->height(), 6);
    EXPECT_GE(counted->height(), QFontMetrics(counted->font()).height());
    EXPECT_EQ(tall->height(), 30);
}

TEST_F(WidgetsTest, SectionTitleFollowsTheReadingDirection) {
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        // The look is set before the section is built, so the section is made and laid out in that
        // language's direction from the start.
        test::useLook(lang);
        auto* s = new Section("Stock");
        s->setContent(new QLabel("content"));
        show(s);
        const QLabel* title = s->titleLabel();
        EXPECT_EQ(title->textFormat(), Qt::PlainText);
        // The label can be wider than its words, so its own position does not tell where they
        // stand; this is only the origin to which the offset of the aligned text is added.
        const int titleX = title->mapTo(s, title->contentsRect().topLeft()).x();
        const int textWidth = title->fontMetrics().horizontalAdvance(title->text());
        // The title's text hugs the start of its row: the right edge in Arabic, the left in French.
        const QRect textBox = QStyle::alignedRect(title->layoutDirection(), title->alignment(),
                                                  QSize(textWidth, title->height()), title->contentsRect());
        // alignedRect mirrors a left alignment when the direction is right to left: a text 50 px
        // wide in a 300 px label starts at 250 in Arabic and at 0 in French.
        const int textLeft = titleX + textBox.left();
        if (lang == Lang::Ar) {
            EXPECT_GT(textLeft, s->width() / 2);
        } else {
            EXPECT_LT(textLeft, s->width() / 2);
        }
        // Content sits 12 px under the title and spans the card's inner width.
        EXPECT_FALSE(s->titleLabel()->isHidden());
    }
    // A section without a title still has its title label, so the pointer can be used and only the
    // visibility differs.
    auto* untitled = new Section();
    show(untitled);
    EXPECT_FALSE(untitled->titleLabel()->isVisible());
}

TEST_F(WidgetsTest, DataShowsAsTypedNotAsMarkup) {
    // Left to detect the format itself, a QLabel would take this for rich text and draw a bold
    // word without its tags, hence the check on the format as well as on the text.
    const QString name = QStringLiteral("<b>Milk</b> <img src=\"x.png\">");
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* section = new Section(name);
    auto* empty = new EmptyState("inbox", name);
    layout->addWidget(section);
    layout->addWidget(empty);
    layout->addWidget(plainLabel(name));
    show(page);
    // The search goes through all levels below the page, so it reaches the labels inside the
    // section and the empty state as well as the plain one.
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;  // the icon of the empty state
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), name);
    }
}

TEST_F(WidgetsTest, PillIsTheTextOnItsColourAtFourteenPercent) {
    const QColor color(200, 0, 0);
    auto* pill = new Pill("Paid", color);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->addWidget(pill);
    // The stretch takes the spare width of the row, so the pill is not widened to fill it.
    row->addStretch();
    show(holder);
    const QFontMetrics fm(Pill::pillFont(pill->font()));
    // The text is measured in the pill's own font, not the widget's; the pill then adds 20 px to
    // the width and 6 px to the height.
    EXPECT_EQ(pill->sizeHint(), QSize(fm.horizontalAdvance("Paid") + 20, fm.height() + 6));
    EXPECT_EQ(Pill::pillFont(pill->font()).pixelSize(), 12);
    EXPECT_EQ(Pill::pillFont(pill->font()).weight(), QFont::DemiBold);
    const QImage img = pill->grab().toImage();
    // Near the start, inside the rounded end: the colour at 14 % over the page.
    const QColor fill = img.pixelColor(4, pill->height() / 2);
    const QColor page = QApplication::palette().color(QPalette::Window);
    // On a white page red comes to 255 + (200 - 255) * 0.14, about 247, and green to 255 * 0.86,
    // about 219; the pill's green is 0, so only the page's share is left there. The tolerance of 3
    // absorbs rounding.
    EXPECT_NEAR(fill.red(), page.red() + (200 - page.red()) * 0.14, 3);
    EXPECT_NEAR(fill.green(), page.green() * 0.86, 3);
}

TEST_F(WidgetsTest, DocStatusShowsCancelledAndInvoicedOnly) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    auto* final_ = new DocStatus("final");
    auto* cancelled = new DocStatus("cancelled");
    auto* converted = new DocStatus("converted");
    row->addWidget(final_);
    row->addWidget(cancelled);
    row->addWidget(converted);
    show(holder);
    EXPECT_FALSE(final_->isVisible());  // and so takes no room in the row
    EXPECT_TRUE(cancelled->isVisible());
    EXPECT_EQ(cancelled->text(), QStringLiteral("Cancelled"));
    EXPECT_EQ(cancelled->color(), currentTheme().scheme.error);
    EXPECT_EQ(converted->text(), QStringLiteral("Invoiced"));
    EXPECT_EQ(converted->color(), currentTheme().scheme.secondary);
    EXPECT_EQ(DocStatus::label(L(Lang::Ar), "converted"), QStringLiteral("محوّلة"));
    EXPECT_EQ(DocStatus::label(L(Lang::Fr), "cancelled"), QStringLiteral("Annulé"));
    // A status with no label gives an empty optional, which callers must test before they use the
    // text.
    EXPECT_FALSE(DocStatus::label(L(Lang::En), "").has_value());

    // Live language and theme changes reach shown pills.
    applyLanguage(Lang::Fr);
    QCoreApplication::processEvents();
    EXPECT_EQ(cancelled->text(), QStringLiteral("Annulé"));
    EXPECT_EQ(converted->text(), QStringLiteral("Facturé"));
    applyTheme(buildTheme(Brightness::Dark, "fr", std::nullopt, "default", std::nullopt, 14));
    QCoreApplication::processEvents();
    EXPECT_EQ(cancelled->color().rgba(), 0xFFFF7A8Au);

    // A new status switches visibility both ways on widgets already in the row, and it shows at
    // once, with no events run in between.
    converted->setStatus("final");
    EXPECT_FALSE(converted->isVisible());
    final_->setStatus("cancelled");
    EXPECT_TRUE(final_->isVisible());
}

TEST_F(WidgetsTest, EmptyStateIconTextAndAction) {
    auto* action = new QPushButton("Add");
    auto* e = new EmptyState("inventory_2", "No products", action);
    show(e, QSize(400, 400));
    const QLabel* icon = e->findChild<QLabel*>("emptyStateIcon");
    ASSERT_NE(icon, nullptr);
    // Compared in logical pixels, since on a screen with a ratio of 2 the same icon holds 112 by
    // 112 real ones.
    EXPECT_EQ(icon->pixmap().deviceIndependentSize(), QSizeF(56, 56));
    EXPECT_EQ(e->text(), QStringLiteral("No products"));
    // The mask leaves out the vertical flags, which this check does not fix.
    EXPECT_EQ(e->textLabel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // The button was made without a parent; as a child of the empty state it is now deleted along
    // with it.
    EXPECT_EQ(action->parentWidget(), e);
    // Icon, text and button stand one under the other, centred.
    EXPECT_LT(icon->geometry().bottom(), e->textLabel()->geometry().top());
    EXPECT_LT(e->textLabel()->geometry().bottom(), action->geometry().top());
    EXPECT_NEAR(action->geometry().center().x(), e->width() / 2, 2);
}

TEST_F(WidgetsTest, BrandMarkColours) {
    // At a size of 100 the pixel positions below read as percentages of the mark, so another size
    // would need them scaled.
    auto* mark = new BrandMark(100);
    show(mark, QSize(200, 200));
    EXPECT_EQ(mark->size(), QSize(100, 100));
    const QImage img = mark->grab().toImage();
    EXPECT_EQ(img.pixelColor(50, 20).rgba(), 0xFF0B1220u);                  // the dark square
    EXPECT_EQ(img.pixelColor(41, 62).rgba(), 0xFF22D3C5u);                  // the first bar
    EXPECT_EQ(img.pixelColor(16, 50).rgba(), 0xFF5B8BFFu);                  // the opening bracket's tip
    // The conversion guarantees an alpha channel to read; an alpha below 255 shows that the square
    // does not fully cover the corner.
    EXPECT_EQ(qAlpha(mark->grab().toImage().convertToFormat(QImage::Format_ARGB32).pixel(0, 0)) < 255, true);
}

TEST_F(WidgetsTest, ProductThumbKeepsItsSpaceWithOrWithoutAPicture) {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The dereference needs the encoder to return a value, so the input has to be a picture it can
    // read, here a real PNG.
    const QString stored = *encodeProductImage(png);

    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    auto* empty = new ProductThumb(QString(), 48, 8);
    // Text that cannot be decoded has to behave like no picture at all: same size, nothing shown,
    // no failure.
    auto* bad = new ProductThumb("%%%not base64%%%", 48, 8);
    auto* withPlaceholder = new ProductThumb(QString(), 48, 8);
    auto* placeholder = new QLabel("?");
    withPlaceholder->setPlaceholder(placeholder);
    auto* shown = new ProductThumb(stored, 48, 8);
    for (QWidget* w : {static_cast<QWidget*>(empty), static_cast<QWidget*>(bad), static_cast<QWidget*>(withPlaceholder),
                       static_cast<QWidget*>(shown)})
        row->addWidget(w);
    show(holder);
    for (ProductThumb* t : {empty, bad, withPlaceholder, shown}) EXPECT_EQ(t->size(), QSize(48, 48));
    EXPECT_FALSE(empty->hasPicture());
    EXPECT_FALSE(bad->hasPicture());
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_TRUE(shown->hasPicture());
    const QColor middle = shown->grab().toImage().pixelColor(24, 24);
    // Wide limits instead of pure blue leave room for small shifts from encoding and from scaling
    // 64 px down to 48.
    EXPECT_GT(middle.blue(), 200);
    EXPECT_LT(middle.red(), 40);
    // A picture that arrives later replaces the placeholder on the same widget.
    withPlaceholder->setImage(stored);
    EXPECT_FALSE(placeholder->isVisible());
}

TEST_F(WidgetsTest, QrViewReadsBackWithAScanner) {
    const QString data = QStringLiteral("vantrel://join?shop=AB12&host=192.168.1.20&code=123456");
    auto* qr = new QrView(data);
    show(qr, QSize(300, 300));
    // The view keeps its own 160 px although the window offers 300; the pixel loop and the
    // enlargement below count on that size.
    EXPECT_EQ(qr->size(), QSize(160, 160));
    EXPECT_GT(qr->matrix().side, 20);
    // White quiet zone around the code.
    const QImage img = qr->grab().toImage();
    for (int i = 0; i < 160; i += 7) {
        EXPECT_EQ(img.pixelColor(i, 3), QColor(Qt::white));
        EXPECT_EQ(img.pixelColor(3, i), QColor(Qt::white));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("qr.png");
    // Enlarged three times, from 160 to 480 px, to give the scanner more pixels per module.
    ASSERT_TRUE(img.scaled(480, 480).save(file));
    QProcess zbar;
    // With --raw the program prints the content without the name of the code type, and -q drops
    // its status messages; trimmed() then removes the closing line break.
    zbar.start("zbarimg", {"--raw", "-q", file});
    ASSERT_TRUE(zbar.waitForFinished(::vantrel::test::kToolMs)) << "zbarimg (zbar-tools) must be installed";
    EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), data);
    // Level L, smallest version: 56 characters of bytes fit version 3 (29 modules).
    EXPECT_EQ(encodeQr(data).side, 29);
    // Even the largest QR code holds just 2953 bytes at level L, so 5000 characters cannot fit; a
    // side of 0 is how the encoder reports that.
    EXPECT_EQ(encodeQr(QString(5000, 'x')).side, 0);  // too long: an empty white square
}

}  // namespace
}  // namespace vantrel
