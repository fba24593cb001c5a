/*
 * Builds one window that shows the application's shared widgets side by side with sample data, and
 * saves it as a picture for a given language, brightness and size. applyLook() sets fonts,
 * language and theme for the whole application; buildGalleryWindow() then reads the current
 * language and lays out one Section per group of widgets. Texts are chosen while the window is
 * built, so a change of language needs a new window. saveScreenshot() runs these steps in order,
 * shows the window, adds a toast and grabs the result.
 */
#include "gallery_page.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/assist/return_case_delegate.h"
#include "app/assist/return_case_list.h"
#include "app/assist/return_case_model.h"
#include "app/router/module_table.h"
#include "app/sales/credit_note_question_list.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_fonts.h"
#include "app/theme/ui_language.h"
#include "app/widgets/brand_mark.h"
#include "app/widgets/doc_status.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/pill.h"
#include "app/widgets/product_thumb.h"
#include "app/widgets/qr_view.h"
#include "app/widgets/section.h"
#include "app/widgets/toast.h"
#include "core/display/product_image.h"
#include "profiles/business_profiles.h"
#include "test_paths.h"

namespace vantrel::gallery {

namespace {

// Draws a picture in memory, writes it as PNG into a byte array and encodes it the way product
// images are, so no image file is needed. If the encoding fails the result is an empty string.
QString samplePicture() {
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 400, 300);
    g.setColorAt(0, QColor(255, 190, 60));
    g.setColorAt(1, QColor(220, 60, 90));
    p.fillRect(image.rect(), g);
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(200, 150), 80, 80);
    // The painter must be finished before the image is read for saving.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return encodeProductImage(png).value_or(QString());
}

// Puts widgets side by side in a new widget, which becomes their parent through its layout. With
// stretch, the spare width goes after the last child and the children keep their sizes; without
// it, the children share the width.
QWidget* row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* child : widgets) layout->addWidget(child);
    if (stretch) layout->addStretch(1);
    return w;
}

Section* pillsSection(const L& l) {
    // pick() takes its texts in the order Arabic, English, French, here and in the sections below.
    auto* s = new Section(l.pick("الحالات", "Statuses", "États"));
    const AppColors& c = appColors();
    s->contentLayout()->addWidget(row({new Pill(l.pick("مدفوعة", "Paid", "Payée"), c.ok),
                                       new Pill(l.pick("متأخرة", "Overdue", "En retard"), c.warning),
                                       new Pill(l.pick("دين", "Debt", "Dette"), c.danger)}));
    s->contentLayout()->addWidget(row({new DocStatus("cancelled"), new DocStatus("converted"), new DocStatus("final"),
                                       plainLabel(l.pick("<b>اسم</b>", "<b>Name</b>", "<b>Nom</b>"))}));
    return s;
}

Section* amountsSection(const L& l) {
    auto* s = new Section(l.pick("المبالغ", "Amounts", "Montants"));
    auto* grid = new QGridLayout;
    // Amounts and labels are paired by position, and the loop runs to 4, so a new entry has to go
    // into both arrays and into the bound.
    const int64_t amounts[] = {123450, -500, 1111100, 888800};
    const char* labels[] = {"Milk", "Return", "Total", "Cash"};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(plainLabel(QString::fromLatin1(labels[i])), i, 0);
        auto* money = new MoneyText(amounts[i]);
        money->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (amounts[i] < 0) money->setColor(appColors().danger);
        grid->addWidget(money, i, 1);
    }
    s->contentLayout()->addLayout(grid);
    // In right-to-left text, digit groups separated by a space are laid out from right to left,
    // which would swap "1" and "250,50"; the amount is therefore isolated before it is joined to
    // the words.
    auto* inText = plainLabel(l.pick("الباقي ", "Change due ", "Monnaie à rendre ") + isolate("1 250,50 DA"));
    s->contentLayout()->addWidget(inText);
    return s;
}

