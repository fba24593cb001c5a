/*
 * Shows credit notes through a model, a delegate and the view that joins them. The model keeps
 * every note in one vector and the matching ones as indices into it, so a search rebuilds the
 * indices and moves no note. The delegate turns a row number into a note through the model,
 * measures it into a layout of placed texts, and uses that layout for both the row's height and
 * its painting. New notes or a changed filter reset the model, which drops the selection and emits
 * chosenChanged.
 */
#include "app/sales/credit_note_question_list.h"

#include "app/widgets/row_list.h"

#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "app/dates/date_texts.h"
#include "app/lists/goods_lines.h"
#include "app/lists/row_paint.h"
#include "app/lists/row_paragraphs.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/scaled_font.h"
#include "core/money/money_text.h"
#include "l10n/credit_note_list_texts.h"
#include "l10n/pos_texts.h"

namespace vantrel {

namespace {

constexpr int kPadX = 14;
constexpr int kPadY = 10;
constexpr int kGap = 6;        // between rows
constexpr int kLineGap = 3;    // between the title line and the goods
constexpr int kGoodsLines = 2;  // the goods take at most this many lines

QFont boldOf(const QFont& base) {
    QFont f = base;
    f.setBold(true);
    return f;
}

QFont smallOf(const QFont& base) { return scaledFont(base, 0.92); }

// The row in words, for the search and for accessibility.
QString rowWords(const L& l, const CreditNoteGoods& note) {
    QStringList goods;
    for (const CreditNoteGoods::Line& g : note.lines)
        goods << texts::goodsLine(l, g.name, formatQty(g.qty), formatMoney(g.unitPrice));
    return QStringList{note.number, dayText(QDateTime::fromSecsSinceEpoch(note.date, Qt::LocalTime)),
                       note.partyName.value_or(l(texts::walkInCustomer)),
                       formatMoney(note.total), goods.join(QStringLiteral(", "))}
        .join(QStringLiteral(" · "));
}

}  // namespace

// --- the model ---

CreditNoteQuestionModel::CreditNoteQuestionModel(QObject* parent) : QAbstractListModel(parent) {}

// The search words must be dropped here: refilter() tells stale words only by their number, so a
// new set of the same size would be searched by the old notes' texts.
void CreditNoteQuestionModel::setCreditNotes(std::vector<CreditNoteGoods> notes) {
    beginResetModel();
    all_ = std::move(notes);
    haystack_.clear();
    refilter();
    endResetModel();
}

void CreditNoteQuestionModel::setFilter(const QString& text) {
    if (text == filter_) return;
    beginResetModel();
    filter_ = text;
    refilter();
    endResetModel();
}

// Rebuilds shown_ from all_ and filter_. It announces nothing itself, so callers wrap it in
// beginResetModel() and endResetModel().
void CreditNoteQuestionModel::refilter() {
    const QString wanted = filter_.trimmed().toLower();
    // A blank filter never needs the words, so they are made only at the first real search and
    // kept for the next ones. Both sides are lower-cased, which makes the match ignore case.
    if (!wanted.isEmpty() && haystack_.size() != all_.size()) {
        haystack_.clear();
        haystack_.reserve(all_.size());
        for (const CreditNoteGoods& n : all_) haystack_.push_back(rowWords(currentL(), n).toLower());
    }
    // Indices are added in rising order, so the rows keep the order of all_. With three notes of
    // which the first and last match, shown_ is {0, 2} and row 1 is note 2.
    shown_.clear();
    for (int i = 0; i < count(); ++i)
        if (wanted.isEmpty() || haystack_[static_cast<std::size_t>(i)].contains(wanted)) shown_.push_back(i);
}

int CreditNoteQuestionModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

// Does not check the row: callers compare it with rowCount() first. The reference points into
// all_, so it outlives a change of filter but not the next setCreditNotes().
const CreditNoteGoods& CreditNoteQuestionModel::noteAt(int row) const {
    return all_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)])];
}

int CreditNoteQuestionModel::rowOf(const QString& id) const {
    for (int row = 0; row < rowCount(); ++row)
        if (noteAt(row).id == id) return row;
    return -1;
}

QVariant CreditNoteQuestionModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return rowWords(currentL(), noteAt(index.row()));
    return {};
}

