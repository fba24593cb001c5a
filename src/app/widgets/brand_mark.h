#pragma once
// The program's logo, painted: angle brackets around a rising bar chart on a dark rounded square.

#include <QWidget>

namespace vantrel {

class BrandMark : public QWidget {
    Q_OBJECT
public:
    explicit BrandMark(int size = 44, QWidget* parent = nullptr);

    // Paints the mark into the square `rect` (also for pixmaps and window icons).
    static void paint(QPainter* painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vantrel
