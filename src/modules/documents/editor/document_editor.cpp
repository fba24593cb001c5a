#include "modules/documents/editor/document_editor.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

#include "app/platform/platform_services.h"
#include "app/sales/pay_dialog.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/field_line_layout.h"
#include "app/widgets/flow_layout.h"
#include "app/widgets/form_validation.h"
#include "app/widgets/ink_room.h"
#include "app/widgets/labels.h"
#include "app/widgets/letter_wait_notice.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/page_host.h"
#include "app/widgets/section.h"
#include "app/widgets/start_end_layout.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/session.h"
#include "core/money/line_bounds.h"
#include "core/money/money_text.h"
#include "core/services/signed_in.h"
#include "l10n/document_editor_texts.h"
#include "l10n/failure_texts.h"
#include "modules/documents/editor/editor_row.h"
#include "modules/documents/editor/party_model.h"
#include "modules/documents/editor/product_picker.h"
#include "modules/documents/new_doc_label.h"

namespace vantrel {

namespace {

constexpr int kEditorMargin = 16;
const int kTermDays[] = {15, 30, 45, 60, 90};

// Blank counts as 0. The totals shown count a value past the bound as 0 while its field says why;
// Save reads the fields only once validateForm passed.
int64_t amountOf(const MoneyField* field) { return field->amount().value_or(0); }

QScrollArea* makeScroll(QWidget* parent, QVBoxLayout** column) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    *column = new QVBoxLayout(content);
    (*column)->setContentsMargins(kEditorMargin, kEditorMargin, kEditorMargin, kEditorMargin);
    (*column)->setSpacing(12);
    (*column)->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

}  // namespace

QFuture<std::optional<db::Document>> openDocumentEditor(QWidget* context, AppScope* scope, const QString& kind,
                                                        std::optional<QString> partyId, std::vector<DocLine> lines,
                                                        SavedStep alsoInSave, std::optional<AlreadyPaid> alreadyPaid) {
    auto* page = new DocumentEditor(scope, kind, std::move(partyId), std::move(lines));
    page->setAlsoInSave(std::move(alsoInSave));
    page->setAlreadyPaid(std::move(alreadyPaid));
    QFuture<std::optional<db::Document>> result = page->result();
    // The page answers through its own future: saved, or none when it goes without a save.
    (void)pushPage(context, page, newDocLabel(currentL(), kind));
    return result;
}

DocumentEditor::DocumentEditor(AppScope* scope, const QString& kind, std::optional<QString> partyId,
                               std::vector<DocLine> lines, QWidget* parent)
    : QWidget(parent),
      scope_(scope),
      kind_(EditorKind::of(kind)),
      party_(std::move(partyId)),
      methodKey_(paymentMethods().first()),
      promise_(std::make_shared<QPromise<std::optional<db::Document>>>()) {
    promise_->start();
    setObjectName(QStringLiteral("documentEditor"));
    root_ = new QGridLayout(this);
    root_->setContentsMargins(0, 0, 0, 0);
    root_->setSpacing(0);
    mainScroll_ = makeScroll(this, &mainColumn_);
    mainScroll_->setObjectName(QStringLiteral("editorMain"));
    sideScroll_ = makeScroll(this, &sideColumn_);
    sideScroll_->setObjectName(QStringLiteral("editorSide"));
    sideScroll_->setFixedWidth(kEditorSideWidth);
    // The scroll bar stands at the outer edge; the gap between the columns is the main one's margin.
    sideColumn_->setContentsMargins(kEditorMargin / 2, kEditorMargin, kEditorMargin / 2, kEditorMargin);
    root_->addWidget(mainScroll_, 0, 0);
    root_->addWidget(sideScroll_, 0, 1);
    root_->setColumnStretch(0, 1);
    root_->setRowStretch(0, 1);
    footer_ = new QWidget(this);
    footer_->setObjectName(QStringLiteral("editorFooter"));
    auto* foot = new QVBoxLayout(footer_);
    foot->setContentsMargins(kEditorMargin, 8, kEditorMargin, kEditorMargin);
    foot->setSpacing(8);

    buildPartySection();
    buildLinesBlock();
    buildRestBlock();
    for (const DocLine& line : lines) appendRow(line);

    scope_->settings().follow(this, [this](const SettingsMap&) { rebuild(); });
    connect(&scope_->parties(kind_.supplier ? db::partyKinds::supplier : db::partyKinds::customer),
            &ObservableBase::changed, this, &DocumentEditor::showParties);
    showParties();
    retranslate();
    relayout();
    rebuild();
    // The footer follows the cards above it: their width changes with the column they stand in
    // and with that column's scroll bar, and their place with the columns themselves, which the
    // page lays out after the cards on its first show (the cards then keep their place in the
    // column and hear nothing).
    for (QWidget* w : {static_cast<QWidget*>(restBlock_), total_.row, footer_, static_cast<QWidget*>(mainScroll_),
                       static_cast<QWidget*>(sideScroll_), mainScroll_->viewport(), sideScroll_->viewport(),
                       mainScroll_->widget(), sideScroll_->widget()})
        w->installEventFilter(this);
}

QWidget* DocumentEditor::sideColumn() const { return sideScroll_; }
QWidget* DocumentEditor::salesSection() const { return salesSection_; }
QWidget* DocumentEditor::landingSection() const { return landingSection_; }
QWidget* DocumentEditor::paymentSection() const { return paymentSection_; }

DocumentEditor::~DocumentEditor() {
    // Left without a save (closed, or the window went): the caller hears "none".
    if (!promise_->future().isFinished()) finish(std::nullopt);
}

void DocumentEditor::buildPartySection() {
    auto* section = new Section(QString(), this);
    section->setObjectName(QStringLiteral("editorParty"));
    partyLabel_ = plainLabel(QString(), TextStyle::FieldLabel, section);
    partyBox_ = new QComboBox(section);
    partyBox_->setObjectName(QStringLiteral("editorPartyBox"));
    parties_ = new PartyModel(partyBox_);
    partyBox_->setModel(parties_);
    partyBox_->setMaxVisibleItems(12);
    // Sized without measuring every name, and a popup whose rows are never measured one by one:
    // a shop may list 20 000 customers.
    partyBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    partyBox_->setMinimumContentsLength(16);
    if (auto* popup = qobject_cast<QListView*>(partyBox_->view())) popup->setUniformItemSizes(true);
    section->contentLayout()->addWidget(partyLabel_);
    section->contentLayout()->addWidget(partyBox_);
    // Only the user's choice sets the party: a list that changes under it (or is still loading)
    // never clears a preselected one.
    connect(partyBox_, &QComboBox::activated, this, [this](int row) {
        if (row >= 0 && row < parties_->rowCount()) party_ = parties_->partyAt(row).id;
    });
    partySection_ = section;
}

void DocumentEditor::buildLinesBlock() {
    linesBlock_ = new QWidget(this);
    linesBlock_->setObjectName(QStringLiteral("editorLines"));
    auto* layout = new QVBoxLayout(linesBlock_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    itemsTitle_ = plainLabel(QString(), TextStyle::Title, linesBlock_);
    layout->addWidget(itemsTitle_);
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setSpacing(8);
    layout->addLayout(rowsLayout_);
    // Side by side, or one under the other in a narrow window: each whole.
    auto* buttons = new FlowLayout(nullptr, 8);
    addProduct_ = makeButton(QString(), ButtonVariant::Outlined, linesBlock_);
    addProduct_->setObjectName(QStringLiteral("editorAddProduct"));
    addProduct_->setIcon(materialIcon(QStringLiteral("add_shopping_cart"), currentTheme().iconColor));
    addFree_ = makeButton(QString(), ButtonVariant::Text, linesBlock_);
    addFree_->setObjectName(QStringLiteral("editorAddFree"));
    addFree_->setIcon(materialIcon(QStringLiteral("add"), currentTheme().iconColor));
    buttons->addWidget(addProduct_);
    buttons->addWidget(addFree_);
    layout->addLayout(buttons);
    connect(addProduct_, &QPushButton::clicked, this, &DocumentEditor::addProduct);
    connect(addFree_, &QPushButton::clicked, this, &DocumentEditor::addFree);
}

DocumentEditor::TotalRow DocumentEditor::addTotalRow(QVBoxLayout* layout, bool large) {
    TotalRow r;
    r.row = new QWidget(totalsSection_);
    // The figure beside its name while the line holds both, under it otherwise: whole either way.
    auto* h = new StartEndLayout(r.row, 6);
    r.label = plainLabel(QString(), large ? TextStyle::Title : TextStyle::Body, r.row);
    r.amount = new MoneyText(0, r.row);
    if (large) {
        QFont f = r.amount->font();
        f.setPixelSize(20);
        f.setWeight(QFont::ExtraBold);
        r.amount->setFont(f);
    }
    h->addWidget(r.label);
    h->addWidget(r.amount);
    layout->addWidget(r.row);
    return r;
}

void DocumentEditor::buildRestBlock() {
    restBlock_ = new QWidget(this);
    restBlock_->setObjectName(QStringLiteral("editorRest"));
    auto* layout = new QVBoxLayout(restBlock_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // Discount, delivery fees and (invoice) payment terms.
    salesSection_ = new Section(QString(), restBlock_);
    salesSection_->setObjectName(QStringLiteral("editorSales"));
    // Side by side, their words under the two, across the section, rather than in a column under
    // half of it; one under the other where a long figure leaves no room for both.
    auto* amounts = new FieldLineLayout(nullptr, 12);
    discount_ = new MoneyField(QString(), salesSection_);
    discount_->setObjectName(QStringLiteral("editorDiscount"));
    discount_->setBound(fieldBounds::businessAmount);
    shipping_ = new MoneyField(QString(), salesSection_);
    shipping_->setObjectName(QStringLiteral("editorShipping"));
    shipping_->setBound(fieldBounds::businessAmount);
    amounts->addField(discount_);
    amounts->addField(shipping_);
    salesSection_->contentLayout()->addLayout(amounts);
    termsLabel_ = plainLabel(QString(), TextStyle::FieldLabel, salesSection_);
    terms_ = new QComboBox(salesSection_);
    terms_->setObjectName(QStringLiteral("editorTerms"));
    terms_->addItem(QString());  // on receipt
    for (int days : kTermDays) terms_->addItem(QString(), days);
    salesSection_->contentLayout()->addWidget(termsLabel_);
    salesSection_->contentLayout()->addWidget(terms_);
    termsLabel_->setVisible(kind_.paymentTerms);
    terms_->setVisible(kind_.paymentTerms);
    salesSection_->setVisible(kind_.sale);
    layout->addWidget(salesSection_);
    // The till's rule, said at the field: the discount comes off the lines, never beyond them (a
    // sale that would owe its customer money). The delivery fees are not the lines' to give away.
    discount_->setValidator([this](std::optional<int64_t> discount) -> std::optional<QString> {
        try {
            if (discountFits(discount.value_or(0), linesAmount(linesToSave()))) return std::nullopt;
        } catch (const std::overflow_error&) {
            return std::nullopt;  // lines beyond any discount: the save says they are too large
        }
        return currentL()(texts::refusedDiscountTooLarge);
    });
    connect(discount_, &MoneyField::textChanged, this, &DocumentEditor::rebuild);
    connect(shipping_, &MoneyField::textChanged, this, &DocumentEditor::rebuild);
    connect(terms_, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QVariant days = terms_->itemData(i);
        dueDays_ = days.isValid() ? std::optional<int>(days.toInt()) : std::nullopt;
    });

    // The landing costs of a purchase: spread over its costs, not part of its total.
    landingSection_ = new Section(QString(), restBlock_);
    landingSection_->setObjectName(QStringLiteral("editorLanding"));
    landing_ = new MoneyField(QString(), landingSection_);
    landing_->setObjectName(QStringLiteral("editorLandingField"));
    landing_->setBound(fieldBounds::businessAmount);
    landingSection_->setContent(landing_);
    landingSection_->setVisible(kind_.landing);
    layout->addWidget(landingSection_);

    totalsSection_ = new Section(QString(), restBlock_);
    totalsSection_->setObjectName(QStringLiteral("editorTotals"));
    QVBoxLayout* totals = totalsSection_->contentLayout();
    exclVat_ = addTotalRow(totals, false);
    vat_ = addTotalRow(totals, false);
    discountRow_ = addTotalRow(totals, false);
    shippingRow_ = addTotalRow(totals, false);
    stamp_ = addTotalRow(totals, false);
    totals->addWidget(makeDivider(totalsSection_));
    total_ = addTotalRow(totals, true);
    // Lines each within what a line takes may still add up to a document no payment settles: said
    // beside the total while it is so, and Save stores nothing.
    totalError_ = plainLabel(QString(), TextStyle::Error, totalsSection_);
    totalError_->setObjectName(QStringLiteral("editorTotalError"));
    totalError_->setWordWrap(true);
    totalError_->hide();
    totals->addWidget(totalError_);
    layout->addWidget(totalsSection_);

    paymentSection_ = new Section(QString(), restBlock_);
    paymentSection_->setObjectName(QStringLiteral("editorPayment"));
    methodLabel_ = plainLabel(QString(), TextStyle::FieldLabel, paymentSection_);
    method_ = new QComboBox(paymentSection_);
    method_->setObjectName(QStringLiteral("editorMethod"));
    for (int i = 0; i < kSingleMethodCount; ++i) method_->addItem(QString(), paymentMethods()[i]);
    paid_ = new MoneyField(QString(), paymentSection_);
    paid_->setObjectName(QStringLiteral("editorPaid"));
    paid_->setBound(fieldBounds::businessAmount);
    remainingRow_ = new QWidget(footer_);
    auto* remaining = new StartEndLayout(remainingRow_, 6);
    remainingLabel_ = plainLabel(QString(), remainingRow_);
    remainingAmount_ = new MoneyText(0, remainingRow_);
    remainingAmount_->setObjectName(QStringLiteral("editorRemaining"));
    remaining->addWidget(remainingLabel_);
    remaining->addWidget(remainingAmount_);
    // Paid toward this document before it was written (a repair job's deposit): above what is paid now.
    alreadyPaidRow_ = new QWidget(paymentSection_);
    alreadyPaidRow_->setObjectName(QStringLiteral("editorAlreadyPaid"));
    auto* before = new StartEndLayout(alreadyPaidRow_, 6);
    alreadyPaidLabel_ = plainLabel(QString(), alreadyPaidRow_);
    alreadyPaidAmount_ = new MoneyText(0, alreadyPaidRow_);
    alreadyPaidAmount_->setObjectName(QStringLiteral("editorAlreadyPaidAmount"));
    before->addWidget(alreadyPaidLabel_);
    before->addWidget(alreadyPaidAmount_);
    alreadyPaidRow_->setVisible(false);
    paymentSection_->contentLayout()->addWidget(alreadyPaidRow_);
    paymentSection_->contentLayout()->addWidget(methodLabel_);
    paymentSection_->contentLayout()->addWidget(method_);
    paymentSection_->contentLayout()->addWidget(paid_);
    remainingRow_->setVisible(kind_.remaining && kind_.payable);
    paymentSection_->setVisible(kind_.payable);
    layout->addWidget(paymentSection_);
    connect(method_, &QComboBox::currentIndexChanged, this, [this](int i) {
        methodKey_ = method_->itemData(i).toString();
        rebuild();
    });
    connect(paid_, &MoneyField::textChanged, this, &DocumentEditor::rebuild);

    auto* noteSection = new Section(QString(), restBlock_);
    noteLabel_ = plainLabel(QString(), TextStyle::FieldLabel, noteSection);
    note_ = new QPlainTextEdit(noteSection);
    note_->setObjectName(QStringLiteral("editorNote"));
    note_->setTabChangesFocus(true);
    fitToLines(note_, 2);
    noteSection->contentLayout()->addWidget(noteLabel_);
    noteSection->contentLayout()->addWidget(note_);
    layout->addWidget(noteSection);

    save_ = makeButton(QString(), ButtonVariant::Filled, footer_);
    save_->setObjectName(QStringLiteral("editorSave"));
    save_->setMinimumHeight(48);
    connect(save_, &QPushButton::clicked, this, &DocumentEditor::save);
    // A short window scrolls the columns, never Save or what is left to pay.
    footer_->layout()->addWidget(new LetterWaitNotice(scope_, footer_));
    footer_->layout()->addWidget(remainingRow_);
    footer_->layout()->addWidget(save_);
}

void DocumentEditor::retranslate() {
    const L l = currentL();
    partyLabel_->setText(kind_.partyLabel(l));
    itemsTitle_->setText(l(texts::editorItems));
    addProduct_->setText(l(texts::editorAddProduct));
    addFree_->setText(l(texts::editorAddFree));
    discount_->setLabel(l(texts::editorDiscount));
    shipping_->setLabel(l(texts::editorDeliveryFees));
    termsLabel_->setText(l(texts::editorPaymentTerms));
    terms_->setItemText(0, l(texts::editorOnReceipt));
    for (int i = 1; i < terms_->count(); ++i) terms_->setItemText(i, texts::editorDays(l, terms_->itemData(i).toInt()));
    landing_->setLabel(l(texts::editorLanding));
    exclVat_.label->setText(l(texts::editorTotalExclVat));
    vat_.label->setText(l(texts::editorVat));
    discountRow_.label->setText(l(texts::editorDiscount));
    shippingRow_.label->setText(l(texts::editorDeliveryFees));
    stamp_.label->setText(l(texts::editorStampDuty));
    total_.label->setText(l(texts::editorTotal));
    methodLabel_->setText(l(texts::editorPaymentMethod));
    for (int i = 0; i < method_->count(); ++i) method_->setItemText(i, methodLabel(l, method_->itemData(i).toString()));
    paid_->setLabel(kind_.paidLabel(l));
    remainingLabel_->setText(l(texts::editorRemaining));
    alreadyPaidLabel_->setText(l(texts::editorDepositPaid));
    noteLabel_->setText(l(texts::editorNote));
    save_->setText(l(texts::editorSave));
    sayTotalBound();
    for (EditorRow* row : rows_) row->retranslate();
    // The page's bar names the document being made, in the view's language too.
    setHostTitle(this, newDocLabel(l, kind_.kind));
}

// --- rows ---

void DocumentEditor::appendRow(const DocLine& line) {
    auto* row = new EditorRow(line, linesBlock_);
    rowsLayout_->addWidget(row);
    rows_.push_back(row);
    connect(row, &EditorRow::edited, this, &DocumentEditor::rebuild);
    connect(row, &EditorRow::removeRequested, this, [this, row] { removeRow(row); });
    rebuild();
}

void DocumentEditor::removeRow(EditorRow* row) {
    rows_.erase(std::remove(rows_.begin(), rows_.end(), row), rows_.end());
    rowsLayout_->removeWidget(row);
    row->hide();
    row->deleteLater();
    rebuild();
}

void DocumentEditor::addFree() {
    DocLine line;
    line.qty = 1000;
    appendRow(line);
    if (QWidget* field = rows_.back()->descriptionField()) field->setFocus(Qt::OtherFocusReason);
}

void DocumentEditor::addProduct() {
    continueOn(this, pickProduct(this, scope_)).then([this](const std::optional<ListedProduct>& product) {
        if (product) addPicked(*product);
    });
}

void DocumentEditor::addPicked(const ListedProduct& product) {
    for (EditorRow* row : rows_) {
        if (row->line().productId != product.id) continue;
        QuantityField* qty = row->quantityField();
        if (!qty->text().trimmed().isEmpty() && !qty->amount()) {
            // What was typed is no quantity ("2-"): it stays as typed, with its words, rather than
            // turn into the one piece picked.
            qty->validate();
            qty->edit()->setFocus(Qt::OtherFocusReason);
            return;
        }
        row->sync();
        row->qtyField()->setText(formatQty(row->line().qty + 1000));
        return;
    }
    int level = db::priceLevels::retail;
    if (!kind_.supplier && party_) {
        for (const db::Party& p : scope_->parties(db::partyKinds::customer).value()) {
            if (p.id == *party_) {
                level = static_cast<int>(p.priceLevel);
                break;
            }
        }
    }
    appendRow(DocLine::fromProduct(product.toProduct(), level, kind_.supplier));
}

// --- party list ---

void DocumentEditor::showParties() {
    parties_->setParties(scope_->parties(kind_.supplier ? db::partyKinds::supplier : db::partyKinds::customer).value());
    // A preselected party not (yet) listed shows no selection and stays chosen.
    partyBox_->setCurrentIndex(parties_->rowOf(party_));
}

// --- totals ---

void DocumentEditor::rebuild() {
    std::vector<DocLine> lines;
    lines.reserve(rows_.size());
    for (const EditorRow* row : rows_) lines.push_back(row->line());
    const int64_t discount = amountOf(discount_);
    const int64_t shipping = amountOf(shipping_);
    const int64_t rate = stampRateFromSetting(scope_->settingsMap().contains(QStringLiteral("stamp_rate_bp"))
                                                  ? std::optional<QString>(scope_->setting(QStringLiteral("stamp_rate_bp")))
                                                  : std::nullopt);
    // The rules the save stores the totals by.
    try {
        totals_ = computeTotals(lines, discount, kind_.kind, methodKey_, shipping, rate);
    } catch (const std::overflow_error&) {
        totals_ = {};
    }
    exclVat_.amount->setAmount(totals_.subtotal);
    vat_.amount->setAmount(totals_.tax);
    vat_.row->setVisible(totals_.tax >= 1);
    discountRow_.amount->setAmount(-discount);
    discountRow_.row->setVisible(discount > 0);
    shippingRow_.amount->setAmount(shipping);
    shippingRow_.row->setVisible(shipping > 0);
    stamp_.amount->setAmount(totals_.stamp);
    stamp_.row->setVisible(totals_.stamp > 0);
    total_.amount->setAmount(totals_.total);
    sayTotalBound();
    const int64_t before = alreadyPaidNow();
    alreadyPaidAmount_->setAmount(before);
    alreadyPaidRow_->setVisible(before > 0);
    remainingAmount_->setAmount(remaining());
    // A discount said to be too large is checked again as the discount or the lines change, so the
    // error goes as soon as the lines cover it.
    if (!discount_->errorText().isEmpty()) discount_->validate();
}

void DocumentEditor::sayTotalBound() {
    const bool beyond = beyondBusinessAmount(totals_.total);
    totalError_->setText(beyond ? texts::editorTotalTooLarge(currentL(), moneyInText(totals_.total),
                                                             moneyInText(kMaxBusinessAmount))
                                : QString());
    totalError_->setVisible(beyond);
}

void DocumentEditor::setAlreadyPaid(std::optional<AlreadyPaid> paid) {
    const bool first = !alreadyPaid_;
    alreadyPaid_ = std::move(paid);
    // It counts only for its own party: another one chosen is shown without it.
    if (first && alreadyPaid_) connect(partyBox_, &QComboBox::activated, this, &DocumentEditor::rebuild);
    rebuild();
}

int64_t DocumentEditor::alreadyPaidNow() const {
    if (!alreadyPaid_ || !kind_.payable || !party_ || *party_ != alreadyPaid_->partyId) return 0;
    return std::max<int64_t>(0, alreadyPaid_->amount);
}

int64_t DocumentEditor::remaining() const {
    const int64_t total = totals_.total;
    if (total <= 0) return 0;
    return std::clamp(total - alreadyPaidNow() - amountOf(paid_), int64_t{0}, total);
}

std::vector<std::pair<QString, QString>> DocumentEditor::shownTotals() const {
    std::vector<std::pair<QString, QString>> out;
    for (const TotalRow* r : {&exclVat_, &vat_, &discountRow_, &shippingRow_, &stamp_, &total_})
        if (!r->row->isHidden()) out.emplace_back(r->label->text(), r->amount->text());
    return out;
}

// --- saving ---

std::vector<DocLine> DocumentEditor::linesToSave() const {
    // A row without a quantity or a description is a row the user has not filled in yet.
    std::vector<DocLine> lines;
    for (const EditorRow* row : rows_)
        if (row->line().qty > 0 && !row->line().label.trimmed().isEmpty()) lines.push_back(row->line());
    return lines;
}

void DocumentEditor::save() {
    if (busy_) return;
    // A discount, a delivery fee or a paid amount the store could not keep is said under its
    // field; it is never saved as 0. So is a discount beyond the lines, read as they stand now.
    for (EditorRow* row : rows_) row->sync();
    if (!validateForm(this)) return;
    const L l = currentL();
    std::vector<DocLine> lines = linesToSave();
    if (lines.empty()) {
        toast(this, l(texts::editorAddOneItem), true);
        return;
    }
    if (!party_ && kind_.partyRequired) {
        toast(this, kind_.pickPartyText(l), true);
        return;
    }
    if (beyondBusinessAmount(totals_.total)) {
        toast(this, totalError_->text(), true);
        return;
    }
    SaveOptions options;
    options.discount = amountOf(discount_);
    options.shipping = amountOf(shipping_);
    options.landing = amountOf(landing_);
    if (kind_.paymentTerms && dueDays_)
        options.dueDate = scope_->platform().now().addSecs(static_cast<qint64>(*dueDays_) * 24 * 3600);
    const QString note = note_->toPlainText().trimmed();
    const std::optional<db::User>& user = scope_->session().value();
    setBusy(true);
    QFuture<db::Document> saved;
    try {
        const std::optional<QString> noteOrNone = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
        int64_t paid = kind_.payable ? amountOf(paid_) : 0;
        // What was paid before counts toward the total: only the rest is taken now.
        if (const int64_t before = alreadyPaidNow(); before > 0)
            paid = std::clamp(paid, int64_t{0}, std::max<int64_t>(0, totals_.total - before));
        const std::optional<QString> userId = user ? std::optional<QString>(user->id) : std::nullopt;
        if (alsoInSave_) {
            // The service's store: the document and the step are stamped by the program's clock.
            const DocumentService documents = scope_->documentService();
            saved = documents.store().transaction([service = documents, kind = kind_.kind,
                                              lines = std::move(lines), method = methodKey_, noteOrNone, paid,
                                              party = party_, userId, options,
                                              step = alsoInSave_](db::Session& s) mutable {
                requireSignedIn(service.store());
                db::Document document = service.saveIn(s, kind, lines, method, noteOrNone, paid, party, userId, options);
                step(s, document);
                return document;
            });
        } else {
            saved = scope_->documentService().save(kind_.kind, std::move(lines), methodKey_, noteOrNone, paid, party_,
                                                   userId, options);
        }
    } catch (...) {
        setBusy(false);
        failureToast(this, std::current_exception(), "saving a document");
        return;
    }
    continueOn(this, saved).then([this](QFuture<db::Document> done) {
        setBusy(false);
        db::Document document;
        try {
            document = done.result();
        } catch (...) {
            // Everything typed stays; Save can be pressed again.
            failureToast(this, std::current_exception(), "saving a document");
            return;
        }
        toast(this, currentL()(texts::editorSaved));
        finish(document);
        closeHost(this, 1);
    });
}

void DocumentEditor::setBusy(bool busy) {
    busy_ = busy;
    save_->setEnabled(!busy);
}

void DocumentEditor::finish(std::optional<db::Document> saved) {
    if (promise_->future().isFinished()) return;
    promise_->addResult(std::move(saved));
    promise_->finish();
}

// --- layout ---

void DocumentEditor::relayout() {
    const bool wide = width() >= kEditorWideWidth;
    if (laidOut_ && wide == wide_) return;
    laidOut_ = true;
    wide_ = wide;
    for (QWidget* block : {partySection_, linesBlock_, restBlock_}) {
        mainColumn_->removeWidget(block);
        sideColumn_->removeWidget(block);
    }
    if (wide) {
        mainColumn_->insertWidget(0, linesBlock_);
        sideColumn_->insertWidget(0, partySection_);
        sideColumn_->insertWidget(1, restBlock_);
    } else {
        mainColumn_->insertWidget(0, partySection_);
        mainColumn_->insertWidget(1, linesBlock_);
        mainColumn_->insertWidget(2, restBlock_);
    }
    sideScroll_->setVisible(wide);
    // Under the side column when wide, across the page when narrow.
    root_->removeWidget(footer_);
    if (wide) {
        root_->addWidget(footer_, 1, 1);
    } else {
        root_->addWidget(footer_, 1, 0, 1, 2);
    }
}

void DocumentEditor::alignFooter() {
    // Save as wide as the cards above it, and what is left to pay in the column of the totals'
    // amounts, in whichever column the cards stand and whether or not its scroll bar shows.
    if (!restBlock_->isVisible() || !footer_->isVisible()) return;
    const QRect cards(restBlock_->mapTo(this, QPoint(0, 0)), restBlock_->size());
    const QRect foot = footer_->geometry();
    const int left = std::max(0, cards.left() - foot.left());
    const int right = std::max(0, foot.right() - cards.right());
    const QMargins footMargins(left, 8, right, kEditorMargin);
    if (footer_->layout()->contentsMargins() != footMargins) footer_->layout()->setContentsMargins(footMargins);
    const QRect totals(total_.row->mapTo(this, QPoint(0, 0)), total_.row->size());
    const QMargins rowMargins(std::max(0, totals.left() - cards.left()), 0, std::max(0, cards.right() - totals.right()), 0);
    if (remainingRow_->layout()->contentsMargins() != rowMargins) remainingRow_->layout()->setContentsMargins(rowMargins);
}

bool DocumentEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show)
        alignFooter();
    return QWidget::eventFilter(watched, event);
}

void DocumentEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void DocumentEditor::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
}

}  // namespace vantrel
