#pragma once
// The editor's product picker: a search field over the shop's active products (name or barcode),
// each row painted with its name, its barcode under it and its selling price at the end. It opens
// as a sheet 85 % of the window high and answers with the product tapped, or none when closed.

#include <QFuture>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/services/listed_products.h"

class QLineEdit;
class QListView;

namespace vantrel {

class AppScope;
class PickerModel;

class PickerDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit PickerDelegate(PickerModel* model, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PickerModel* model_;
};

// The sheet's content: follows the live product list while it is open.
class ProductPicker : public QWidget {
    Q_OBJECT
public:
    ProductPicker(AppScope* scope, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QListView* list() const { return list_; }
    PickerModel* model() const { return model_; }

    // Called with the product tapped (or the first one shown when Enter is pressed in the field).
    void setOnPicked(std::function<void(const ListedProduct&)> onPicked) { onPicked_ = std::move(onPicked); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pick(int row);

    QLineEdit* search_;
    QListView* list_;
    PickerModel* model_;
    std::function<void(const ListedProduct&)> onPicked_;
};

inline constexpr double kPickerSheetHeight = 0.85;
inline constexpr int kPickerSheetMaxWidth = 640;

// Opens the picker as a sheet over `context`'s window.
QFuture<std::optional<ListedProduct>> pickProduct(QWidget* context, AppScope* scope);

}  // namespace vantrel
