#pragma once
// An amount with its currency symbol, always left to right, its digits in equal cells so that
// amounts in a column line up whatever the font (Qt 6.4 cannot ask a font for tabular figures).

#include <QLabel>

#include <cstdint>

namespace vantrel {

class MoneyText : public QLabel {
    Q_OBJECT
public:
    explicit MoneyText(int64_t amount = 0, QWidget* parent = nullptr);

    int64_t amount() const { return amount_; }
    void setAmount(int64_t amount);
    // An invalid colour (the default) takes the label's text colour.
    void setColor(const QColor& color);
    // Re-reads the process-wide currency symbol.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // For item delegates: the width of `text` with equal digit cells, and its painting.
    static qreal tabularWidth(const QFont& font, const QString& text);
    static void paintTabular(QPainter* painter, const QRectF& rect, Qt::Alignment alignment, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int64_t amount_;
    QColor color_;
};

}  // namespace vantrel
