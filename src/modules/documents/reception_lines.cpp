/*
 * Stores and draws the rows of a reception. The model keeps the order line of a row, the quantity
 * received before, the field's text and, after a scan, the text that was scanned. The delegate
 * paints from the model's roles, and when a row is edited it lays a line edit over the painted
 * field. A change of that text goes through commitData and setModelData into the model, whose
 * dataChanged comes back to the editor in setEditorData and is recognised there as its own.
 */
#include "modules/documents/reception_lines.h"

#include <QApplication>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/scan_guard.h"
#include "app/widgets/toast.h"
#include "core/money/money_text.h"
#include "l10n/document_view_texts.h"
#include "l10n/stored_value_texts.h"
#include "modules/documents/order_reception.h"

namespace vantrel {

namespace {

// Space above and below a row's content. rowHeight adds it while fieldRect and paint take it off
// again, so they have to share one value.
constexpr int kReceptionPadding = 6;
constexpr int kGap = 12;

QFont boldOf(QFont f) {
    f.setBold(true);
    return f;
}

// A QFont is sized in points or in pixels and reports -1 for the other, so the size in use is the
// one scaled. In pixels the division rounds down, 15 becoming 12, and the floor of 1 is there
// because Qt does not accept a pixel size of 0.
QFont smallOf(QFont f) {
    if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * 0.86);
    else if (f.pixelSize() > 0) f.setPixelSize(std::max(1, f.pixelSize() * 86 / 100));
    return f;
}

}  // namespace

ReceptionLinesModel::ReceptionLinesModel(std::vector<db::DocumentLine> lines, const QtyByProduct& received,
                                         QObject* parent)
    : QAbstractListModel(parent) {
    rows_.reserve(lines.size());
    for (db::DocumentLine& line : lines) {
        Row row;
        // Both quantities are worked out from the line, so they come before the line is moved into
        // the row.
        row.soFar = receivedSoFar(line, received);
        row.typed = formatQty(remainingToReceive(line, received));
        row.line = std::move(line);
        rows_.push_back(std::move(row));
    }
}

// A valid parent is itself a row, and rows have no children, so a view asking below one must get
// 0.
int ReceptionLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ReceptionLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return row.line.label;
        case Qt::EditRole:
            return row.typed;
        case ReceivedTextRole:
            // Composed when asked: a change of language shows at the next paint.
            return texts::docReceivedOf(currentL(), formatQty(row.soFar), formatQty(row.line.qty));
        default:
            return {};
    }
}

// The scan is kept as the text it left and not as a flag, so editing lifts it without further
// bookkeeping. After a scan of 12345678 both texts match; deleting the last digit leaves 1234567
// and the row no longer counts as scanned. Typing the same code back in makes it match again.
bool ReceptionLinesModel::holdsScan(int row) const {
    const Row& r = rows_[size_t(row)];
    return r.scanned && *r.scanned == r.typed;
}

bool ReceptionLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role == ScannedRole && index.isValid() && index.row() < rowCount()) {
        Row& row = rows_[size_t(index.row())];
        // Remembers the text the row holds at this moment, so the scanned code has to be stored
        // through EditRole first. No dataChanged follows, since nothing painted depends on the
        // mark.
        row.scanned = value.toBool() ? std::optional<QString>(row.typed) : std::nullopt;
        return true;
    }
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount()) return false;
    QString& typed = rows_[size_t(index.row())].typed;
    const QString text = value.toString();
    // Unchanged text counts as accepted but sends no signal, so the view is not told of a change
    // that did not happen.
    if (typed == text) return true;
    // Text that is no number is stored too; it is judged when the dialog is confirmed. It is in
    // place before the signal, because the view reads it back in response.
    typed = text;
    emit dataChanged(index, index, {Qt::EditRole});
    return true;
}

Qt::ItemFlags ReceptionLinesModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// The taller of the two stacked texts and the field decides. With heights of 18 for the bold and
// normal fonts and 15 for the small one, the texts need 18 + 2 + 15 = 35 and the field 18 + 14 =
// 32, so the row is 35 + 12 = 47 pixels high.
int ReceptionLineDelegate::rowHeight(const QFont& font) {
    const int texts = QFontMetrics(boldOf(font)).height() + 2 + QFontMetrics(smallOf(font)).height();
    const int field = QFontMetrics(font).height() + 14;
    return kReceptionPadding * 2 + std::max(texts, field);
}

// The field is at least 24 pixels high unless the row itself is lower: a row of 47 gives 35, one
// of 30 gives 24, one of 20 gives 20. The + 1 is needed because QRect::right() is the last pixel
// inside the rectangle. The box is laid out left to right first, then mirrored by visualRect.
QRect ReceptionLineDelegate::fieldRect(const QRect& row, Qt::LayoutDirection direction) {
    const int height = std::min(row.height(), std::max(24, row.height() - 2 * kReceptionPadding));
    const QRect box(row.right() - kFieldWidth + 1, row.top() + (row.height() - height) / 2, kFieldWidth, height);
    return QStyle::visualRect(direction, row, box);
}