Section* fieldsSection(const L& l) {
    auto* s = new Section(l.pick("الإدخال", "Entry", "Saisie"));
    auto* paid = new MoneyField(l.pick("المبلغ المدفوع", "Amount paid", "Montant payé"));
    paid->setText("1 250,50");
    auto* bad = new MoneyField(l.pick("السعر", "Price", "Prix"));
    bad->setText(",");
    // A comma alone is no amount. The text is set from code and nobody edits the field, so the
    // check is called directly to bring up its error state.
    bad->validate();
    auto* pin = new QLineEdit("1234");
    pin->setEchoMode(QLineEdit::Password);
    keepLeftToRight(pin);
    auto* name = new QLineEdit(l.pick("حليب", "Milk", "Lait"));
    auto* combo = new QComboBox;
    for (const BusinessProfile& p : businessProfiles()) combo->addItem(p.name(l.code()));
    s->contentLayout()->addWidget(paid);
    s->contentLayout()->addWidget(bad);
    s->contentLayout()->addWidget(name);
    auto* qty = new QSpinBox;
    qty->setValue(3);
    // No stretch at the end, so these three fill the width of the column.
    s->contentLayout()->addWidget(row({pin, combo, qty}, false));
    auto* credit = new QCheckBox(l.pick("بالكريدي", "On credit", "À crédit"));
    credit->setChecked(true);
    s->contentLayout()->addWidget(row({credit, new QCheckBox(l.pick("طباعة", "Print", "Imprimer")),
                                       new QRadioButton(l.pick("نقدًا", "Cash", "Espèces"))}));
    return s;
}

Section* buttonsSection(const L& l) {
    auto* s = new Section(l.pick("الأزرار", "Buttons", "Boutons"));
    auto* disabled = makeButton(l.pick("معطل", "Disabled", "Désactivé"), ButtonVariant::Filled);
    disabled->setEnabled(false);
    s->contentLayout()->addWidget(row({makeButton(l.pick("دفع", "Pay", "Payer"), ButtonVariant::Filled),
                                       makeButton(l.pick("تعليق", "Hold", "Attente"), ButtonVariant::Outlined),
                                       makeButton(l.pick("إلغاء", "Cancel", "Annuler"), ButtonVariant::Text)}));
    s->contentLayout()->addWidget(row({makeButton(l.pick("حذف", "Delete", "Supprimer"), ButtonVariant::Danger),
                                       disabled}));
    s->contentLayout()->addWidget(makeDivider());
    auto* rail = new QWidget;
    // A dynamic property that a style sheet can select on. It is set before the widget is first
    // shown; a change after that would need the style applied again.
    rail->setProperty("navRail", true);
    rail->setAttribute(Qt::WA_StyledBackground);
    auto* railRow = new QHBoxLayout(rail);
    for (const char* id : {"pos", "products", "cash", "activity"}) {
        // These ids must exist in the module table, because the result is used without a null
        // check.
        const VantrelModule* m = findModule(QString::fromLatin1(id));
        auto* b = new QToolButton;
        b->setProperty("navItem", true);
        b->setCheckable(true);
        // One item is checked, so both states of a rail button are visible.
        b->setChecked(QLatin1String(id) == QLatin1String("pos"));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(materialIcon(m->icon, QColor(), m->iconFilled ? IconStyle::Filled : IconStyle::Outlined));
        b->setIconSize(QSize(24, 24));
        b->setText(m->titleIn(l));
        railRow->addWidget(b);
    }
    s->contentLayout()->addWidget(rail);
    return s;
}

Section* picturesSection(const L& l) {
    auto* s = new Section(l.pick("الصور ورمز QR", "Pictures and QR code", "Images et code QR"));
    auto* empty = new ProductThumb(QString(), 72, 14);
    auto* icon = new QLabel;
    // Drawn at a pixel ratio of 1.0, whatever the screen's own ratio is.
    icon->setPixmap(materialIconPixmap("image", 32, QColor(), 1.0));
    icon->setAlignment(Qt::AlignCenter);
    empty->setPlaceholder(icon);
    s->contentLayout()->addWidget(row({new ProductThumb(samplePicture(), 72, 14), empty, new BrandMark(44),
                                       new QrView("vantrel://join?shop=AB12CD&host=192.168.1.20&code=482913")}));
    return s;
}

Section* emptySection(const L& l) {
    auto* s = new Section(l.pick("قائمة فارغة", "Empty list", "Liste vide"));
    s->contentLayout()->addWidget(new EmptyState("inventory_2", l.pick("لا منتجات بعد", "No products yet",
                                                                      "Aucun produit pour l’instant"),
                                                 makeButton(l.pick("إضافة منتج", "Add a product", "Ajouter un produit"),
                                                            ButtonVariant::Filled)));
    // Arabic uses one noun form for 3 to 10 and another from 11 on, so these two counts show both.
    s->contentLayout()->addWidget(plainLabel(l.items(3) + QStringLiteral(" · ") + l.items(11), TextStyle::BodySmall));
    return s;
}

