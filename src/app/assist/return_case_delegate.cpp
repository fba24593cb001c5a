#include "app/assist/return_case_delegate.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QAbstractItemView>

#include <algorithm>
#include <cmath>

#include "app/assist/return_case_model.h"
#include "app/dates/date_texts.h"
#include "app/lists/goods_lines.h"
#include "app/lists/row_paint.h"
#include "app/lists/row_paragraphs.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/scaled_font.h"
#include "core/money/money_text.h"
#include "core/services/return_cases.h"
#include "l10n/assist_texts.h"
#include "l10n/credit_note_list_texts.h"
#include "l10n/pos_texts.h"
#include "l10n/return_case_texts.h"

namespace vantrel {

namespace {

constexpr int kPadX = 16;
constexpr int kPadY = 12;
constexpr int kCardGap = 8;   // between cards
constexpr int kIcon = 22;
constexpr int kIconGap = 12;
constexpr int kBlockGap = 6;  // between the parts of a row
constexpr int kButtonPadX = 14;
constexpr int kButtonGap = 8;
constexpr int kButtonLineGap = 8;
constexpr int kButtonLines = 2;  // "Link to …" buttons take at most this many lines
constexpr int kGoodsLines = 2;

QFont titleFont(const QFont& base) {
    QFont f = base;
    f.setBold(true);
    return f;
}

QFont smallFont(const QFont& base) { return scaledFont(base, 0.92); }

QFont buttonFont(const QFont& base) {
    QFont f = scaledFont(base, 0.92);
    f.setWeight(QFont::DemiBold);
    return f;
}

}  // namespace

bool knownReturnCaseKind(const ReturnCase& c) {
    switch (c.kind) {
    case ReturnCase::Kind::SaleCancelled:
    case ReturnCase::Kind::ReturnedTwice:
    case ReturnCase::Kind::RefundedTooMuch:
    case ReturnCase::Kind::UndecidedCreditNote:
    case ReturnCase::Kind::PaidBackTwice:
        return true;
    default:
        return false;
    }
}

ReturnCaseDelegate::ReturnCaseDelegate(ReturnCaseModel* model, QAbstractItemView* view, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), view_(view) {
    followRows();
}

// The heights kept by row follow the rows: those taken out go with them, those put in start from
// their shapes, any other change of the rows (a new list, a search) starts again from the shapes.
void ReturnCaseDelegate::followRows() {
    const auto clear = [this] {
        heights_.clear();
        measured_.clear();
    };
    connect(model_, &QAbstractItemModel::modelReset, this, clear);
    connect(model_, &QAbstractItemModel::layoutChanged, this, clear);
    connect(model_, &QAbstractItemModel::rowsMoved, this, clear);
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        if (static_cast<size_t>(first) > heights_.size()) {
            heights_.clear();
            measured_.clear();
            return;
        }
        const auto count = static_cast<size_t>(last - first + 1);
        heights_.insert(heights_.begin() + first, count, 0);
        measured_.insert(measured_.begin() + first, count, false);
    });
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        if (static_cast<size_t>(last) >= heights_.size()) {
            heights_.clear();
            measured_.clear();
            return;
        }
        heights_.erase(heights_.begin() + first, heights_.begin() + last + 1);
        measured_.erase(measured_.begin() + first, measured_.begin() + last + 1);
    });
}

void ReturnCaseDelegate::keepHeightsFor(int width, const QFont& font) const {
    const int lang = static_cast<int>(currentL().lang());
    if (width != heightsWidth_ || lang != heightsLang_ || font != heightsFont_) {
        heights_.clear();
        measured_.clear();
        shapeHeights_.clear();
        held_.clear();
        heightsWidth_ = width;
        heightsLang_ = lang;
        heightsFont_ = font;
    }
    const size_t rows = static_cast<size_t>(model_->rowCount());
    if (heights_.size() != rows) {
        heights_.assign(rows, 0);
        measured_.assign(rows, false);
    }
}

