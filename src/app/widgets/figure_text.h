#pragma once
// A figure standing alone (an amount, a count, a total): always left to right, its digits in equal
// cells so that figures in a column line up whatever the font (Qt 6.4 cannot ask a font for tabular
// figures), and always whole. A figure read with its first digits gone ("780 DA" of 12 780 DA)
// reads as another, real figure, so it is never cut at either end and never elided: given less
// room than its font needs, it is drawn in smaller type until it fits.
//
// By default it asks its whole width of its layout; a figure that may be set smaller when room is
// short (a card's large figure) says how much smaller with `setSmallestScale`, and asks only that.

#include <QLabel>

namespace vantrel {

class FigureText : public QLabel {
    Q_OBJECT
public:
    explicit FigureText(const QString& text = QString(), QWidget* parent = nullptr);

    // An invalid colour (the default) takes the label's text colour.
    void setColor(const QColor& color);
    QColor color() const { return color_; }

    // How much smaller than its font its layout may set it when room is short: 0.75 asks three
    // quarters of its width at the least; 1 (the default) asks its whole width.
    void setSmallestScale(qreal scale);

    // The font it is drawn with at its present width: its own, or smaller where room is short.
    QFont shownFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // For item delegates: the width of `text` with equal digit cells, and its painting.
    static qreal tabularWidth(const QFont& font, const QString& text);
    static void paintTabular(QPainter* painter, const QRectF& rect, Qt::Alignment alignment, const QString& text);
    // `font` made smaller, as little as needed, so that `text` takes at most `width` pixels of it
    // with equal digit cells; `font` itself when it already fits.
    static QFont fittedFont(const QFont& font, const QString& text, qreal width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize sizeFor(const QFont& font) const;

    QColor color_;
    qreal smallest_ = 1.0;
};

}  // namespace vantrel