// Two credit notes of an earlier version that name no sale, as their list shows them: one that
// three sales could hold, one that twelve could (the buttons that fit, then "Other sales (n)…").
Section* creditNotesSection(const L& l) {
    auto* s = new Section(l.pick("مرتجعات لا تذكر أي بيع", "Credit notes that name no sale", "Avoirs sans vente"));
    auto* list = new ReturnCaseList;
    list->caseDelegate()->setHandleable(true);
    ReturnCases cases;
    std::vector<CreditNoteGoods> goods;
    for (int k = 0; k < 2; ++k) {
        ReturnCase c;
        c.kind = ReturnCase::Kind::UndecidedCreditNote;
        // Padded with zeros to four digits: AV-2026-0003 for the first note, AV-2026-0004 for the
        // second.
        c.creditNotes << QStringLiteral("AV-2026-%1").arg(3 + k, 4, 10, QLatin1Char('0'));
        c.creditNoteIds << QStringLiteral("c%1").arg(k);
        for (int j = 0; j < (k == 0 ? 3 : 12); ++j) {
            // Every seventh number, shifted by k so the two cases share none: 0002, 0009 and 0016
            // for the first, and 0003 up to 0080 for the second.
            c.candidateSales << QStringLiteral("TK-2026-%1").arg(2 + j * 7 + k, 4, 10, QLatin1Char('0'));
            c.candidateSaleIds << QStringLiteral("s%1-%2").arg(k).arg(j);
        }
        cases.push_back(c);
        CreditNoteGoods g;
        // The goods carry the same id as the note in the case, which is what ties the two lists
        // together.
        g.id = c.creditNoteIds[0];
        g.number = c.creditNotes[0];
        g.date = QDateTime(QDate(2026, 3, 2), QTime(10, 15)).toSecsSinceEpoch();
        if (k == 0) g.partyName = l.pick("نادية بن علي", "Nadia Benali", "Nadia Benali");  // the other a walk-in's
        // Written by hand and must agree with the lines below. Quantities are in thousandths, so
        // the first note is 1 × 48000 + 2 × 9000 = 66000.
        g.total = k == 0 ? 66000 : 48000;
        // The vector type is spelled out because a braced list cannot be an operand of ?: on its
        // own.
        g.lines = k == 0 ? std::vector<CreditNoteGoods::Line>{{l.pick("قهوة 250 غ", "Coffee 250 g", "Café 250 g"), 1000, 48000},
                                                               {l.pick("أرز", "Rice", "Riz"), 2000, 9000}}
                         : std::vector<CreditNoteGoods::Line>{{l.pick("قهوة 250 غ", "Coffee 250 g", "Café 250 g"), 1000, 48000}};
        goods.push_back(g);
    }
    list->caseModel()->addGoods(goods);
    list->caseModel()->setCases(std::move(cases));
    list->setMinimumHeight(180);
    s->contentLayout()->addWidget(list);
    return s;
}