// What makes rows of a case as tall as each other at one width: the kind, how many credit notes (each
// with the room of its goods, read or not), how many sales it offers, a choice on its way or refused,
// the case settled. (A sentence or a name long enough to take another line makes a row taller than
// its shape: the row's own height replaces it once laid out.)
quint64 ReturnCaseDelegate::shapeOf(int row) const {
    const ReturnCase& c = model_->caseAt(row);
    quint64 shape = static_cast<quint64>(c.kind);
    const auto add = [&shape](quint64 value, int bits) { shape = (shape << bits) ^ value; };
    add(static_cast<quint64>(std::min<qsizetype>(c.creditNoteIds.size(), 15)), 4);
    add(static_cast<quint64>(std::min<qsizetype>(c.candidateSaleIds.size(), 63)), 6);
    add(static_cast<quint64>(c.spentSales.size() + c.cancelledSales.size() + c.answeredSales.size() > 0), 1);
    // A row's key is made only when some row has a state: thousands of rows are placed by their shapes.
    if (model_->hasRowStates())
        add(model_->isSettled(row) ? 3 : model_->isBusy(row) ? 1 : model_->problemAt(row).isEmpty() ? 0 : 2, 2);
    return shape;
}

bool ReturnCaseDelegate::isMeasured(int row, int width, const QFont& font) const {
    keepHeightsFor(width, font);
    return row >= 0 && static_cast<size_t>(row) < measured_.size() && measured_[static_cast<size_t>(row)];
}

void ReturnCaseDelegate::beginPlacing(int width, const QFont& font) const {
    keepHeightsFor(width, font);
    placingWidth_ = width;
}

int ReturnCaseDelegate::heightOf(int row, int width, const QFont& font) const {
    if (width != placingWidth_) keepHeightsFor(width, font);
    if (row < 0 || static_cast<size_t>(row) >= heights_.size()) return 0;
    int& height = heights_[static_cast<size_t>(row)];
    if (height > 0) return height;
    const quint64 shape = shapeOf(row);
    const auto known = shapeHeights_.constFind(shape);
    if (known != shapeHeights_.constEnd()) return height = *known;
    // The first row of its shape: laid out, its height that of the shape.
    const int own = layoutOf(row, width, font).height;
    shapeHeights_.insert(shape, own);
    return own;
}

int ReturnCaseDelegate::measure(int row, int width, const QFont& font) const {
    keepHeightsFor(width, font);
    if (row < 0 || static_cast<size_t>(row) >= heights_.size()) return 0;
    const int height = make(row, width, font).height;
    heights_[static_cast<size_t>(row)] = height;
    measured_[static_cast<size_t>(row)] = true;
    return height;
}

int ReturnCaseDelegate::rowWidth(const QRect& given) const {
    return view_ ? view_->viewport()->width() : given.width();
}

void ReturnCaseDelegate::setHandleable(bool handleable) {
    if (handleable == handleable_) return;
    handleable_ = handleable;
    forget({});
}

void ReturnCaseDelegate::forget(const QStringList& keys, const QList<int>& rows) {
    layouts_.forget(keys);
    if (keys.isEmpty()) {
        heights_.clear();
        measured_.clear();
        shapeHeights_.clear();
        held_.clear();
        return;
    }
    // A row that changed (a choice on its way, a refusal shown, the case settled) takes the height of
    // its new shape until it is laid out, and then never less than it had: the rows below it stay.
    for (qsizetype k = 0; k < keys.size(); ++k)
        if (const int row = model_->rowOf(keys[k], rows.value(k, -1)); row >= 0 && static_cast<size_t>(row) < heights_.size()) {
            if (measured_[static_cast<size_t>(row)])
                held_[keys[k]] = std::max(held_.value(keys[k]), heights_[static_cast<size_t>(row)]);
            heights_[static_cast<size_t>(row)] = 0;
            measured_[static_cast<size_t>(row)] = false;
        }
}

void ReturnCaseDelegate::forgetTexts(const QStringList& keys) { layouts_.forget(keys); }

void ReturnCaseDelegate::setHovered(int row, int button) {
    hoveredRow_ = row;
    hoveredButton_ = button;
}

QRect ReturnCaseDelegate::placed(const QRect& rowRect, const QRect& rect, Qt::LayoutDirection direction) {
    return placedInRow(rowRect, rect, direction);
}

namespace {

// The layouts kept at most: those of the rows the user saw last (a list of thousands scrolled through
// would otherwise keep one per row).
constexpr qsizetype kLayoutsKept = 600;

}  // namespace

