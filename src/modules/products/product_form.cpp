#include "modules/products/product_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/users/require_permission.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/confirm_dialog.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/field_check.h"
#include "app/widgets/field_line_layout.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/ink_room.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/form_validation.h"
#include "app/widgets/money_field.h"
#include "app/widgets/page_host.h"
#include "app/widgets/product_thumb.h"
#include "app/widgets/read_only_fields.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/display/product_image.h"
#include "core/money/money_text.h"
#include "core/services/product_form_save.h"
#include "core/services/product_variants.h"
#include "core/services/stale_form.h"
#include "l10n/common_texts.h"
#include "l10n/failure_texts.h"
#include "l10n/pos_texts.h"
#include "l10n/products_texts.h"
#include "l10n/settings_texts.h"
#include "modules/products/new_category_dialog.h"
#include "modules/products/price_history_dialogs.h"

namespace vantrel {

namespace {

// A price or a cost the product holds past what its field takes (an older PC's figure, a cost
// landing costs gave before they were bounded) is no typing slip: the field takes it, and any
// figure below it, never more. A new product's field keeps the bound. Set before the field shows
// the figure.
void takeHeldFigure(MoneyField* field, std::function<int64_t()> held) {
    field->setBound([held = std::move(held)] { return std::max(fieldBounds::unitPrice, held()); });
}

// The words under `field` (named `name`) that say such a figure is kept and may only come down;
// silent while the form hides the field (a cost the user may not see).
QLabel* keptWords(MoneyField* field, const Text& name, QWidget* parent) {
    QLabel* note = plainLabel(QString(), TextStyle::BodySmall, parent);
    note->setObjectName(field->objectName() + QStringLiteral("Kept"));
    note->setWordWrap(true);
    note->hide();
    const auto say = [field, note, &name] {
        const std::optional<int64_t> figure = field->amount();
        const bool kept = figure && *figure > fieldBounds::unitPrice;
        note->setText(kept ? texts::prodKeptAsStored(currentL(), currentL()(name), moneyInText(fieldBounds::unitPrice)) : QString());
        note->setVisible(kept && !field->isHidden());
    };
    QObject::connect(field, &MoneyField::textChanged, note, say);
    followLanguage(note, say);
    return note;
}

// The label follows the view's language while the form is open.
QWidget* labelled(const Text& label, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, box), label));
    field->setParent(box);
    v->addWidget(field);
    return box;
}

QLineEdit* ltrField(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    keepLeftToRight(e);
    return e;
}

std::optional<QString> trimmedOrNone(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// Before `part` hides: a field of it that has the focus hands it to `switcher`, the switch that
// hides it. Left to Qt, the focus would go to the next widget that takes it, the picture button
// below, and the next Enter would open "Choose a picture" instead of saving.
void keepFocusOut(QWidget* part, QWidget* switcher) {
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && part->isAncestorOf(focused)) switcher->setFocus(Qt::OtherFocusReason);
}

QString variantsMessage(const L& l, int n) {
    const QString count = QString::number(n);
    return l.pick(QStringLiteral("تم إنشاء ") + count + QStringLiteral(" منتجات (واحد لكل مقاس ولون)"),
                  count + QStringLiteral(" products created (one per size and colour)"),
                  count + QStringLiteral(" produits créés (un par taille et couleur)"));
}

}  // namespace

QString rateText(int64_t bp) {
    const bool negative = bp < 0;
    const int64_t a = negative ? -bp : bp;
    QString out = QString::number(a / 100);
    if (const int64_t frac = a % 100; frac != 0) {
        QString f = QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
        out += QLatin1Char(',') + f;
    }
    return negative ? QLatin1Char('-') + out : out;
}

QFuture<void> showProductForm(QWidget* context, AppScope* scope, std::optional<db::Product> product,
                              std::optional<QString> barcode, bool approved) {
    auto* form = new ProductForm(scope, context, std::move(product), std::move(barcode));
    if (approved) form->allowChanges();
    const QString title = form->title();
    QFuture<int> shown = showFormHost(context, form, title);
    // The title ("New product", "Edit product") follows the view's language while open.
    followLanguage(form, [form] { setHostTitle(form, form->title()); });
    return continueOn(context, std::move(shown)).then([](int) {});
}

void openProductById(QWidget* context, AppScope* scope, const QString& productId) {
    QPointer<QWidget> guard(context);
    continueOn(context, ProductFormStore(scope->db(), scope->deviceId(), scope->clock()).product(productId))
        .then([guard, scope](const std::optional<db::Product>& p) {
            if (guard && p) showProductForm(guard, scope, *p);
        })
        .onFailed([guard] { failureToast(guard, std::current_exception()); });
}

