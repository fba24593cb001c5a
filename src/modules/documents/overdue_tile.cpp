/*
 * Shows overdue invoices as a painted list that grows and shrinks with its rows. The scope's
 * overdue query fills the model, and showRows then sets the view's height and hides or shows the
 * tile; customer names arrive separately and only change the text. A clicked row is emitted as
 * documentChosen, which the tile itself answers by opening the document. Without a scope none of
 * these links are made.
 */
#include "modules/documents/overdue_tile.h"

#include <QEvent>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/money_text.h"
#include "core/db/live_query.h"
#include "core/money/money_text.h"
#include "l10n/document_list_texts.h"
#include "modules/documents/document_view.h"
#include "modules/documents/overdue_model.h"

namespace vantrel {

namespace {

constexpr int kRowPadding = 8;

// One row: the customer's name over the number and lateness, the amount left at the end.
class OverdueRowDelegate : public QStyledItemDelegate {
public:
    OverdueRowDelegate(OverdueModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

    // Static, so that showRows can size the whole view without a delegate or a style option. With
    // an 18 px bold line and a 17 px plain one a row is 16 + 18 + 2 + 17 = 53 px; paint must use
    // the same fonts and gaps to fit in it.
    static int rowHeight(const QFont& font) {
        QFont bold = font;
        bold.setBold(true);
        return kRowPadding * 2 + QFontMetrics(bold).height() + 2 + QFontMetrics(font).height();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), rowHeight(option.font)};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row();
        if (row < 0 || row >= model_->rowCount()) return;
        const auto& scheme = currentTheme().scheme;
        const Qt::LayoutDirection dir = option.direction;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setLayoutDirection(dir);
        if (option.state & QStyle::State_MouseOver) p->fillRect(option.rect, withOpacity(scheme.primary, 0.05));
        // The last row gets no line, so the list does not end in a separator.
        if (row + 1 < model_->rowCount()) {
            p->setPen(appColors().border);
            p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        }
        const QRect in = option.rect.adjusted(4, kRowPadding, -4, -kRowPadding);
        // Boxes are worked out from the left and mirrored inside the padded row for right-to-left;
        // mirroring keeps their width.
        auto visual = [&](const QRect& r) { return QStyle::visualRect(dir, in, r); };

        QFont money = option.font;
        money.setWeight(QFont::ExtraBold);
        const QString left = formatMoney(model_->overdueAt(row).left);
        // Measured with the extra-bold font the amount is painted in, then rounded up so that its
        // last digit fits.
        const int moneyWidth = static_cast<int>(std::ceil(MoneyText::tabularWidth(money, left)));
        p->setFont(money);
        p->setPen(scheme.onSurface);
        MoneyText::paintTabular(p, visual(QRect(in.right() - moneyWidth + 1, in.top(), moneyWidth, in.height())),
                                Qt::AlignRight | Qt::AlignVCenter, left);

        // The amount is never shortened: the name and the lateness share what it leaves, less a 12
        // px gap, and get 0 when nothing is left.
        const int textWidth = std::max(0, in.width() - moneyWidth - 12);
        QFont bold = option.font;
        bold.setBold(true);
        const int titleHeight = QFontMetrics(bold).height();
        p->setFont(bold);
        drawName(p, visual(QRect(in.left(), in.top(), textWidth, titleHeight)), Qt::AlignLeading | Qt::AlignVCenter,
                 model_->titleAt(row));
        p->setFont(option.font);
        p->setPen(appColors().danger);
        // Starts below the bold title and its 2 px gap, the same sum as in rowHeight: 8 + 18 + 2 =
        // 28 px under the row's top with the fonts of that example.
        const QRect lineBox(in.left(), in.top() + titleHeight + 2, textWidth, QFontMetrics(option.font).height());
        p->drawText(visual(lineBox), Qt::AlignLeading | Qt::AlignVCenter,
                    QFontMetrics(option.font).elidedText(model_->lineAt(row), Qt::ElideRight, lineBox.width()));
        p->restore();
    }

private:
    OverdueModel* model_;
};

}  // namespace

OverdueTile::OverdueTile(AppScope* scope, QWidget* parent)
    : Section(QString(), parent), scope_(scope), model_(new OverdueModel(this)) {
    setObjectName(QStringLiteral("overdueTile"));
    view_ = new QListView(this);
    view_->setModel(model_);
    view_->setItemDelegate(new OverdueRowDelegate(model_, view_));
    view_->setUniformItemSizes(true);
    view_->setMouseTracking(true);
    // Rows act as buttons: a click is still reported, but no row stays marked, and paint draws no
    // selected state.
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hover events on the viewport feed the State_MouseOver flag that paint tests for its tint.
    view_->viewport()->setAttribute(Qt::WA_Hover);
    view_->viewport()->setAutoFillBackground(false);
    view_->setStyleSheet(QStringLiteral("QListView { border: none; background: transparent; }"));
    setContent(view_);
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Passes partyNameAt and not titleAt, whose fallback is the document's number: that must
        // not travel on as a customer's name.
        if (index.isValid()) emit documentChosen(model_->overdueAt(index.row()).document, model_->partyNameAt(index.row()));
    });
    retranslate();
    // Run while the model is still empty, so the tile starts hidden with a height of 0.
    showRows();
    // Everything below uses the scope, showNames included, so a tile without one stops here.
    if (!scope_) return;
    // A chosen row opens its invoice.
    connect(this, &OverdueTile::documentChosen, this,
            [this](const db::Document& document, const std::optional<QString>& partyName) {
                showDocument(this, scope_, document, partyName);
            });
    // Follows documents and payments: a payment that settles an invoice takes it off the tile.
    scope_->overdueInvoices().follow(this, [this](const std::vector<Overdue>& list) {
        // The rows must be in the model before showRows, which reads their count.
        model_->setOverdue(list);
        showRows();
    });
    connect(&scope_->parties(db::partyKinds::customer), &ObservableBase::changed, this, &OverdueTile::showNames);
    // Takes the names already loaded; the connection above reports only later changes.
    showNames();
}

bool OverdueTile::hasRows() const { return model_->rowCount() > 0; }

// Rebuilds the whole map on each change of the customers. The number of rows stays the same, so
// showRows is not needed here.
void OverdueTile::showNames() {
    PartyNames names;
    for (const db::Party& p : scope_->parties(db::partyKinds::customer).value()) names.insert(p.id, p.name);
    model_->setCustomerNames(std::move(names));
}

void OverdueTile::showRows() {
    // The view is exactly as tall as its rows, 3 x 53 = 159 px for three, which is why both scroll
    // bars can stay off.
    view_->setFixedHeight(model_->rowCount() * OverdueRowDelegate::rowHeight(view_->font()));
    // Without a parent, showing would open it as a window: the layout it joins shows it.
    if (!hasRows()) {
        hide();
    } else if (parentWidget() != nullptr) {
        show();
    }
}

// Row texts are built in the current language while painting, so a repaint translates them without
// touching the model.
void OverdueTile::retranslate() {
    setTitle(currentL()(texts::overdueInvoices));
    view_->viewport()->update();
}

void OverdueTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    // A new font changes the row height, and with it the fixed height of the view.
    if (event->type() == QEvent::FontChange) showRows();
    Section::changeEvent(event);
}

}  // namespace vantrel
