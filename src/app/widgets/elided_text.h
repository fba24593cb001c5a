#pragma once
// Names (of products, customers, held sales) in a space that may be too narrow for them. A name is
// cut at the end of its own reading order and ends in an ellipsis, never clipped: a French name in
// the Arabic layout keeps its first words ("Lait demi-é…"), an Arabic name in the French layout
// keeps its first letters with the ellipsis on its left. Where the name sits (the start side) still
// follows the layout around it.

#include <QFontMetrics>
#include <QLabel>
#include <QString>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QPainter;

namespace vantrel {

// The direction `text` reads in by itself: that of its first strong letter (left to right when it
// has none, as for a bare number).
Qt::LayoutDirection textDirectionOf(const QString& text);

// `name` in a first-strong isolate (U+2068 … U+2069), for a name set in a text around it ("<name> ×
// 4"): it reads in its own direction, and a number after it stays outside it ("فيتامين C × 4" would
// otherwise show the count inside the Latin run, "فيتامين 4 × C").
QString isolateName(const QString& name);

// `text` cut at its own end with an ellipsis so that it takes at most `width` pixels of `fm`;
// unchanged when it fits. A variant's name ("<name> — <variant>") is cut in its name: the variant
// stays whole while a few letters of the name fit beside it.
QString elideName(const QString& text, const QFontMetrics& fm, int width);

// For a widget's text (a button, a title): `elideName`, and wrapped in a first-strong isolate
// (U+2068 … U+2069) when it was cut or reads against `around`, so that inside a paragraph of the
// other direction its ellipsis and trailing marks stay at its own end.
QString fitName(const QString& text, const QFontMetrics& fm, int width, Qt::LayoutDirection around);

// Paints `text` with the painter's font in `box`, on up to `maxLines` lines broken at words (at
// letters when a word is longer than the box), the last line cut by `elideName` when it does not
// all fit. `align` is logical (leading/trailing, left/right without Qt::AlignAbsolute) in the
// painter's layout direction, the direction around the name; each line reads in the name's own.
void drawName(QPainter* painter, const QRect& box, Qt::Alignment align, const QString& text, int maxLines = 1);

// The lines `drawName` would paint (for tests and for sizing).
QStringList nameLines(const QString& text, const QFont& font, int width, int maxLines);

// A one-line plain-text label for a name: it shrinks with its layout and shows as much of the name
// as fits, cut by `elideName`; the whole name is its tooltip while it is cut. Style sheets and text
// styles apply as to any QLabel; `text()` stays the whole name.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // What is painted now: the whole text, or its cut form.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

// An item delegate that paints each item's text as a name (cut at its own end with an ellipsis,
// in its own direction, at the view's start side); the rest is painted as usual. A row asks for no
// more width than its view shows, so a name too long for the view is cut with its ellipsis rather
// than scrolled sideways and read from its middle; `wholeWidth` tells a view how wide to be for
// every name to show whole. (A list view takes the width of its rows as they are laid out: one
// that changes width lays them out again when its resize mode is QListView::Adjust.)
class ElidedNameDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The width the viewport of `view` (painted by this delegate) needs for its widest row to show
    // its name whole.
    int wholeWidth(const QAbstractItemView* view) const;

private:
    mutable bool measuringWhole_ = false;
};

}  // namespace vantrel
