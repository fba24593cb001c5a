/*
 * Lets the user search products in a list inside a dialog and delivers the choice through a
 * future. pickProduct builds the dialog around a ProductPicker, which feeds the live product list
 * and the typed query into one PickerModel that both the view and the row painter read. A click,
 * an activated row or Enter in the field ends in pick, whose callback stores the product and
 * accepts the dialog. The dialog's finished signal then completes the future, with an empty result
 * if nothing was picked.
 */
#include "modules/documents/editor/product_picker.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPromise>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/money_text.h"
#include "app/widgets/scaled_font.h"
#include "app/widgets/sheet_dialog.h"
#include "core/money/money_text.h"
#include "l10n/document_editor_texts.h"
#include "modules/documents/editor/picker_model.h"

namespace vantrel {

namespace {
// Shared by sizeHint and paint: changing the spacing in one of them alone would make the drawn
// lines miss the row's height.
constexpr int kPadding = 12;
constexpr int kLineGap = 2;
}  // namespace

PickerDelegate::PickerDelegate(PickerModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

// The barcode line is counted even for a product without one, so rows come out equal, as
// setUniformItemSizes on the list requires. With a 20 px name and a 17 px code a row is 12 + 20 +
// 2 + 17 + 12 = 63 px.
QSize PickerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int name = QFontMetrics(option.font).height();
    const int code = QFontMetrics(scaledFont(option.font, 0.85)).height();
    // The width is the view's: a row never asks for more, so no sideways scrolling.
    return {0, kPadding + name + kLineGap + code + kPadding};
}

void PickerDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // productAt takes a bare row number, so the row is checked against the current count first.
    // Leaving here, before save(), keeps save and restore paired.
    if (index.row() < 0 || index.row() >= model_->rowCount()) return;
    const ListedProduct& product = model_->productAt(index.row());
    const auto& scheme = currentTheme().scheme;
    const Qt::LayoutDirection dir = option.direction;
    p->save();
    p->setLayoutDirection(dir);
    // A row both hovered and selected gets the stronger tint of the selection.
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
        p->fillRect(option.rect, withOpacity(scheme.primary, option.state & QStyle::State_Selected ? 0.12 : 0.05));
    p->setPen(appColors().border);
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());

    // Laid out from the left, then mirrored for a right-to-left view.
    const QRect in = option.rect.adjusted(16, kPadding, -16, -kPadding);
    auto visual = [&](const QRect& r) { return QStyle::visualRect(dir, in, r); };

    const QString price = formatMoney(product.price);
    QFont money = option.font;
    money.setBold(true);
    // Rounded up, so a width of 71.2 reserves 72 px and the last digit is not cut.
    const int priceWidth = static_cast<int>(std::ceil(MoneyText::tabularWidth(money, price)));
    p->setFont(money);
    p->setPen(scheme.onSurface);
    // QRect::right() is left + width - 1, hence the + 1: in a box starting at 16 and 368 wide,
    // right() is 383, and an 80 px price starts at 304 and ends at 383.
    MoneyText::paintTabular(p, visual(QRect(in.right() - priceWidth + 1, in.top(), priceWidth, in.height())),
                            Qt::AlignRight | Qt::AlignVCenter, price);

    // The price takes its room first and the name gets the rest less a 16 px gap: 368 - 80 - 16 =
    // 272. A price wider than the row leaves 0, not a negative width.
    const int textWidth = std::max(0, in.width() - priceWidth - 16);
    const int nameHeight = QFontMetrics(option.font).height();
    p->setFont(option.font);
    drawName(p, visual(QRect(in.left(), in.top(), textWidth, nameHeight)), Qt::AlignLeading | Qt::AlignVCenter,
             product.name);
    if (product.barcode && !product.barcode->isEmpty()) {
        const QFont small = scaledFont(option.font, 0.85);
        p->setFont(small);
        p->setPen(scheme.onSurfaceVariant);
        // A code reads left to right in every language; it still stands at the start side.
        const QRect codeBox = visual(QRect(in.left(), in.top() + nameHeight + kLineGap, textWidth, QFontMetrics(small).height()));
        p->setLayoutDirection(Qt::LeftToRight);
        // The painter has just been switched to left-to-right, so the side comes from the view's
        // direction, and AlignAbsolute stops Qt from mirroring it again.
        const Qt::Alignment side = dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        p->drawText(codeBox, side | Qt::AlignVCenter | Qt::AlignAbsolute,
                    QFontMetrics(small).elidedText(*product.barcode, Qt::ElideRight, codeBox.width()));
    }
    p->restore();
}

