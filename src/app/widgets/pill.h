#pragma once
// A small, fully rounded label: the text in a colour, on that colour at 14 % opacity.

#include <QColor>
#include <QWidget>

namespace vantrel {

class Pill : public QWidget {
    Q_OBJECT
public:
    Pill(const QString& text, const QColor& color, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QColor color() const { return color_; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // For item delegates that paint pills in list rows.
    static QFont pillFont(const QFont& base);
    static QSize sizeFor(const QString& text, const QFont& base);
    static void paint(QPainter* painter, const QRect& rect, const QString& text, const QColor& color,
                      const QFont& base);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    QColor color_;
};

}  // namespace vantrel