// The old credit notes a sale's return may be the sale of, as its question lists them: a
// customer's with two goods, a walk-in's, one whose goods need two lines.
Section* creditNoteQuestionSection(const L& l) {
    auto* s = new Section(l.pick("مرتجعات قد تعود إلى البيع", "Credit notes that may be the sale's",
                                 "Avoirs qui peuvent être ceux de la vente"));
    auto* list = new CreditNoteQuestionList;
    std::vector<CreditNoteGoods> notes;
    const QString coffee = l.pick("قهوة 250 غ", "Coffee 250 g", "Café 250 g");
    const QString rice = l.pick("أرز", "Rice", "Riz");
    const QString jam = l.pick("مربى المشمش الممتاز 450 غ", "Extra apricot jam 450 g", "Confiture d'abricot extra 450 g");
    for (int k = 0; k < 3; ++k) {
        CreditNoteGoods n;
        n.id = QStringLiteral("q%1").arg(k);
        // The numbers are 0012, 0021 and 0030, and the dates run from 2 to 4 March.
        n.number = QStringLiteral("AV-2026-%1").arg(12 + k * 9, 4, 10, QLatin1Char('0'));
        n.date = QDateTime(QDate(2026, 3, 2 + k), QTime(10, 15), Qt::UTC).toSecsSinceEpoch();
        if (k != 1) n.partyName = l.pick("نادية بن علي", "Nadia Benali", "Nadia Benali");
        // The last note holds the jam twice, with a different quantity and price each time, so
        // lines cannot be told apart by name.
        n.lines = k == 0   ? std::vector<CreditNoteGoods::Line>{{coffee, 1000, 48000}, {rice, 2000, 9000}}
                  : k == 1 ? std::vector<CreditNoteGoods::Line>{{coffee, 1000, 48000}}
                           : std::vector<CreditNoteGoods::Line>{{coffee, 1000, 48000}, {jam, 3000, 26000},
                                                                     {rice, 5000, 9000}, {jam, 1000, 25000}};
        // The division is done first and in whole numbers, so this is right only for quantities
        // that are multiples of 1000; 500 would add nothing. The third note gives 48000 + 78000 +
        // 45000 + 25000 = 196000.
        for (const CreditNoteGoods::Line& g : n.lines) n.total += g.qty / 1000 * g.unitPrice;
        notes.push_back(std::move(n));
    }
    list->noteModel()->setCreditNotes(std::move(notes));
    // Selects the second note. This has to follow setCreditNotes(), as the model has no row 1
    // before it.
    list->selectionModel()->select(list->noteModel()->index(1), QItemSelectionModel::ClearAndSelect);
    list->setMinimumHeight(180);
    s->contentLayout()->addWidget(list);
    return s;
}

}  // namespace

// Changes the whole application, not one window. Call it before buildGalleryWindow(), which reads
// the language and theme colours as it creates the widgets.
void applyLook(Lang lang, Brightness brightness) {
    loadUiFonts(QStringLiteral(VANTREL_TEST_DATA "/../../assets"));
    applyLanguage(lang);
    applyTheme(buildTheme(brightness, langCode(lang), std::nullopt, QStringLiteral("default"), std::nullopt,
                          kDefaultRadius));
}

// The window has no parent, so the caller owns it; deleting it deletes the sections and widgets
// inside.
QWidget* buildGalleryWindow() {
    const L l = currentL();
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Vantrel gallery"));
    auto* page = new QVBoxLayout(window);
    page->setContentsMargins(24, 16, 24, 24);
    page->setSpacing(16);
    auto* header = new QHBoxLayout;
    header->addWidget(new BrandMark(44));
    auto* title = plainLabel(l.pick("العناصر المشتركة", "Shared elements", "Éléments communs"), TextStyle::PageTitle);
    title->setObjectName(QStringLiteral("pageTitle"));
    header->addWidget(title, 1);
    page->addLayout(header);
    auto* grid = new QGridLayout;
    grid->setSpacing(16);
    grid->addWidget(pillsSection(l), 0, 0);
    grid->addWidget(amountsSection(l), 1, 0);
    // Spans rows 0 and 1 of the middle column, next to two sections on either side.
    grid->addWidget(fieldsSection(l), 0, 1, 2, 1);
    grid->addWidget(buttonsSection(l), 0, 2);
    grid->addWidget(picturesSection(l), 1, 2);
    grid->addWidget(emptySection(l), 2, 0);
    grid->addWidget(creditNotesSection(l), 2, 1);
    grid->addWidget(creditNoteQuestionSection(l), 2, 2);
    // The stretch gives the grid the height that the header does not need.
    page->addLayout(grid, 1);
    return window;
}

// Returns false if the window is not exposed in time or the file cannot be written. The look it
// applied stays in force afterwards.
bool saveScreenshot(Lang lang, Brightness brightness, const QString& file, const QSize& size) {
    applyLook(lang, brightness);
    std::unique_ptr<QWidget> window(buildGalleryWindow());
    window->resize(size);
    window->show();
    // A window not yet exposed may not have its final layout, so nothing is grabbed before this.
    if (!QTest::qWaitForWindowExposed(window.get())) return false;
    toast(window.get(), currentL().pick("لا يكفي المخزون", "Not enough stock", "Stock insuffisant"), true);
    // Lets the events the toast has queued, such as layout and painting, run before the grab.
    QCoreApplication::processEvents();
    return window->grab().save(file, "PNG");
}

}  // namespace vantrel::gallery
