/*
 * Builds a small sample page once and restyles it for each look it is given. The constructor makes
 * the widgets and their texts, while the theme's colours, fonts and icons come from setLook, which
 * has to run before the sample shows a look. setLook turns the look into a theme and applies it to
 * this subtree alone: palette and fonts first, then the style sheets, then the icons. The sample's
 * buttons are connected to nothing here.
 */
#include "modules/settings/appearance/appearance_preview.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/theme/app_colors.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "l10n/appearance_texts.h"
#include "l10n/common_texts.h"

namespace vantrel {

namespace {

// Each name serves twice: as the icon to draw and as the ending of the tile's object name.
const char* const kTileIcons[] = {"point_of_sale", "inventory_2", "people_alt", "bar_chart"};

}  // namespace

AppearancePreview::AppearancePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("lookPreview"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll_);
    page_ = new QWidget;
    // setLook's style sheet addresses this name, as it does previewHeading, previewChip and
    // previewAmount. A name changed in one place only makes its rule stop matching, without any
    // error.
    page_->setObjectName(QStringLiteral("lookPreviewPage"));
    page_->setAutoFillBackground(true);
    scroll_->setWidget(page_);

    // Texts are fixed in the language current at construction; the language passed to setLook goes
    // into the theme only.
    const L l = currentL();
    auto* col = new QVBoxLayout(page_);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(14);
    heading_ = plainLabel(l(texts::lookPreview), TextStyle::Title, page_);
    heading_->setObjectName(QStringLiteral("previewHeading"));
    col->addWidget(heading_);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    for (const char* icon : kTileIcons) {
        auto* tile = new QLabel(page_);
        tile->setObjectName(QStringLiteral("previewTile-%1").arg(QString::fromLatin1(icon)));
        tile->setFixedSize(52, 52);
        tile->setAlignment(Qt::AlignCenter);
        // The icon's name is kept on the tile because its pixmap has to be drawn again whenever
        // the main colour changes.
        tile->setProperty("icon", QString::fromLatin1(icon));
        tiles->addWidget(tile);
        tiles_.push_back(tile);
    }
    tiles->addStretch(1);
    col->addLayout(tiles);

    auto* card = new QFrame(page_);
    card->setProperty("card", true);
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(16, 14, 16, 14);
    cardRow->setSpacing(12);
    trend_ = new QLabel(card);
    trend_->setFixedSize(28, 28);
    cardRow->addWidget(trend_);
    auto* cardText = new QVBoxLayout;
    cardText->setSpacing(2);
    salesLabel_ = plainLabel(l(texts::lookTodaysSales), TextStyle::BodySmall, card);
    cardText->addWidget(salesLabel_);
    // A fixed sample figure, not read from any sales data.
    amount_ = new MoneyText(1250000, card);
    amount_->setObjectName(QStringLiteral("previewAmount"));
    cardText->addWidget(amount_, 0, Qt::AlignLeading);
    cardRow->addLayout(cardText, 1);
    col->addWidget(card);

    search_ = new QLineEdit(page_);
    search_->setObjectName(QStringLiteral("previewSearch"));
    search_->setPlaceholderText(l(texts::lookScanHint));
    col->addWidget(search_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    pay_ = makeButton(l(texts::lookPay), ButtonVariant::Filled, page_);
    pay_->setObjectName(QStringLiteral("previewPay"));
    cancel_ = makeButton(l(texts::cancel), ButtonVariant::Outlined, page_);
    cancel_->setObjectName(QStringLiteral("previewCancel"));
    buttons->addWidget(pay_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    col->addLayout(buttons);

    chip_ = plainLabel(l(texts::lookSecondColour), TextStyle::BodySmall, page_);
    chip_->setObjectName(QStringLiteral("previewChip"));
    // Without an alignment the column would stretch the chip to the full width. AlignLeading keeps
    // it at its own width, on the right side in a right-to-left layout.
    col->addWidget(chip_, 0, Qt::AlignLeading);
    col->addStretch(1);
}

void AppearancePreview::setLook(const AppearanceLook& look, const QString& lang) {
    // A mode of "system" is resolved at this moment; a later change of the system's setting shows
    // only after another call.
    theme_ = look.theme(systemPrefersDark(), lang);
    scale_ = look.scaleValue();
    const ColorScheme& s = theme_.scheme;
    const qreal dpr = devicePixelRatioF();

    // Only this subtree: its own palette, font and style sheet, built as the application's are.
    setPalette(theme_.palette());
    // Qt 6.4 does not pass a font's family list on to child widgets, and a style sheet rule that
    // touches a font (a button's weight, a title's size) pins the font a widget had when it was
    // polished: every widget of the sample gets the chosen font itself, and the style sheet below
    // resolves its rules over it.
    const QFont font = theme_.font(scale_);
    setFont(font);
    // findChildren searches recursively, so widgets nested in the card and the scroll area are
    // reached as well.
    for (QWidget* w : findChildren<QWidget*>()) w->setFont(font);
    const QString radius = QString::number(theme_.radius);
    // The amount has its own base of 20 pt, which must be scaled by hand: a scale of 1.15 gives
    // "23.0".
    const QString amountPt = QString::number(20 * scale_, 'f', 1);
    // The whole sheet is replaced on each call, so no rule of the previous look remains. The
    // sample's own rules follow the theme's and select by object name, which lets them win over
    // more general ones.
    setStyleSheet(theme_.styleSheet(scale_) +
                  QStringLiteral("QWidget#lookPreviewPage { background: %1; }").arg(cssColor(theme_.pageBackground)) +
                  QStringLiteral("QLabel#previewHeading { color: %1; }").arg(cssColor(s.primary)) +
                  QStringLiteral("QLabel#previewChip { background: %1; color: %2; border-radius: %3px; padding: 4px 12px; }")
                      // A radius past half the chip's height would not be drawn at all.
                      .arg(cssColor(withOpacity(s.secondary, 0.20)), cssColor(s.onSurface),
                           QString::number(std::min(theme_.radius, 12.0))) +
                  QStringLiteral("QLabel#previewAmount { font-weight: 700; font-size: %1pt; }").arg(amountPt));

    for (QLabel* tile : tiles_) {
        // The radius is not capped as it is for the chip: a 52 px tile has room for up to 26 px,
        // so the roundest choice of 24 is still drawn.
        tile->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                                .arg(cssColor(withOpacity(s.primary, 0.12)), radius));
        tile->setPixmap(materialIconPixmap(tile->property("icon").toString(), 26, s.primary, dpr));
    }
    // Icons carry their colour in the drawn image, out of the style sheet's reach, and so are made
    // again for each look.
    trend_->setPixmap(materialIconPixmap(QStringLiteral("trending_up"), 28, s.secondary, dpr));
    pay_->setIcon(materialIcon(QStringLiteral("payments"), s.onPrimary));
    search_->setStyleSheet(QString());
    // The addAction below creates a new action on each call, so the old ones go first, or the
    // field would gain another scan icon with every look. removeAction only detaches an action,
    // hence the delete; the loop runs over a copied list because removing changes the field's own.
    const QList<QAction*> old = search_->actions();
    for (QAction* a : old) {
        search_->removeAction(a);
        delete a;
    }
    search_->addAction(materialIcon(QStringLiteral("qr_code_scanner"), s.onSurfaceVariant), QLineEdit::TrailingPosition);
    amount_->setColor(s.onSurface);
    amount_->refresh();
}

}  // namespace vantrel
