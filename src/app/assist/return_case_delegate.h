#pragma once
// Paints a row of ReturnCaseModel as a card: for each of its credit notes, the number, date,
// party and total, then its goods (name × quantity at price); the case's sentence in full; why the
// last choice was refused, if it was; then its buttons, whole and never squeezed: one "Link to …"
// per sale it could belong to, wrapping to a second line, and when they need more than two lines
// "Other sales (n)…" in place of the rest; "Handled" at the end where the notices offer it. A
// kind of case this list does not know shows its sentence (and "Handled") only.
//
// A row's place never moves because of what it shows: its goods take two lines whether they are
// read yet or not (a quiet bar stands there until they come); while a choice is on its way the
// buttons give their place to "Linking…"; a case settled here says what was done where its
// sentence and buttons were. A row that was laid out keeps at least that height for as long as
// the view shows the same width, font and language: the rows below it stay where they are.
//
// Laid out from the start side of the view's direction. A row's layout depends on the view's width
// and is kept per case until the width, the language or the row changes, so that thousands of rows
// are measured once.
//
// Laying out one row takes its texts' shaping: thousands of them take seconds. The view learns a
// row's height (sizeHint) without it: the row's own height once it was laid out, else that of the
// first row of the same shape (kind, credit notes, goods, sales, what it says below), which is the
// height of most rows; the list then lays the rows out one slice at a time (measure) and places the
// rows again where a height differed, and the rows in view are laid out before they are painted.

#include <QFont>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include "app/lists/row_layouts.h"

#include <QStyledItemDelegate>

class QAbstractItemView;

#include <vector>

namespace vantrel {

class ReturnCaseModel;
struct ReturnCase;

// Whether the list shows the goods and sales of a case of this kind (else its sentence only).
bool knownReturnCaseKind(const ReturnCase& c);

struct ReturnCaseButton {
    enum class Kind { Link, OtherSales, Handled };
    Kind kind = Kind::Link;
    int sale = -1;  // Link: the index of its sale in the case's candidates
    QString text;
    QFont font;
    QRect rect;  // logical (left to right) within the row, from the row's top left corner
};

// A text of a row as it is drawn: whole on one line, or on as many lines as its box is high.
struct ReturnCaseText {
    enum class Part { Number, Detail, Total, Goods, Sentence, Status, Problem, Done };
    Part part = Part::Sentence;
    QString text;  // as drawn (the detail cut to its box with an ellipsis)
    QFont font;
    QRect box;  // logical, as the buttons' rects
    bool wraps = false;
};

struct ReturnCaseLayout {
    int height = 0;
    QRect icon;
    std::vector<ReturnCaseText> texts;
    std::vector<ReturnCaseButton> buttons;
    std::vector<QRect> goodsToCome;  // where goods not read yet will show (logical, as the texts)
    bool settled = false;
};

class ReturnCaseDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `view` gives the width rows wrap in (its viewport's).
    ReturnCaseDelegate(ReturnCaseModel* model, QAbstractItemView* view, QObject* parent = nullptr);

    // Whether rows offer "Handled" (the notices' list does; the data check lists every case).
    void setHandleable(bool handleable);
    bool handleable() const { return handleable_; }

    // The layout of `row` at `width` in the view's font and language (kept until either changes).
    const ReturnCaseLayout& layoutOf(int row, int width, const QFont& font) const;
    // Where a button stands on screen: `rect` of a button of `row` mapped into `rowRect` (the
    // item's rectangle) in `direction`.
    static QRect placed(const QRect& rowRect, const QRect& rect, Qt::LayoutDirection direction);
    // The button of `row` whose drawn box holds `at` (viewport coordinates), or -1.
    int buttonAt(int row, const QRect& rowRect, const QFont& font, Qt::LayoutDirection direction, QPoint at) const;

    // The button under the mouse, drawn lit; (-1, -1): none.
    void setHovered(int row, int button);

    // The layouts of the cases of `keys` (at `rows`, the same order) are made again when next asked,
    // at least as high as they were; every one when empty.
    void forget(const QStringList& keys, const QList<int>& rows = {});
    // The texts of those cases changed (their goods came), not their heights; every case's when empty.
    void forgetTexts(const QStringList& keys);

    // Whether `row` is laid out at `width` in `font` (its height is then its own, not its shape's).
    bool isMeasured(int row, int width, const QFont& font) const;
    // The height sizeHint gives `row` at `width` in `font`: its own when laid out, else its shape's.
    int heightOf(int row, int width, const QFont& font) const;
    // While the view places every row in one pass (`width`, `font` and the language the same for
    // each), the heights are known to be for them: not checked again for each of thousands of rows.
    void beginPlacing(int width, const QFont& font) const;
    void endPlacing() const { placingWidth_ = -1; }
    // Lays `row` out to learn its own height, without keeping the layout unless it is kept already
    // (a list of thousands is measured through, its layouts made again when shown).
    int measure(int row, int width, const QFont& font) const;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;


private:
    ReturnCaseLayout make(int row, int width, const QFont& font) const;
    int rowWidth(const QRect& given) const;
    // The heights by row at `width` in `font` and the language shown, emptied when any changed.
    void keepHeightsFor(int width, const QFont& font) const;
    quint64 shapeOf(int row) const;
    void followRows();

    ReturnCaseModel* model_;
    QAbstractItemView* view_;
    bool handleable_ = false;
    int hoveredRow_ = -1;
    int hoveredButton_ = -1;
    mutable RowLayouts<ReturnCaseLayout> layouts_;  // by the case's key
    // By row: the height sizeHint gives (0: not asked yet) and whether it is the row's own.
    mutable std::vector<int> heights_;
    mutable std::vector<bool> measured_;
    mutable QHash<quint64, int> shapeHeights_;  // a shape's height: its first row laid out
    // By case: the height its row had when its layout was last made again (it never gets lower).
    mutable QHash<QString, int> held_;
    mutable int heightsWidth_ = -1;
    mutable int placingWidth_ = -1;  // placing every row at this width (beginPlacing)
    mutable QFont heightsFont_;
    mutable int heightsLang_ = -1;
};

}  // namespace vantrel