QSize ReceptionLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight(option.font)};
}

void ReceptionLineDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto& scheme = currentTheme().scheme;
    const Qt::LayoutDirection dir = option.direction;
    // The painter is shared with the other rows, so the pen, font and direction set below must be
    // put back by the restore at the end.
    p->save();
    p->setLayoutDirection(dir);
    if (index.row() + 1 < index.model()->rowCount()) {
        p->setPen(appColors().border);
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    const QRect in = option.rect.adjusted(0, kReceptionPadding, 0, -kReceptionPadding);
    const QRect field = fieldRect(option.rect, dir);
    // The texts take the row up to a gap before the field, at the start side.
    const QRect textsLtr(in.left(), in.top(), std::max(0, in.width() - kFieldWidth - kGap), in.height());
    const QRect texts = QStyle::visualRect(dir, in, textsLtr);
    const QFont bold = boldOf(option.font);
    const QFont small = smallOf(option.font);
    const int labelHeight = QFontMetrics(bold).height();
    const int smallHeight = QFontMetrics(small).height();
    // Label, gap and smaller text are centred as one block; where the field sets the row's height,
    // the space left over is split above and below them.
    const int top = texts.top() + (texts.height() - labelHeight - 2 - smallHeight) / 2;
    p->setPen(scheme.onSurface);
    p->setFont(bold);
    drawName(p, QRect(texts.left(), top, texts.width(), labelHeight), Qt::AlignLeading | Qt::AlignVCenter,
             index.data(Qt::DisplayRole).toString());
    p->setFont(small);
    p->setPen(scheme.onSurfaceVariant);
    p->drawText(QRect(texts.left(), top + labelHeight + 2, texts.width(), smallHeight),
                int(Qt::AlignLeading | Qt::AlignVCenter), index.data(ReceptionLinesModel::ReceivedTextRole).toString());

    // The field as the style draws a line edit, its quantity centred and left to right.
    const QWidget* widget = option.widget;
    // A view item option may come without a widget, in which case the application's style draws
    // the field.
    QStyle* style = widget ? widget->style() : QApplication::style();
    QStyleOptionFrame frame;
    frame.rect = field;
    frame.state = QStyle::State_Enabled | QStyle::State_Sunken;
    frame.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, widget);
    frame.midLineWidth = 0;
    frame.palette = option.palette;
    frame.direction = Qt::LeftToRight;
    frame.features = QStyleOptionFrame::None;
    style->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, p, widget);
    p->setFont(option.font);
    p->setPen(scheme.onSurface);
    p->setLayoutDirection(Qt::LeftToRight);
    p->drawText(field, Qt::AlignCenter, index.data(Qt::EditRole).toString());
    p->restore();
}

QWidget* ReceptionLineDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("receptionField"));
    field->setAlignment(Qt::AlignCenter);
    field->setLayoutDirection(Qt::LeftToRight);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // What is typed reaches the model at once: confirming never loses the last keystrokes.
    auto* self = const_cast<ReceptionLineDelegate*>(this);
    // commitData makes the view call setModelData for this editor. The cast is needed because
    // createEditor is const and the signal is not.
    connect(field, &QLineEdit::textChanged, self, [self, field] { emit self->commitData(field); });
    // A code scanned into the field is no quantity received: held as such, and said at once.
    connect(guardAgainstScans(field), &ScanGuard::scanned, field, [row = QPersistentModelIndex(index), field] {
        // The persistent index follows its row if the model changes and turns invalid if the row
        // goes away, so the mark cannot land on another line.
        if (!row.isValid()) return;
        const_cast<QAbstractItemModel*>(row.model())->setData(row, true, ReceptionLinesModel::ScannedRole);
        toast(field, texts::rowQuantityScanned(currentL(), row.data(Qt::DisplayRole).toString()), true);
    });
    return field;
}

// Runs when the field opens and again after a dataChanged of its row, so also after a key typed
// into it. Without the early return, selectAll would mark the text after the first digit and the
// next one would replace it: typing 12 would leave 2.
void ReceptionLineDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* field = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    if (field->text() == text) return;  // the echo of its own typing: the caret stays where it is
    {
        // Not typed: nothing to hand back to the model (the view may not know the editor yet).
        const QSignalBlocker quiet(field);
        field->setText(text);
    }
    field->selectAll();
}

// The cast relies on createEditor, which makes nothing but line edits.
void ReceptionLineDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

// Takes the same fieldRect as paint, so the editor covers the painted field in both reading
// directions.
void ReceptionLineDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                 const QModelIndex&) const {
    editor->setGeometry(fieldRect(option.rect, option.direction));
}

}  // namespace vantrel
