#pragma once
// The till's product area: a QListView over TillProductModel painted by a delegate in one of the
// five tile styles. Tiles are painted, not built: a catalogue of 100 000 products costs no widget
// per product, and only tiles on screen ask for their pictures.

#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

#include "app/theme/tile_style.h"
#include "app/widgets/item_taps.h"
#include "modules/pos/till/till_product_model.h"

namespace vantrel {

class ProductTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ProductTileDelegate(TillProductModel* model, QObject* parent = nullptr);

    void setStyle(TileStyle style, bool touch);
    // The grid cell of the view: a tile and the gap after it.
    void setCell(QSize cell) { cell_ = cell; }
    // The unit's display name (for the stock line), e.g. "kg" → "كغ".
    void setUnitText(std::function<QString(const QString&)> unitText) { unitText_ = std::move(unitText); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The stock line of a tracked product ("2,5 kg"), or empty; `danger` when below 1 thousandth.
    QString stockLine(const ListedProduct& p, bool* danger) const;

private:
    void paintPicture(QPainter* p, const QRect& box, int row, const ListedProduct& product, bool tinted) const;

    TillProductModel* model_;
    TileStyle style_ = TileStyle::Cards;
    bool touch_ = false;
    QSize cell_;
    std::function<QString(const QString&)> unitText_;
};

class ProductArea : public QListView {
    Q_OBJECT
public:
    explicit ProductArea(TillProductModel* model, QWidget* parent = nullptr);

    void setTileStyle(TileStyle style, bool touch);
    TileStyle tileStyle() const { return style_; }
    ProductTileDelegate* tileDelegate() const { return delegate_; }
    int columns() const { return columns_; }
    // The width the grid's rows are laid out in.
    int gridWidth() const;

signals:
    // A tile or row tapped (once per tap, also the second of a quick pair made on it).
    void productChosen(const QString& productId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void relayout();
    void choose(const QModelIndex& index);

    TillProductModel* model_;
    ProductTileDelegate* delegate_;
    TileStyle style_ = TileStyle::Cards;
    bool touch_ = false;
    int columns_ = 1;
    ItemTaps taps_{this};
};

}  // namespace vantrel
