#pragma once
// The barcode labels dialog: labels for a set of products, on A4 sheets or a 40 × 30 mm roll,
// with in-store codes given first to products that have none. It follows the live product list,
// so codes given while it is open, and products deleted meanwhile, show at once.

#include <QDialog>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

#include "core/print/labels_pdf.h"
#include "core/services/listed_products.h"

class QButtonGroup;
class QLabel;
class QCheckBox;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vantrel {

class AppScope;

class LabelsDialog : public QDialog {
    Q_OBJECT
public:
    // `given`: the products it was opened with (used until the live list has loaded).
    LabelsDialog(AppScope* scope, std::vector<ListedProduct> given, QWidget* parent = nullptr);

    QLabel* countLabel() const { return count_; }
    QPushButton* assignButton() const { return assign_; }
    QPushButton* sheetButton() const { return sheet_; }
    QPushButton* rollButton() const { return roll_; }
    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }
    QLabel* copiesLabel() const { return copiesText_; }
    QCheckBox* priceBox() const { return price_; }
    QPushButton* printButton() const { return print_; }
    QProgressBar* progress() const { return progress_; }
    QPushButton* stopButton() const { return stop_; }
    int copies() const { return copies_; }
    LabelFormat format() const { return format_; }
    // The products it works on now, in list order.
    const std::vector<ListedProduct>& current() const { return current_; }

    void assignBarcodes();
    void print();

private:
    void follow();
    void showCounts();
    void setCopies(int copies);
    void setBuilding(bool building);

    AppScope* scope_;
    QSet<QString> ids_;
    std::vector<ListedProduct> given_;
    std::vector<ListedProduct> current_;
    int copies_ = 1;
    LabelFormat format_ = LabelFormat::sheet;
    std::shared_ptr<std::atomic<bool>> stopped_;  // the build under way was cancelled

    QLabel* count_;
    QPushButton* assign_;
    QPushButton* sheet_;
    QPushButton* roll_;
    QToolButton* minus_;
    QToolButton* plus_;
    QLabel* copiesText_;
    QCheckBox* price_;
    QPushButton* print_;
    QProgressBar* progress_;
    QPushButton* stop_;
};

// Opens the dialog for these products; the future finishes when it is closed.
QFuture<int> showLabelsDialog(QWidget* context, AppScope* scope, std::vector<ListedProduct> products);

}  // namespace vantrel