void registerProductForms(AppScope* scope) {
    // A new product is the Products screen's work: a role without its right (a cashier's "Create
    // product" at the till) needs a manager's approval on the spot, which then holds for that form.
    scope->productFormOpener = [scope](QWidget* context, const QString& barcode) {
        QPointer<QWidget> guard(context);
        continueOn(context, requirePermission(context, scope, Permission::manageProducts))
            .then([guard, scope, barcode](bool allowed) {
                if (guard && allowed) showProductForm(guard, scope, std::nullopt,
                                                         barcode.isEmpty() ? std::nullopt : std::optional<QString>(barcode), true);
            });
    };
    scope->productOpener = [scope](QWidget* context, const QString& id) { openProductById(context, scope, id); };
}

ProductForm::ProductForm(AppScope* scope, QWidget* caller, std::optional<db::Product> product,
                         std::optional<QString> barcode, QWidget* parent)
    : QWidget(parent), scope_(scope), caller_(caller), product_(std::move(product)), givenBarcode_(std::move(barcode)) {
    setObjectName(QStringLiteral("productForm"));
    const L l = currentL();
    const bool edit = product_.has_value();
    const db::Product p = product_.value_or(db::Product{});

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = body_ = new QWidget(scroll);
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(24, 12, 24, 12);
    v->setSpacing(12);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    viewOnly_ = bindText(plainLabel(QString(), TextStyle::BodySmall, body), texts::viewOnly);
    viewOnly_->setObjectName(QStringLiteral("productViewOnly"));
    viewOnly_->setWordWrap(true);
    viewOnly_->hide();
    v->addWidget(viewOnly_);

    if (edit) {
        auto* top = new QHBoxLayout;
        top->addStretch(1);
        delete_ = new QToolButton(body);
        delete_->setObjectName(QStringLiteral("productDelete"));
        delete_->setIcon(materialIcon(QStringLiteral("delete"), appColors().danger));
        delete_->setIconSize(QSize(22, 22));
        delete_->setAutoRaise(true);
        followLanguage(delete_, [b = delete_] { b->setToolTip(currentL()(texts::prodDelete)); });
        connect(delete_, &QToolButton::clicked, this, &ProductForm::removeProduct);
        top->addWidget(delete_);
        v->addLayout(top);
    }

    // Name, with its own error line.
    name_ = new QLineEdit(body);
    name_->setObjectName(QStringLiteral("productName"));
    name_->setText(edit ? p.name : QString());
    nameError_ = plainLabel(QString(), TextStyle::Error, body);
    nameError_->setObjectName(QStringLiteral("productNameError"));
    nameError_->hide();
    auto* nameBox = labelled(texts::prodName, name_, body);
    nameBox->layout()->addWidget(nameError_);
    v->addWidget(nameBox);
    // Enter in the name: a scanned code moves to the barcode (eventFilter); any other text saves.
    name_->installEventFilter(this);

    barcode_ = ltrField(body);
    barcode_->setObjectName(QStringLiteral("productBarcode"));
    barcode_->addAction(materialIcon(QStringLiteral("qr_code_scanner"), currentTheme().iconColor),
                        QLineEdit::LeadingPosition);
    barcode_->setText(edit && p.barcode ? *p.barcode : givenBarcode_.value_or(QString()));
    if (edit && p.barcode && p.barcode->isEmpty()) barcode_->setText(givenBarcode_.value_or(QString()));
    v->addWidget(labelled(texts::prodBarcode, barcode_, body));

    // Category and its "New category" button.
    cat_ = edit ? p.categoryId : std::nullopt;
    category_ = new QComboBox(body);
    category_->setObjectName(QStringLiteral("productCategory"));
    newCategory_ = new QToolButton(body);
    newCategory_->setObjectName(QStringLiteral("newCategory"));
    newCategory_->setIcon(materialIcon(QStringLiteral("create_new_folder"), currentTheme().iconColor));
    newCategory_->setIconSize(QSize(22, 22));
    followLanguage(newCategory_, [b = newCategory_] { b->setToolTip(currentL()(texts::prodNewCategory)); });
    auto* catRow = new QWidget(body);
    auto* catH = new QHBoxLayout(catRow);
    catH->setContentsMargins(0, 0, 0, 0);
    catH->addWidget(category_, 1);
    catH->addWidget(newCategory_);
    v->addWidget(labelled(texts::prodCategory, catRow, body));
    connect(category_, &QComboBox::activated, this, [this](int i) {
        const QVariant id = category_->itemData(i);
        cat_ = id.isValid() && !id.toString().isEmpty() ? std::optional<QString>(id.toString()) : std::nullopt;
    });
    connect(newCategory_, &QToolButton::clicked, this, &ProductForm::newCategory);

    // Prices.
    price_ = new MoneyField(l(texts::prodPrice), body);
    followLanguage(price_, [f = price_] { f->setLabel(currentL()(texts::prodPrice)); });
    price_->setObjectName(QStringLiteral("productPrice"));
    takeHeldFigure(price_, [this] { return product_ ? product_->price : 0; });
    price_->setValidator([](std::optional<int64_t> amount) -> std::optional<QString> {
        if (!amount) return currentL()(texts::prodRequired);
        return std::nullopt;
    });
    cost_ = new MoneyField(l(texts::prodCost), body);
    followLanguage(cost_, [f = cost_] { f->setLabel(currentL()(texts::prodCost)); });
    cost_->setObjectName(QStringLiteral("productCost"));
    takeHeldFigure(cost_, [this] { return product_ ? product_->cost : 0; });
    if (edit) {
        price_->setText(formatMoney(p.price, false));
        cost_->setText(formatMoney(p.cost, false));
    }
    // Side by side, what each says under the two, across the form: an error under one keeps the
    // other in place, and a sentence under half of the form would stand in a column of short lines.
    auto* priceRow = new FieldLineLayout(nullptr, 12);
    priceRow->addField(price_, {keptWords(price_, texts::prodPrice, body)});
    costKept_ = keptWords(cost_, texts::prodCost, body);
    priceRow->addField(cost_, {costKept_});
    v->addLayout(priceRow);
    price2_ = new MoneyField(l(texts::prodPrice2), body);
    followLanguage(price2_, [f = price2_] { f->setLabel(currentL()(texts::prodPrice2)); });
    price2_->setObjectName(QStringLiteral("productPrice2"));
    takeHeldFigure(price2_, [this] { return product_ ? product_->price2 : 0; });
    price3_ = new MoneyField(l(texts::prodPrice3), body);
    followLanguage(price3_, [f = price3_] { f->setLabel(currentL()(texts::prodPrice3)); });
    price3_->setObjectName(QStringLiteral("productPrice3"));
    takeHeldFigure(price3_, [this] { return product_ ? product_->price3 : 0; });
    if (edit && p.price2 != 0) price2_->setText(formatMoney(p.price2, false));
    if (edit && p.price3 != 0) price3_->setText(formatMoney(p.price3, false));
    auto* levelRow = new FieldLineLayout(nullptr, 12);
    levelRow->addField(price2_, {keptWords(price2_, texts::prodPrice2, body)});
    levelRow->addField(price3_, {keptWords(price3_, texts::prodPrice3, body)});
    v->addLayout(levelRow);

    // Unit and rate.
    unitCode_ = edit ? p.unit : db::units::pcs;
    unit_ = new QComboBox(body);
    unit_->setObjectName(QStringLiteral("productUnit"));
    connect(unit_, &QComboBox::activated, this, [this](int i) { unitCode_ = unit_->itemData(i).toString(); });
    rate_ = ltrField(body);
    rate_->setObjectName(QStringLiteral("productRate"));
    const BusinessProfile* profile = scope_->profile().value();
    rate_->setText(rateText(edit ? p.taxRate : (profile ? profile->defaultVat : 0)));
    // A rate that is no number, below 0 or above 100 % is said here at Save; the next change takes
    // it away.
    rateError_ = new FieldCheck(rate_, vantrel::rateError, body);
    auto* unitRow = new FieldLineLayout(nullptr, 12);
    unitRow->addField(labelled(texts::prodUnit, unit_, body));
    unitRow->addField(labelled(texts::prodRate, rate_, body), {rateError_});
    v->addLayout(unitRow);
    // The combos' own wordings (no category, the units' names) follow the view's language.
    followLanguage(unit_, [this] {
        const L l = currentL();
        if (category_->count() > 0) category_->setItemText(0, l(texts::prodNoCategory));
        for (int i = 0; i < unit_->count(); ++i) unit_->setItemText(i, unitLabel(l, unit_->itemData(i).toString()));
    });

    track_ = bindText(new QCheckBox(body), texts::prodTrack);
    track_->setObjectName(QStringLiteral("productTrack"));
    track_->setChecked(edit ? p.trackStock : true);
    quick_ = bindText(new QCheckBox(body), texts::prodQuick);
    quick_->setObjectName(QStringLiteral("productQuick"));
    quick_->setChecked(edit ? p.quick : false);
    v->addWidget(track_);
    v->addWidget(quick_);

    stockRow_ = new QWidget(body);
    auto* stockH = new FieldLineLayout(stockRow_, 12);
    opening_ = quantityField(texts::prodOpening, stockRow_);
    opening_->setObjectName(QStringLiteral("productOpening"));
    opening_->setBound(fieldBounds::stockQuantity);
    // The stock there is as the product is made, as a count and an import set it: it may be below
    // 0 when more was sold than recorded. A threshold takes no sign.
    opening_->setSigned(true);
    openingBox_ = opening_;
    openingBox_->setVisible(!edit);
    min_ = quantityField(texts::prodMinStock, stockRow_);
    min_->setObjectName(QStringLiteral("productMin"));
    min_->setBound(fieldBounds::stockQuantity);
    if (edit) min_->setText(formatQty(p.minStock));
    stockH->addField(opening_);
    stockH->addField(min_);
    v->addWidget(stockRow_);
    connect(track_, &QCheckBox::toggled, this, &ProductForm::followTrack);

    if (!edit) {
        variantsToggle_ = new QToolButton(body);
        variantsToggle_->setObjectName(QStringLiteral("variantsToggle"));
        bindText(variantsToggle_, texts::prodVariants);
        variantsToggle_->setCheckable(true);
        variantsToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        variantsToggle_->setAutoRaise(true);
        variantsBody_ = new QWidget(body);
        auto* vb = new QVBoxLayout(variantsBody_);
        vb->setContentsMargins(0, 0, 0, 0);
        sizes_ = new QLineEdit(variantsBody_);
        sizes_->setObjectName(QStringLiteral("productSizes"));
        colours_ = new QLineEdit(variantsBody_);
        colours_->setObjectName(QStringLiteral("productColours"));
        vb->addWidget(labelled(texts::prodSizes, sizes_, variantsBody_));
        vb->addWidget(labelled(texts::prodColours, colours_, variantsBody_));
        const bool open = profile && profile->id == QLatin1String("clothing");
        auto showOpen = [this](bool on) {
            if (!on) keepFocusOut(variantsBody_, variantsToggle_);
            variantsBody_->setVisible(on);
            variantsToggle_->setIcon(materialIcon(on ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                                  currentTheme().iconColor));
        };
        variantsToggle_->setChecked(open);
        showOpen(open);
        connect(variantsToggle_, &QToolButton::toggled, this, showOpen);
        v->addWidget(variantsToggle_);
        v->addWidget(variantsBody_);
    }

    // Picture.
    image_ = edit ? p.image : std::nullopt;
    auto* picRow = new QHBoxLayout;
    thumb_ = new ProductThumb(QString(), 64, 10, body);
    auto* holder = new QLabel;
    holder->setAlignment(Qt::AlignCenter);
    holder->setPixmap(materialIcon(QStringLiteral("image"), currentTheme().scheme.primary).pixmap(28, 28));
    holder->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;")
                              .arg(withOpacity(currentTheme().scheme.primary, 0.12).name(QColor::HexArgb)));
    thumb_->setPlaceholder(holder);
    photo_ = bindText(makeButton(QString(), ButtonVariant::Outlined, body), texts::prodPhoto);
    photo_->setObjectName(QStringLiteral("productPhoto"));
    photo_->setIcon(materialIcon(QStringLiteral("add_a_photo"), currentTheme().iconColor));
    removePhoto_ = new QToolButton(body);
    removePhoto_->setObjectName(QStringLiteral("productPhotoRemove"));
    removePhoto_->setIcon(materialIcon(QStringLiteral("delete"), currentTheme().iconColor));
    removePhoto_->setAutoRaise(true);
    followLanguage(removePhoto_, [b = removePhoto_] { b->setToolTip(currentL()(texts::prodDelete)); });
    picRow->addWidget(thumb_);
    picRow->addWidget(photo_);
    picRow->addWidget(removePhoto_);
    picRow->addStretch(1);
    v->addLayout(picRow);
    connect(photo_, &QPushButton::clicked, this, &ProductForm::pickPhoto);
    connect(removePhoto_, &QToolButton::clicked, this, [this] {
        image_.reset();
        showImage();
    });

    location_ = new QLineEdit(body);
    location_->setObjectName(QStringLiteral("productLocation"));
    location_->addAction(materialIcon(QStringLiteral("place"), currentTheme().iconColor), QLineEdit::LeadingPosition);
    location_->setText(edit ? p.location.value_or(QString()) : QString());
    v->addWidget(labelled(texts::prodLocation, location_, body));
    extra_ = ltrField(body);
    extra_->setObjectName(QStringLiteral("productExtra"));
    extra_->installEventFilter(this);  // a scanner's Enter ends one code there (eventFilter)
    v->addWidget(labelled(texts::prodExtra, extra_, body));
    note_ = new QPlainTextEdit(body);
    note_->setObjectName(QStringLiteral("productNote"));
    note_->setPlainText(edit ? p.note.value_or(QString()) : QString());
    fitToLines(note_, 2);
    note_->setTabChangesFocus(true);
    v->addWidget(labelled(texts::prodNote, note_, body));

    if (edit) {
        auto* row = new QHBoxLayout;
        loss_ = bindText(makeButton(QString(), ButtonVariant::Outlined, body), texts::prodLoss);
        loss_->setObjectName(QStringLiteral("productLoss"));
        history_ = bindText(makeButton(QString(), ButtonVariant::Outlined, body), texts::prodHistory);
        history_->setObjectName(QStringLiteral("productHistory"));
        row->addWidget(loss_);
        row->addWidget(history_);
        row->addStretch(1);
        v->addLayout(row);
        connect(loss_, &QPushButton::clicked, this, &ProductForm::recordLoss);
        connect(history_, &QPushButton::clicked, this, &ProductForm::showHistory);
    }
    v->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(24, 8, 24, 16);
    auto* cancel = cancel_ = makeButton(QString(), ButtonVariant::Text, this);
    // "Close" on a form that changes nothing.
    followLanguage(cancel, [this] { cancel_->setText(currentL()(mayChange() ? texts::cancel : texts::close)); });
    cancel->setObjectName(QStringLiteral("productCancel"));
    cancel->setAutoDefault(false);
    bottom->addWidget(cancel);
    save_ = bindText(makeButton(QString(), ButtonVariant::Filled, this), texts::prodSave);
    save_->setObjectName(QStringLiteral("productSave"));
    save_->setMinimumHeight(44);
    // The form's confirming button: Enter in any field presses it (the form host makes it the
    // default), never the picture picker or another button that merely comes first.
    save_->setDefault(true);
    bottom->addWidget(save_, 1);
    outer->addLayout(bottom);
    connect(cancel, &QPushButton::clicked, this, [this] { closeHost(this, 0); });
    connect(save_, &QPushButton::clicked, this, &ProductForm::save);

    fillCategories();
    fillUnits();
    followCosts();
    followRights();
    connect(&scope_->categories(), &ObservableBase::changed, this, &ProductForm::fillCategories);
    connect(&scope_->profile(), &ObservableBase::changed, this, &ProductForm::fillUnits);
    connect(&scope_->session(), &ObservableBase::changed, this, &ProductForm::followCosts);
    connect(&scope_->rolePerms(), &ObservableBase::changed, this, &ProductForm::followCosts);
    connect(&scope_->session(), &ObservableBase::changed, this, &ProductForm::followRights);
    connect(&scope_->rolePerms(), &ObservableBase::changed, this, &ProductForm::followRights);

    if (edit) loadExtras();
    setMinimumWidth(360);
}