const ReturnCaseLayout& ReturnCaseDelegate::layoutOf(int row, int width, const QFont& font) const {
    const QString key = model_->keyAt(row);
    const ReturnCaseLayout* kept = layouts_.find(key);
    if (layouts_.size() >= kLayoutsKept && kept == nullptr) layouts_.forget();
    // Made while some of its goods were still to come, and some came since: made again with them.
    if (kept != nullptr && !kept->goodsToCome.empty() && row >= 0 && row < model_->rowCount() &&
        model_->goodsToComeOf(model_->caseAt(row)) < static_cast<int>(kept->goodsToCome.size()))
        layouts_.forget({key});
    const ReturnCaseLayout& layout = layouts_.get(key, width, font, [&] { return make(row, width, font); });
    keepHeightsFor(width, font);
    if (row >= 0 && static_cast<size_t>(row) < heights_.size()) {
        heights_[static_cast<size_t>(row)] = layout.height;
        measured_[static_cast<size_t>(row)] = true;
    }
    return layout;
}

ReturnCaseLayout ReturnCaseDelegate::make(int row, int width, const QFont& font) const {
    const L l = currentL();
    const Qt::LayoutDirection dir = l.rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const ReturnCase& c = model_->caseAt(row);
    const bool known = knownReturnCaseKind(c);
    ReturnCaseLayout out;
    const QRect inner(kPadX, kPadY, std::max(1, width - 2 * kPadX), 0);
    out.icon = QRect(inner.left(), inner.top(), kIcon, kIcon);
    const int left = inner.left() + kIcon + kIconGap;
    const int contentWidth = std::max(40, inner.right() - left + 1);
    int y = inner.top();
    const auto text = [&](ReturnCaseText::Part part, const QString& t, const QFont& f, const QRect& box, bool wraps) {
        out.texts.push_back({part, t, f, box, wraps});
    };
    // A paragraph across the row at `y`, as tall as its lines.
    const auto paragraph = [&](ReturnCaseText::Part part, const QString& t, const QFont& f) {
        const int h = paragraphHeight(t, f, contentWidth, dir);
        text(part, t, f, QRect(left, y, contentWidth, h), true);
        y += h;
    };

    // Each credit note: its number, date, party and total on one line, then its goods.
    const QFont bold = titleFont(font);
    const QFont small = smallFont(font);
    const QFontMetrics boldMetrics(bold), smallMetrics(small);
    const int titleHeight = std::max(boldMetrics.height(), smallMetrics.height());
    // Each credit note's goods take two lines, read or not, one line of them or two.
    const int goodsRoom =
        paragraphHeight(QStringLiteral("x") + QChar(QChar::LineSeparator) + QStringLiteral("x"), small, contentWidth, dir);
    if (known) {
        for (qsizetype i = 0; i < c.creditNoteIds.size(); ++i) {
            const QString number = isolate(c.creditNotes.value(i));
            const int numberWidth = std::min(boldMetrics.horizontalAdvance(number) + 2, contentWidth);
            text(ReturnCaseText::Part::Number, number, bold, QRect(left, y, numberWidth, titleHeight), false);
            if (const CreditNoteGoods* g = model_->goodsOf(c.creditNoteIds[i])) {
                const QString total = moneyInText(g->total);
                const int totalWidth = boldMetrics.horizontalAdvance(total) + 2;
                const QRect totalBox(left + contentWidth - totalWidth, y, totalWidth, titleHeight);
                if (totalBox.left() > left + numberWidth + 12)
                    text(ReturnCaseText::Part::Total, total, bold, totalBox, false);
                // The date and the party between them, cut at their end when the room is short.
                const QRect detailBox(QPoint(left + numberWidth + 12, y), QPoint(totalBox.left() - 13, y + titleHeight - 1));
                const QString detail = isolate(dayText(QDateTime::fromSecsSinceEpoch(g->date, Qt::LocalTime))) +
                                       QStringLiteral(" · ") +
                                       (g->partyName ? isolateName(*g->partyName) : l(texts::walkInCustomer));
                if (detailBox.width() > smallMetrics.averageCharWidth() * 4)
                    text(ReturnCaseText::Part::Detail,
                         smallMetrics.horizontalAdvance(detail) <= detailBox.width()
                             ? detail
                             : smallMetrics.elidedText(detail, Qt::ElideRight, detailBox.width()),
                         small, detailBox, false);
                y += titleHeight + 2;
                if (!g->lines.empty()) {
                    int h = 0;
                    QString goods = goodsInLines(l, g->lines, small, contentWidth, dir, kGoodsLines, &h);
                    if (h > goodsRoom) goods = smallMetrics.elidedText(goods, Qt::ElideRight, contentWidth);
                    text(ReturnCaseText::Part::Goods, goods, small, QRect(left, y, contentWidth, goodsRoom), true);
                }
            } else {
                y += titleHeight + 2;
                // Where the goods will show once read: a quiet bar, one line high.
                const int bar = std::max(4, smallMetrics.ascent() / 2);
                out.goodsToCome.push_back(
                    QRect(left, y + (smallMetrics.height() - bar) / 2, std::max(40, contentWidth * 2 / 5), bar));
            }
            y += goodsRoom + kBlockGap;
        }
    }

    // What the case is and what to do, whole.
    const int sentenceTop = y;
    const size_t sentenceText = out.texts.size();
    paragraph(ReturnCaseText::Part::Sentence, returnCaseSentence(c, l), font);

    // Why the last choice was refused.
    const QString problem = model_->problemAt(row);
    const bool busy = model_->isBusy(row);
    if (!busy && !problem.isEmpty()) {
        y += kBlockGap;
        paragraph(ReturnCaseText::Part::Problem, problem, font);
    }

    // The buttons, each as wide as its text, flowing onto a new line where the room ends.
    const QFont bf = buttonFont(font);
    const QFontMetrics bm(bf);
    const int bh = bm.height() + 14;
    const auto widthOf = [&](const QString& t) { return std::min(bm.horizontalAdvance(t) + 2 * kButtonPadX, contentWidth); };
    const auto flow = [&](const std::vector<int>& widths, std::vector<QPoint>* at) {
        int x = 0, line = 0;
        for (int w : widths) {
            if (x > 0 && x + w > contentWidth) {
                ++line;
                x = 0;
            }
            if (at) at->push_back({x, line});
            x += w + kButtonGap;
        }
        return widths.empty() ? 0 : line + 1;
    };
    std::vector<ReturnCaseButton> buttons;
    std::vector<int> widths;
    const qsizetype candidates = known && !c.creditNoteIds.isEmpty() ? c.candidateSaleIds.size() : 0;
    for (qsizetype i = 0; i < candidates; ++i) {
        buttons.push_back({ReturnCaseButton::Kind::Link, static_cast<int>(i),
                           texts::linkCreditNoteTo(l, c.candidateSales.value(i)), bf, {}});
        widths.push_back(widthOf(buttons.back().text));
    }
    if (flow(widths, nullptr) > kButtonLines) {
        // The first sales that fit with "Other sales (n)…", which offers every one of them.
        for (qsizetype shown = candidates - 1; shown >= 0; --shown) {
            std::vector<int> some(widths.begin(), widths.begin() + shown);
            const QString others = texts::otherSales(l, candidates - shown);
            some.push_back(widthOf(others));
            if (flow(some, nullptr) <= kButtonLines || shown == 0) {
                buttons.resize(static_cast<size_t>(shown));
                buttons.push_back({ReturnCaseButton::Kind::OtherSales, -1, others, bf, {}});
                widths = std::move(some);
                break;
            }
        }
    }
    std::vector<QPoint> at;
    const int lines = flow(widths, &at);
    const int top = y + kBlockGap + 2;
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i].rect = QRect(left + at[i].x(), top + at[i].y() * (bh + kButtonLineGap), widths[i], bh);
    int buttonLines = lines;
    if (handleable_) {
        // At the end of the last line when there is room, else on a line of its own.
        ReturnCaseButton handled{ReturnCaseButton::Kind::Handled, -1, l(texts::noticeHandled), bf, {}};
        const int w = widthOf(handled.text);
        int line = std::max(lines - 1, 0);
        if (lines == 0) buttonLines = 1;
        else if (at.back().x() + widths.back() + kButtonGap + w > contentWidth) buttonLines = ++line + 1;
        handled.rect = QRect(left + contentWidth - w, top + line * (bh + kButtonLineGap), w, bh);
        buttons.push_back(std::move(handled));
    }
    if (buttonLines > 0) y = top + buttonLines * bh + (buttonLines - 1) * kButtonLineGap;
    if (busy) {
        // A choice on its way: the buttons give their place to the words saying so.
        buttons.clear();
        if (buttonLines > 0)
            text(ReturnCaseText::Part::Status, l(texts::linkingCreditNote), font, QRect(left, top, contentWidth, bh), false);
        else {
            y += kBlockGap;
            paragraph(ReturnCaseText::Part::Status, l(texts::linkingCreditNote), font);
        }
    }
    out.buttons = std::move(buttons);
    out.height = std::max(y, inner.top() + kIcon) + kPadY + kCardGap;
    if (const ReturnCaseSettlement* done = model_->settlementAt(row)) {
        // What was done, where the sentence and the buttons were; nothing more to press.
        out.settled = true;
        out.buttons.clear();
        out.texts.resize(sentenceText);
        y = sentenceTop;
        paragraph(ReturnCaseText::Part::Done,
                  done->how == ReturnCaseSettlement::How::Linked ? texts::creditNoteLinked(l, done->creditNote, done->sale)
                                                                 : l(texts::caseMarkedHandled),
                  font);
        out.height = std::max(out.height, std::max(y, inner.top() + kIcon) + kPadY + kCardGap);
    }
    if (model_->hasRowStates()) out.height = std::max(out.height, held_.value(model_->keyAt(row)));
    return out;
}