// --- the delegate ---

CreditNoteQuestionDelegate::CreditNoteQuestionDelegate(CreditNoteQuestionModel* model, QAbstractItemView* view,
                                                       QObject* parent)
    : QStyledItemDelegate(parent), model_(model), view_(view) {}

QRect CreditNoteQuestionDelegate::placed(const QRect& rowRect, const QRect& box, Qt::LayoutDirection direction) {
    return placedInRow(rowRect, box, direction);
}

// Kept by the note's id and not by its row, so a search that moves a note to another row can still
// use its measured layout.
const CreditNoteRowLayout& CreditNoteQuestionDelegate::layoutOf(int row, int width, const QFont& font) const {
    return layouts_.get(model_->noteAt(row).id, width, font, [&] { return make(row, width, font); });
}

// Places the texts from top to bottom, with y as the running edge. All boxes are left to right
// whatever the language; paint() turns them through placed().
CreditNoteRowLayout CreditNoteQuestionDelegate::make(int row, int width, const QFont& font) const {
    const L l = currentL();
    const Qt::LayoutDirection dir = l.rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const CreditNoteGoods& note = model_->noteAt(row);
    CreditNoteRowLayout out;
    const int left = kPadX;
    // The floor keeps the width usable in a very narrow view: at 50 pixels the padding would leave
    // 22, and 40 is used instead.
    const int contentWidth = std::max(40, width - 2 * kPadX);
    int y = kPadY;
    const QFont bold = boldOf(font), small = smallOf(font);
    const QFontMetrics boldMetrics(bold), smallMetrics(small);
    const int titleHeight = std::max(boldMetrics.height(), smallMetrics.height());

    // The number at the start, the total at the end, the date and customer between them, cut at
    // their end when the room is short.
    const QString number = isolate(note.number);
    const int numberWidth = std::min(boldMetrics.horizontalAdvance(number) + 2, contentWidth);
    out.texts.push_back({CreditNoteRowText::Part::Number, number, bold, QRect(left, y, numberWidth, titleHeight), false});
    const QString total = moneyInText(note.total);
    const int totalWidth = boldMetrics.horizontalAdvance(total) + 2;
    const QRect totalBox(left + contentWidth - totalWidth, y, totalWidth, titleHeight);
    // The total is left out when it would come within 12 pixels of the number. At width 300, with
    // a number 80 wide and a total 70 wide, the total starts at 216, well past 106, and is drawn.
    if (totalBox.left() > left + numberWidth + 12)
        out.texts.push_back({CreditNoteRowText::Part::Total, total, bold, totalBox, false});
    // A QRect made of two points includes both corners, hence the 13 and the - 1. In the example
    // above the box runs from 106 to 203, which leaves 12 free pixels before the total at 216.
    const QRect detailBox(QPoint(left + numberWidth + 12, y), QPoint(totalBox.left() - 13, y + titleHeight - 1));
    const QString day = dayText(QDateTime::fromSecsSinceEpoch(note.date, Qt::LocalTime));
    const QString detail = isolate(day) + QStringLiteral(" · ") +
                           (note.partyName ? isolateName(*note.partyName) : l(texts::walkInCustomer));
    // Too little room for about four characters drops the date and customer altogether. This also
    // catches the negative width that results when number and total meet.
    if (detailBox.width() > smallMetrics.averageCharWidth() * 4)
        out.texts.push_back({CreditNoteRowText::Part::Detail,
                             smallMetrics.horizontalAdvance(detail) <= detailBox.width()
                                 ? detail
                                 : smallMetrics.elidedText(detail, Qt::ElideRight, detailBox.width()),
                             small, detailBox, false});
    y += titleHeight;

    if (!note.lines.empty()) {
        y += kLineGap;
        int h = 0;
        const QString goods = goodsInLines(l, note.lines, small, contentWidth, dir, kGoodsLines, &h);
        out.texts.push_back({CreditNoteRowText::Part::Goods, goods, small, QRect(left, y, contentWidth, h), true});
        y += h;
    }
    // The gap below the row is part of its height, and paint() takes it off the card again. A
    // title of 20 and goods of 34 give 67, and with padding and gap 83, of which the card fills
    // 77.
    out.height = y + kPadY + kGap;
    return out;
}

