#pragma once
// The credit notes a sale's question names (CreditNoteQuestionException) as one scrolling list: a
// row of data per credit note, painted by a delegate and never a widget, so that the sale of a
// staple asked about hundreds of them opens at once and scrolls smoothly. Each row: the credit
// note's number, its date and customer, its total at the end, then its goods (name × quantity at
// price) on up to two lines, the rest counted. A search keeps the rows whose number, customer or
// goods hold the typed text; one row is chosen at a time (arrows, a click).
//
// The delegate lays a row out from the start side of the view's direction, once per width, font
// and language, so that a thousand rows are measured once.

#include <QAbstractListModel>
#include <QFont>
#include <QHash>
#include <QListView>
#include <QRect>
#include "app/lists/row_layouts.h"

#include <QStyledItemDelegate>

#include <vector>

#include "core/services/credit_note_question.h"

namespace vantrel {

class CreditNoteQuestionModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CreditNoteQuestionModel(QObject* parent = nullptr);

    void setCreditNotes(std::vector<CreditNoteGoods> notes);
    // Keeps the rows that hold `text` (number, customer, goods), all of them when it is blank.
    void setFilter(const QString& text);
    const QString& filter() const { return filter_; }

    // The rows shown; count(): every credit note, whatever the filter.
    int rowCount(const QModelIndex& parent = {}) const override;
    int count() const { return static_cast<int>(all_.size()); }
    // Display and accessible text: the whole row in words.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const CreditNoteGoods& noteAt(int row) const;
    int rowOf(const QString& id) const;  // -1 when not shown

private:
    void refilter();

    std::vector<CreditNoteGoods> all_;
    std::vector<int> shown_;  // indices into all_
    mutable std::vector<QString> haystack_;  // lower-case text searched, made when first searched
    QString filter_;
};

// A text of a row as it is drawn: on one line (cut to its box with an ellipsis where it is the
// detail) or on as many lines as its box is high.
struct CreditNoteRowText {
    enum class Part { Number, Detail, Total, Goods };
    Part part = Part::Goods;
    QString text;
    QFont font;
    QRect box;  // logical (left to right) within the row, from its top left corner
    bool wraps = false;
};

struct CreditNoteRowLayout {
    int height = 0;
    std::vector<CreditNoteRowText> texts;
};

class CreditNoteQuestionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CreditNoteQuestionDelegate(CreditNoteQuestionModel* model, QAbstractItemView* view, QObject* parent = nullptr);

    // The layout of `row` at `width` in `font` and the language shown (kept until either changes).
    const CreditNoteRowLayout& layoutOf(int row, int width, const QFont& font) const;
    // Where a box of a row's layout stands in `rowRect` (the item's rectangle) in `direction`.
    static QRect placed(const QRect& rowRect, const QRect& box, Qt::LayoutDirection direction);
    void forget() const { layouts_.forget(); }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CreditNoteRowLayout make(int row, int width, const QFont& font) const;

    CreditNoteQuestionModel* model_;
    QAbstractItemView* view_;
    mutable RowLayouts<CreditNoteRowLayout> layouts_;  // by credit note id
};

class CreditNoteQuestionList : public QListView {
    Q_OBJECT
public:
    explicit CreditNoteQuestionList(QWidget* parent = nullptr);

    CreditNoteQuestionModel* noteModel() const { return model_; }
    CreditNoteQuestionDelegate* noteDelegate() const { return delegate_; }
    // The credit note chosen (shown and selected); none when no row is.
    const CreditNoteGoods* chosen() const;
    // The height its first rows take at `width` (the viewport's), up to `most` pixels, the list's
    // frame included.
    int heightFor(int most, int width) const;

signals:
    void chosenChanged();

private:
    CreditNoteQuestionModel* model_;
    CreditNoteQuestionDelegate* delegate_;
};

}  // namespace vantrel