QSize ReturnCaseDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= model_->rowCount()) return {};
    const int width = rowWidth(option.rect);
    return {width, heightOf(index.row(), width, option.font)};
}

int ReturnCaseDelegate::buttonAt(int row, const QRect& rowRect, const QFont& font, Qt::LayoutDirection direction,
                                 QPoint at) const {
    if (row < 0 || row >= model_->rowCount()) return -1;
    const ReturnCaseLayout& layout = layoutOf(row, rowWidth(rowRect), font);
    for (size_t i = 0; i < layout.buttons.size(); ++i)
        if (placed(rowRect, layout.buttons[i].rect, direction).contains(at)) return static_cast<int>(i);
    return -1;
}

void ReturnCaseDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    if (row < 0 || row >= model_->rowCount()) return;
    const ReturnCaseLayout& layout = layoutOf(row, rowWidth(option.rect), option.font);
    const auto [colors, scheme, dir, hovered] = startRowPaint(p, option);
    (void)hovered;  // the buttons light up under the mouse, not the whole card
    const QRect card = option.rect.adjusted(0, 0, 0, -kCardGap);
    // The row the keyboard is on (Enter offers its sales) is ringed.
    const bool current = (option.state & QStyle::State_HasFocus) != 0;
    p->setPen(current ? QPen(scheme.primary, 2) : QPen(colors.border, 1));
    p->setBrush(colors.card);
    p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const auto visual = [&](const QRect& r) { return placed(option.rect, r, dir); };

    p->drawPixmap(visual(layout.icon),
                  layout.settled ? materialIconPixmap(QStringLiteral("check_circle"), kIcon, colors.ok,
                                                      p->device()->devicePixelRatioF())
                                 : materialIconPixmap(QStringLiteral("receipt_long"), kIcon, scheme.error,
                                                      p->device()->devicePixelRatioF()));
    if (!layout.goodsToCome.empty()) {
        p->setPen(Qt::NoPen);
        p->setBrush(withOpacity(scheme.onSurfaceVariant, 0.14));
        for (const QRect& bar : layout.goodsToCome) p->drawRoundedRect(QRectF(visual(bar)), bar.height() / 2.0, bar.height() / 2.0);
    }
    for (const ReturnCaseText& t : layout.texts) {
        using Part = ReturnCaseText::Part;
        p->setPen(t.part == Part::Detail || t.part == Part::Goods || t.part == Part::Status ? scheme.onSurfaceVariant
                  : t.part == Part::Problem                                                  ? colors.danger
                                                                                             : scheme.onSurface);
        drawParagraph(p, visual(t.box), t.text, t.font, dir, t.wraps);
    }
    const bool busy = model_->isBusy(row);
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
        const ReturnCaseButton& b = layout.buttons[i];
        const QRect box = visual(b.rect);
        const bool lit = !busy && row == hoveredRow_ && static_cast<int>(i) == hoveredButton_;
        const bool quiet = b.kind == ReturnCaseButton::Kind::Handled;
        p->setPen(quiet ? Qt::NoPen : QPen(busy ? colors.border : scheme.outline, 1));
        p->setBrush(lit ? withOpacity(scheme.primary, 0.10) : QBrush(Qt::NoBrush));
        p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p->setFont(b.font);
        p->setPen(busy ? scheme.onSurfaceVariant : scheme.primary);
        p->drawText(box, Qt::AlignCenter, b.text);
    }
    p->restore();
}

}  // namespace vantrel
