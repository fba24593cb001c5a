#pragma once
// The product form: creates a product (with an opening stock, or as size and colour variants) or
// edits one (with its other barcodes, its price history, a recorded loss and deletion with undo).
// An edit is never saved over a row replaced meanwhile (a restore, another PC): Save is refused,
// the stored values are shown again and the form says so.
// Enter in a field saves as Save does (or says why not under the field), except where a scanner's
// Enter ends a code: a code of 6 to 14 digits in the name moves to a blank barcode, and a code in
// the other barcodes is followed by the separator for the next one.
// It opens through the back-office form host: a dialog of at most 560 × 720 from a 700-wide
// window, else a page.
//
//   showProductForm(this, scope);                          // a new product
//   showProductForm(this, scope, std::nullopt, code);      // a new product with its barcode
//   showProductForm(this, scope, wholeProductRow);         // edit

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

#include "app/widgets/money_field.h"
#include "core/db/tables/products.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace vantrel {

class AppScope;
class ProductThumb;

// Opens the form over `context`'s window; the future finishes when the form closes. `product` is
// the whole row to edit (with its picture, note and place); `barcode` prefills a new product.
// Without the right to manage products the form only shows the product (no Save, no Delete),
// unless `approved`: a manager approved this form on the spot.
QFuture<void> showProductForm(QWidget* context, AppScope* scope, std::optional<db::Product> product = std::nullopt,
                              std::optional<QString> barcode = std::nullopt, bool approved = false);

// Reads the product's whole row, then opens the form on it (nothing when it is gone meanwhile).
void openProductById(QWidget* context, AppScope* scope, const QString& productId);

// Gives the shared state the openers that the till ("Create product") and the global search use.
void registerProductForms(AppScope* scope);

// The rate field's text for a rate in basis points: 1900 → "19", 950 → "9,5", 1234 → "12,34",
// so that saving an untouched field stores the same rate again (parseRate reads it back).
QString rateText(int64_t basisPoints);

class ProductForm : public QWidget {
    Q_OBJECT
public:
    ProductForm(AppScope* scope, QWidget* caller, std::optional<db::Product> product, std::optional<QString> barcode,
                QWidget* parent = nullptr);

    bool editing() const { return product_.has_value(); }
    // Whether the form may save: the signed-in user's role manages products, or a manager approved
    // this form. Otherwise it shows the product read-only, says so, and offers no Save or Delete;
    // it follows the session and the roles' rights while open.
    bool mayChange() const;
    void allowChanges();
    QString title() const;
    // As tall as the host allows: the form scrolls inside it.
    QSize sizeHint() const override { return {560, 680}; }

    QLineEdit* nameField() const { return name_; }
    QLabel* nameError() const { return nameError_; }
    QLineEdit* barcodeField() const { return barcode_; }
    QComboBox* categoryBox() const { return category_; }
    QToolButton* newCategoryButton() const { return newCategory_; }
    MoneyField* priceField() const { return price_; }
    MoneyField* costField() const { return cost_; }
    MoneyField* price2Field() const { return price2_; }
    MoneyField* price3Field() const { return price3_; }
    QComboBox* unitBox() const { return unit_; }
    QLineEdit* rateField() const { return rate_; }
    QLabel* rateError() const { return rateError_; }
    QCheckBox* trackBox() const { return track_; }
    QCheckBox* quickBox() const { return quick_; }
    QLineEdit* openingField() const { return opening_->edit(); }
    QLineEdit* minField() const { return min_->edit(); }
    QToolButton* variantsToggle() const { return variantsToggle_; }
    QWidget* variantsBody() const { return variantsBody_; }
    QLineEdit* sizesField() const { return sizes_; }
    QLineEdit* coloursField() const { return colours_; }
    QPushButton* photoButton() const { return photo_; }
    QToolButton* removePhotoButton() const { return removePhoto_; }
    QLineEdit* locationField() const { return location_; }
    QLineEdit* extraField() const { return extra_; }
    QPlainTextEdit* noteField() const { return note_; }
    QPushButton* lossButton() const { return loss_; }
    QPushButton* historyButton() const { return history_; }
    QPushButton* saveButton() const { return save_; }
    QToolButton* deleteButton() const { return delete_; }
    const std::optional<QString>& image() const { return image_; }
    bool extrasLoaded() const { return extrasLoaded_; }

    void save();
    // Shows `product` as stored now; Save writes over it from then on.
    void showStored(const db::Product& product);
    void removeProduct();
    void newCategory();
    void pickPhoto();
    void showHistory();
    void recordLoss();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillCategories();
    void fillUnits();
    void followCosts();
    void followRights();
    void followTrack();
    void showImage();
    void setBusy(bool busy);
    void askOpenOther(const db::Product& other);
    void loadExtras();
    // After a Save refused because the row changed meanwhile: shows the stored row and says so.
    void reloadStored();

    AppScope* scope_;
    QPointer<QWidget> caller_;
    std::optional<db::Product> product_;
    QLabel* costKept_ = nullptr;  // the words under the cost that say its figure is kept
    std::optional<QString> givenBarcode_;
    std::optional<QString> cat_;
    QString unitCode_;
    std::optional<QString> image_;
    bool busy_ = false;
    bool approved_ = false;
    bool focused_ = false;
    bool extrasLoaded_ = false;
    QStringList storedExtras_;  // the other codes as read, once extrasLoaded_

    QLineEdit* name_;
    QLabel* nameError_;
    QLineEdit* barcode_;
    QComboBox* category_;
    QToolButton* newCategory_;
    MoneyField* price_;
    MoneyField* cost_;
    MoneyField* price2_;
    MoneyField* price3_;
    QComboBox* unit_;
    QLineEdit* rate_;
    QLabel* rateError_;
    QCheckBox* track_;
    QCheckBox* quick_;
    QWidget* stockRow_;
    QWidget* openingBox_;
    QuantityField* opening_;
    QuantityField* min_;
    QToolButton* variantsToggle_ = nullptr;
    QWidget* variantsBody_ = nullptr;
    QLineEdit* sizes_ = nullptr;
    QLineEdit* colours_ = nullptr;
    ProductThumb* thumb_;
    QPushButton* photo_;
    QToolButton* removePhoto_;
    QLineEdit* location_;
    QLineEdit* extra_;
    QPlainTextEdit* note_;
    QPushButton* loss_ = nullptr;
    QPushButton* history_ = nullptr;
    QPushButton* save_;
    QPushButton* cancel_;
    QLabel* viewOnly_;
    QWidget* body_;
    QToolButton* delete_ = nullptr;
};

}  // namespace vantrel