QSize CreditNoteQuestionDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= model_->rowCount()) return {};
    // The same width as in paint(), so that both ask for the same kept layout and the height
    // reserved fits what is drawn.
    const int width = view_ ? view_->viewport()->width() : option.rect.width();
    return {width, layoutOf(index.row(), width, option.font).height};
}

void CreditNoteQuestionDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    if (row < 0 || row >= model_->rowCount()) return;
    const int width = view_ ? view_->viewport()->width() : option.rect.width();
    const CreditNoteRowLayout& layout = layoutOf(row, width, option.font);
    const auto [colors, scheme, dir, hovered] = startRowPaint(p, option);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const bool focused = (option.state & QStyle::State_HasFocus) != 0;
    const QRect card = option.rect.adjusted(0, 0, 0, -kGap);
    // The row chosen is ringed and tinted; the one under the mouse lit.
    p->setPen(selected || focused ? QPen(scheme.primary, selected ? 2 : 1) : QPen(colors.border, 1));
    // The selected tint goes before the hover tint, so a chosen row looks the same with the mouse
    // over it.
    p->setBrush(selected  ? QBrush(withOpacity(scheme.primary, 0.10))
                : hovered ? QBrush(withOpacity(scheme.primary, 0.04))
                          : QBrush(colors.card));
    // The half-pixel inset centres a one-pixel outline on whole pixels, which keeps it sharp.
    p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    for (const CreditNoteRowText& t : layout.texts) {
        using Part = CreditNoteRowText::Part;
        p->setPen(t.part == Part::Detail || t.part == Part::Goods ? scheme.onSurfaceVariant : scheme.onSurface);
        const QRect box = placed(option.rect, t.box, dir);
        drawParagraph(p, box, t.text, t.font, dir, t.wraps);
    }
    p->restore();
}

// --- the list ---

CreditNoteQuestionList::CreditNoteQuestionList(QWidget* parent)
    : QListView(parent),
      model_(new CreditNoteQuestionModel(this)),
      delegate_(new CreditNoteQuestionDelegate(model_, this, this)) {
    setObjectName(QStringLiteral("creditNoteQuestionList"));
    // Has to come before the connections below, since the selection model they use is created for
    // this model.
    setModel(model_);
    setItemDelegate(delegate_);
    setUpPaintedRows(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Heights differ with the number of goods lines, so each row must be asked for its own.
    setUniformItemSizes(false);
    // Goods wrap by the width, so a resize has to lay the rows out again.
    setResizeMode(QListView::Adjust);
    // Hundreds of rows at most, measured in one pass (a list laid out a batch at a time paints and
    // finds none of its rows until its last batch is placed).
    setLayoutMode(QListView::SinglePass);
    // A reset clears the selection without selectionChanged, so listeners would otherwise keep a
    // choice that is gone.
    connect(model_, &QAbstractItemModel::modelReset, this, &CreditNoteQuestionList::chosenChanged);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CreditNoteQuestionList::chosenChanged);
    // Another language: other words, other heights.
    followLanguage(this, [this, first = true]() mutable {
        if (first) {
            first = false;
            return;
        }
        // The layouts go first, so that the new pass measures the texts in the new language
        // instead of finding the old heights.
        delegate_->forget();
        scheduleDelayedItemsLayout();
        viewport()->update();
    });
}

// The pointer leads into the model's own notes: use it before the next setCreditNotes(), and copy
// the note to keep it longer.
const CreditNoteGoods* CreditNoteQuestionList::chosen() const {
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    if (rows.isEmpty() || rows.front().row() >= model_->rowCount()) return nullptr;
    return &model_->noteAt(rows.front().row());
}

int CreditNoteQuestionList::heightFor(int most, int width) const {
    int h = 2 * frameWidth();
    // Stops measuring once the limit is reached, so a long list costs only its first rows. With a
    // frame of 1, rows of 83 and most 200, the sum goes 2, 85, 168, 251 and the result is 200.
    for (int row = 0; row < model_->rowCount() && h < most; ++row) h += delegate_->layoutOf(row, width, font()).height;
    return std::min(h, most);
}

}  // namespace vantrel