ProductPicker::ProductPicker(AppScope* scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("productPicker"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("pickerSearch"));
    search_->setPlaceholderText(currentL()(texts::editorPickProduct));
    search_->addAction(materialIcon(QStringLiteral("search"), currentTheme().iconColor), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    search_->setMinimumHeight(44);
    layout->addWidget(search_);

    model_ = new PickerModel(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("pickerList"));
    list_->setModel(model_);
    list_->setItemDelegate(new PickerDelegate(model_, list_));
    list_->setUniformItemSizes(true);  // one height for 100 000 rows: no row is measured
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(list_, 1);

    // The current list is loaded by hand, as the connection below brings only later changes.
    model_->setProducts(scope->products().value());
    connect(&scope->products(), &ObservableBase::changed, this,
            [this, scope] { model_->setProducts(scope->products().value()); });
    connect(search_, &QLineEdit::textChanged, model_, &PickerModel::setQuery);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& i) { pick(i.row()); });
    // Brings in the keyboard: Enter on a row of the list activates it without a click.
    connect(list_, &QListView::activated, this, [this](const QModelIndex& i) { pick(i.row()); });
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        // Enter with no match does nothing and leaves the picker open.
        if (model_->rowCount() > 0) pick(0);
    });
}

void ProductPicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    search_->setFocus(Qt::OtherFocusReason);
}

void ProductPicker::pick(int row) {
    // Every way of choosing passes through this check, so callers may hand over the row of an
    // invalid index (-1). Without a callback the choice is dropped.
    if (row < 0 || row >= model_->rowCount()) return;
    if (onPicked_) onPicked_(model_->productAt(row));
}

// Returns at once with a pending future. The two handlers below share `chosen`: one fills it, the
// other reads it when the dialog ends.
QFuture<std::optional<ListedProduct>> pickProduct(QWidget* context, AppScope* scope) {
    QDialog* sheet = makeDialog(context, QStringLiteral("productPickerSheet"));
    sheet->setWindowTitle(currentL()(texts::editorPickProduct));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picker = new ProductPicker(scope, sheet);
    layout->addWidget(picker);
    auto chosen = std::make_shared<std::optional<ListedProduct>>();
    picker->setOnPicked([sheet, chosen](const ListedProduct& p) {
        *chosen = p;
        // The product must be stored before this call, because accept() emits finished, whose
        // handler reads it.
        sheet->accept();
    });
    // A QPromise can't be copied and is changed by addResult, so the handler holds it through a
    // shared pointer. If the dialog is destroyed without finishing, the promise goes with the
    // handler and the future is cancelled.
    auto promise = std::make_shared<QPromise<std::optional<ListedProduct>>>();
    promise->start();
    // finished follows accepting and rejecting alike, so closing the dialog also completes the
    // future, with the empty optional.
    QObject::connect(sheet, &QDialog::finished, sheet, [promise, chosen](int) {
        promise->addResult(*chosen);
        promise->finish();
    });
    if (const QWidget* top = context ? context->window() : nullptr) {
        // A bottom sheet of a readable width, centred on the window: a name and its price stay
        // within one glance even on a wide screen.
        const int width = std::min(top->width(), kPickerSheetMaxWidth);
        sheet->resize(width, static_cast<int>(top->height() * kPickerSheetHeight));
        // The height is read back after the resize, so the sheet's bottom meets the window's even
        // if a minimum size enlarged it. On a 1000 x 800 window the sheet is 640 x 680 and stands
        // at (180, 120) inside it.
        sheet->move(top->mapToGlobal(QPoint((top->width() - width) / 2, top->height() - sheet->height())));
    }
    sheet->open();
    return promise->future();
}

}  // namespace vantrel