bool ProductForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !mayChange()) return QWidget::eventFilter(watched, event);
    if (watched == name_) {
        // A code of 6 to 14 digits scanned into the name while the barcode is blank is the barcode:
        // it moves there and the name is free for typing; Enter saves nothing then.
        static const QRegularExpression digits(QStringLiteral("^\\d{6,14}$"));
        const QString t = name_->text().trimmed();
        if (digits.match(t).hasMatch() && barcode_->text().trimmed().isEmpty()) {
            barcode_->setText(t);
            name_->clear();
            return true;
        }
    } else if (watched == extra_) {
        // Codes are scanned there one after the other, each ending in Enter: the Enter after a code
        // starts the next one; an Enter after the separator (or in the empty field) saves.
        static const QRegularExpression ended(QStringLiteral("(^|[,;\\s])$"));
        const QString t = extra_->text();
        if (!t.trimmed().isEmpty() && !ended.match(t).hasMatch()) {
            extra_->setText(t + QStringLiteral(", "));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProductForm::loadExtras() {
    QPointer<ProductForm> self(this);
    continueOn(this, scope_->shopService().extraBarcodes(product_->id))
        .then([self](const QStringList& codes) {
            if (!self) return;
            self->extra_->setText(codes.join(QStringLiteral(", ")));
            self->storedExtras_ = codes;
            self->extrasLoaded_ = true;
        })
        .onFailed([self] {
            if (self) failureToast(self, std::current_exception());
        });
}

void ProductForm::showStored(const db::Product& p) {
    product_ = p;
    name_->setText(p.name);
    barcode_->setText(p.barcode.value_or(QString()));
    cat_ = p.categoryId;
    fillCategories();
    price_->setText(formatMoney(p.price, false));
    cost_->setText(formatMoney(p.cost, false));
    price2_->setText(p.price2 != 0 ? formatMoney(p.price2, false) : QString());
    price3_->setText(p.price3 != 0 ? formatMoney(p.price3, false) : QString());
    unitCode_ = p.unit;
    fillUnits();
    rate_->setText(rateText(p.taxRate));
    track_->setChecked(p.trackStock);
    quick_->setChecked(p.quick);
    min_->setText(formatQty(p.minStock));
    image_ = p.image;
    showImage();
    location_->setText(p.location.value_or(QString()));
    note_->setPlainText(p.note.value_or(QString()));
    // The other codes are read again; until they come, a Save keeps the stored ones.
    extrasLoaded_ = false;
    storedExtras_.clear();
    extra_->clear();
    loadExtras();
}

void ProductForm::reloadStored() {
    QPointer<ProductForm> self(this);
    continueOn(this, ProductFormStore(scope_->db(), scope_->deviceId(), scope_->clock()).product(product_->id))
        .then([self](const std::optional<db::Product>& stored) {
            if (!self) return;
            self->setBusy(false);
            const QString message = currentL()(texts::settingsChangedMeanwhile);
            if (!stored) {
                // Deleted meanwhile: there is nothing left to edit.
                QWidget* where = self->caller_ ? self->caller_.data() : self->window();
                closeHost(self, 0);
                toast(where, message, true);
                return;
            }
            self->showStored(*stored);
            toast(self, message, true);
        })
        .onFailed([self] {
            if (!self) return;
            self->setBusy(false);
            failureToast(self, std::current_exception());
        });
}

QString ProductForm::title() const {
    if (!editing()) return currentL()(texts::prodNew);
    return currentL()(mayChange() ? texts::prodEdit : texts::prodView);
}

void ProductForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (focused_) return;
    focused_ = true;
    // Only a new product without a given code starts in the name; with a scanned code, no field.
    if (!editing() && !givenBarcode_) {
        QTimer::singleShot(0, name_, [n = QPointer<QLineEdit>(name_)] {
            if (n) n->setFocus(Qt::OtherFocusReason);
        });
    } else {
        QTimer::singleShot(0, this, [self = QPointer<ProductForm>(this)] {
            if (self && self->focusWidget()) self->focusWidget()->clearFocus();
        });
    }
}

void ProductForm::fillCategories() {
    const L l = currentL();
    category_->clear();
    category_->addItem(l(texts::prodNoCategory), QString());
    int current = 0;
    for (const db::ProductCategory& c : scope_->categories().value()) {
        category_->addItem(c.name, c.id);
        if (cat_ && *cat_ == c.id) current = category_->count() - 1;
    }
    category_->setCurrentIndex(current);
}

void ProductForm::fillUnits() {
    const L l = currentL();
    unit_->clear();
    const BusinessProfile* profile = scope_->profile().value();
    QStringList units = profile ? profile->units : QStringList{db::units::pcs};
    if (units.isEmpty()) units << db::units::pcs;
    int current = 0;
    for (const QString& u : units) {
        unit_->addItem(unitLabel(l, u), u);
        if (u == unitCode_) current = unit_->count() - 1;
    }
    // A unit the profile does not offer shows the first one and is still kept until one is picked.
    unit_->setCurrentIndex(current);
}

void ProductForm::followCosts() {
    const bool may = scope_->can(Permission::viewCosts);
    cost_->setVisible(may);
    // And the words under it, which tell of the cost too.
    costKept_->setVisible(may && !costKept_->text().isEmpty());
    if (!may) cost_->errorLabel()->hide();
}

bool ProductForm::mayChange() const { return approved_ || scope_->can(Permission::manageProducts); }

void ProductForm::allowChanges() {
    approved_ = true;
    followRights();
}

void ProductForm::followRights() {
    const bool may = mayChange();
    setFieldsReadOnly(body_, !may);
    viewOnly_->setVisible(!may);
    save_->setVisible(may);
    if (delete_) delete_->setVisible(may);
    newCategory_->setVisible(may);
    photo_->setVisible(may);
    cancel_->setText(currentL()(may ? texts::cancel : texts::close));
    setHostTitle(this, title());
    followTrack();
    showImage();
}

void ProductForm::followTrack() {
    const bool on = track_->isChecked();
    if (!on) keepFocusOut(stockRow_, track_);
    stockRow_->setVisible(on);
    if (loss_) loss_->setVisible(on && mayChange());  // a loss is a stock change
}

void ProductForm::showImage() {
    thumb_->setImage(image_.value_or(QString()));
    removePhoto_->setVisible(mayChange() && image_.has_value() && !image_->isEmpty());
}

void ProductForm::setBusy(bool busy) {
    busy_ = busy;
    save_->setEnabled(!busy);
    if (delete_) delete_->setEnabled(!busy);
}

void ProductForm::pickPhoto() {
    QPointer<ProductForm> self(this);
    continueOn(this, pickProductImage(scope_->platform(), currentL()))
        .then([self](const std::optional<QString>& picked) {
            if (!self || !picked) return;
            self->image_ = *picked;
            self->showImage();
        })
        .onFailed([] {});  // an unreadable picture leaves the picture as it was
}

void ProductForm::newCategory() {
    QPointer<ProductForm> self(this);
    continueOn(this, askNewCategory(this, scope_)).then([self](const std::optional<db::ProductCategory>& made) {
        if (!self || !made) return;
        self->cat_ = made->id;
        // The live list may not hold it yet: it is put in now and kept when the list comes.
        if (self->category_->findData(made->id) < 0) self->category_->addItem(made->name, made->id);
        self->category_->setCurrentIndex(self->category_->findData(made->id));
    });
}

void ProductForm::save() {
    if (busy_ || !mayChange()) return;
    const L l = currentL();
    const QString name = name_->text().trimmed();
    bool valid = true;
    nameError_->hide();
    if (name.isEmpty()) {
        nameError_->setText(l(texts::prodRequired));
        nameError_->show();
        valid = false;
    }
    // Every amount and quantity field, and the rate: a value the store could not keep, or a rate
    // that cannot be read, is said under its field, and nothing is saved (never a rate of 0).
    if (!validateForm(this)) valid = false;
    if (!valid) {
        if (name.isEmpty()) name_->setFocus();
        return;
    }

    // What the form saves is what it shows: a field hidden by a switch (the stock once "Track
    // stock" is off, the folded variants, a cost the user may not see) was not checked above and
    // gives nothing here; the store keeps what it holds.
    const auto shown = [this](const QWidget* field) { return shownOnForm(field, this); };
    QStringList variants;
    if (!editing() && sizes_ && colours_ && shown(variantsBody_)) {
        try {
            variants = expandVariants(sizes_->text(), colours_->text());
        } catch (...) {
            failureToast(this, std::current_exception());
            return;
        }
    }
    // The table takes 120 characters, the variant's part included: refused here, before any write.
    qsizetype longest = name.size();
    for (const QString& v : variants) longest = std::max(longest, name.size() + kVariantJoin.size() + v.size());
    if (longest > kProductNameMax) {
        nameError_->setText(l(texts::prodTooLong));
        nameError_->show();
        name_->setFocus();
        return;
    }

    db::ProductsCompanion c;
    if (editing()) c.id = product_->id;
    c.name = name;
    c.barcode = trimmedOrNone(barcode_->text());
    c.categoryId = cat_;
    c.unit = unitCode_;
    // Checked above: a field reads as none only when blank.
    c.price = price_->amount().value_or(0);
    c.price2 = price2_->amount().value_or(0);
    c.price3 = price3_->amount().value_or(0);
    if (shown(cost_)) c.cost = cost_->amount().value_or(0);
    c.taxRate = rate_->text().trimmed().isEmpty() ? 0 : parseRate(rate_->text()).value_or(0);  // checked above
    if (shown(min_)) c.minStock = min_->amount().value_or(0);
    c.trackStock = track_->isChecked();
    c.quick = quick_->isChecked();
    c.note = trimmedOrNone(note_->toPlainText());
    c.location = trimmedOrNone(location_->text());
    c.image = image_ && !image_->isEmpty() ? image_ : std::nullopt;

    ProductFormSave request;
    request.values = c;
    request.variants = variants;
    // Until the stored codes have arrived the field does not hold them: they are left as they are.
    request.extraBarcodes = splitExtraBarcodes(extra_->text());
    request.openingStock = !editing() && shown(opening_) ? opening_->amount().value_or(0) : 0;
    if (const auto& u = scope_->session().value()) request.userId = u->id;
    // They are read in the save's own unit of work: a Save pressed in the session is stored with
    // it, however long the store takes to come to it.
    request.keepStoredExtraBarcodes = editing() && !extrasLoaded_;
    if (request.keepStoredExtraBarcodes) request.extraBarcodes.clear();
    // What the form read: a row (or codes) replaced meanwhile by a restore or another PC is not
    // written over.
    request.read = product_;
    if (editing() && extrasLoaded_) request.readExtraBarcodes = storedExtras_;

    setBusy(true);
    QPointer<ProductForm> self(this);
    QPointer<QWidget> caller = caller_;
    const int made = static_cast<int>(variants.size());
    QFuture<ProductFormSaved> saved = ProductFormStore(scope_->db(), scope_->deviceId(), scope_->clock()).save(request);
    continueOn(this, std::move(saved))
        .then([self, caller, made](const ProductFormSaved& saved) {
            if (!self) return;
            self->setBusy(false);
            if (saved.conflict) {
                self->askOpenOther(*saved.conflict);
                return;
            }
            const L l = currentL();
            const QString message = made > 0 ? variantsMessage(l, made) : l(texts::prodSaved);
            QWidget* where = caller ? caller.data() : self->window();
            closeHost(self, 1);
            toast(where, message);
        })
        .onFailed([self] {
            if (!self) return;
            try {
                throw;
            } catch (const StaleFormException&) {
                self->reloadStored();  // stays busy until the stored row is shown
                return;
            } catch (...) {
            }
            self->setBusy(false);
            try {
                throw;
            } catch (const NameTooLongException&) {
                self->nameError_->setText(currentL()(texts::prodTooLong));
                self->nameError_->show();
            } catch (...) {
                failureToast(self, std::current_exception());
            }
        });
}

void ProductForm::askOpenOther(const db::Product& other) {
    const L l = currentL();
    QDialog* dialog = makeDialog(this, QStringLiteral("barcodeTakenDialog"));
    dialog->setWindowTitle(l(texts::prodBarcodeTaken));
    auto* v = new QVBoxLayout(dialog);
    v->setContentsMargins(24, 20, 24, 16);
    v->addWidget(plainLabel(l(texts::prodBarcodeTaken), TextStyle::Title, dialog));
    auto* name = plainLabel(other.name, dialog);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setObjectName(QStringLiteral("otherProductName"));
    v->addWidget(name);
    QPushButton* open = addDialogButtons(dialog, v, texts::prodOpenThat);
    open->setObjectName(QStringLiteral("openOtherProduct"));
    // Opening the other product closes this form and drops what was typed in it: Enter (a
    // scanner's, ending the next code) goes back to the form instead.
    enterKeeps(dialog->findChild<QPushButton*>(QStringLiteral("dialogCancel")), open);
    QPointer<ProductForm> self(this);
    AppScope* scope = scope_;
    continueOn(this, openDialog(dialog)).then([self, scope, other](int result) {
        if (!self || result != QDialog::Accepted) return;
        QPointer<QWidget> caller = self->caller_;
        closeHost(self, 0);
        if (caller) openProductById(caller, scope, other.id);
    });
}

void ProductForm::removeProduct() {
    if (!editing() || busy_ || !mayChange()) return;
    const QString id = product_->id;
    QPointer<ProductForm> self(this);
    AppScope* scope = scope_;
    setBusy(true);
    continueOn(this, requirePermission(this, scope_, Permission::deleteRecords))
        .then([self](bool allowed) -> QFuture<bool> {
            if (!self || !allowed) return QtFuture::makeReadyFuture(false);
            return confirmDialog(self, currentL()(texts::prodDeleteAsk), EnterAnswers::cancel);
        })
        .then([self, scope, id](bool confirmed) -> QFuture<bool> {
            if (!self || !confirmed) return QtFuture::makeReadyFuture(false);
            std::optional<QString> user;
            if (const auto& u = scope->session().value()) user = u->id;
            return continueOn(self, scope->shopService().deleteProduct(id, user)).then([] { return true; });
        })
        .then([self, scope, id](bool deleted) {
            if (!self) return;
            self->setBusy(false);
            if (!deleted) return;
            const L l = currentL();
            QPointer<QWidget> where = self->caller_ ? self->caller_.data() : self->window();
            closeHost(self, 1);
            // The notice can outlive the form and, in a store switch, the scope it was made in.
            QPointer<AppScope> store(scope);
            toastUndo(where, l(texts::prodDeleted), l(texts::undo), [store, id, where] {
                if (!store) return;
                continueOn(where ? where.data() : static_cast<QObject*>(store.data()),
                           store->shopService().restoreProduct(id))
                    .onFailed([where] { failureToast(where, std::current_exception()); });
            });
        })
        .onFailed([self] {
            if (!self) return;
            self->setBusy(false);
            failureToast(self, std::current_exception());
        });
}

void ProductForm::showHistory() {
    if (product_) showPriceHistory(this, scope_, *product_);
}

void ProductForm::recordLoss() {
    if (product_) showRecordLoss(this, scope_, *product_);
}

}  // namespace vantrel
