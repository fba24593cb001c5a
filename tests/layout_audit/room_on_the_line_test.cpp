// Lines that have the room keep their parts side by side, and fields show their whole figures, at
// the sizes a shop's PCs have (1280 × 720, 1024 × 768) in Arabic, French and English: the reports'
// lines with their amounts beside their names, the editor's words under a field across the line,
// the editor's line total and the payment's amounts whole. Each is opened as the owner opens it,
// in a store of long names and a sale of 89 999 999 DA.
//
// VANTREL_SCREENSHOT_DIR=<folder> also saves a picture of each place.

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>

#include <memory>

#include "app/lists/row_view.h"
#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/sales/cart_notifier.h"
#include "app/sales/payment_dialog.h"
#include "app/sales/pos_cart.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/page_host.h"
#include "audited_window.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/money/money_text.h"
#include "core/services/shop_service.h"
#include "core/services/workshop_service.h"
#include "figure_checks.h"
#include "layout_checks.h"
#include "l10n/l10n.h"
#include "modules/documents/documents_screen.h"
#include "modules/documents/editor/document_editor.h"
#include "modules/documents/editor/editor_row.h"
#include "modules/documents/editor/picker_model.h"
#include "modules/documents/editor/product_picker.h"
#include "modules/parties/parties_screen.h"
#include "modules/parties/party_form.h"
#include "modules/products/product_form.h"
#include "modules/products/products_screen.h"
#include "modules/reports/report_period.h"
#include "modules/reports/reports_screen.h"
#include "modules/workshop/job_dialog.h"
#include "modules/workshop/jobs_screen.h"
#include "modules/workshop/new_job_dialog.h"
#include "support/fake_platform_services.h"
#include "support/shown_text.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

constexpr int64_t kLargeSale = 8'999'999'900;  // 89 999 999 DA, one unit

// How many lines `label` paints.
int paintedLineCount(QLabel* label) { return static_cast<int>(paintedLines(paintedPieces(label)).size()); }

// The width `label`'s text takes on one line, its margins included.
int oneLineWidth(const QLabel* label) {
    const QMargins m = label->contentsMargins();
    return qCeil(QFontMetricsF(label->font()).horizontalAdvance(label->text())) + m.left() + m.right() + 2 * label->margin();
}

// Where `w` stands in `in`.
QRect placeIn(const QWidget* w, const QWidget* in) { return QRect(w->mapTo(in, QPoint(0, 0)), w->size()); }

class RoomOnTheLine : public ::testing::Test {
protected:
    void TearDown() override {
        closeShownDialogs();
        app.reset();
        scope.reset();
        db.reset();
        dir.reset();
        useLook(Lang::En);
    }

    // A grocery in `lang` with a week of trade, its owner signed in, its window at `size` as the
    // program shows itself.
    void openStore(Lang lang, QSize size, const QString& business = QStringLiteral("shop")) {
        lang_ = lang;
        const bool ar = lang == Lang::Ar;
        setAssetDir(sourceAssetsDir());
        useLook(lang);
        dir = std::make_unique<QTemporaryDir>();
        platform.clock = QDateTime(QDate(2025, 3, 14), QTime(9, 30), Qt::UTC);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("lines"), dir->path(), [this] { return platform.now(); });
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
        owner = setUpAuditedStore(*scope, lang, business);
        if (HasFatalFailure() || HasFailure()) return;
        addTrade(ar);
        if (business == QLatin1String("workshop")) addRepair(ar);
        scope->signIn(owner);
        app = std::make_unique<VantrelApp>(scope.get());
        ASSERT_TRUE(showAsTheProgram(app.get(), size));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        ASSERT_TRUE(waitUntil([&] { return app->shell() != nullptr; }));
    }

    db::Product product(const QString& name, int64_t price, int64_t cost) {
        db::ProductsCompanion p = db::ProductsCompanion::insert(name);
        p.price = price;
        p.cost = cost;
        const QString id = await(scope->shopService().saveProduct(p, 0));
        return *await(db->run([id](db::Session& s) { return s.products().byId(id); }));
    }

    void sell(const db::Product& p, int64_t units, std::optional<QString> customer) {
        Sale sale;
        sale.allowWithoutStock = true;
        sale.cart.push_back(CartLine{p, units * 1000, p.price, 0});
        if (customer) {
            sale.customerId = customer;
            sale.credit = true;
            sale.paidAmount = 0;
        }
        sale.userId = owner.id;
        await(scope->shopService().checkout(sale));
    }

    // Today: two bottles of oil (149,50 DA of margin each), a box of dates with a long name, and
    // the generator on the customer's account.
    void addTrade(bool ar) {
        db::PartiesCompanion c = db::PartiesCompanion::insert(
            db::partyKinds::customer, ar ? QStringLiteral("محمد الأمين بن عبد القادر بوزيد") : QStringLiteral("Karim Haddad"));
        const QString customer = await(scope->shopService().saveParty(c));
        customerId = customer;
        const db::Product oil = product(ar ? QStringLiteral("زيت زيتون") : QStringLiteral("Huile d'olive"), 100000, 85050);
        const db::Product dates =
            product(ar ? QStringLiteral("علبة هدايا تمر دقلة نور محشو باللوز والجوز المحمص مع شوكولاتة داكنة، 1 كغ")
                       : QStringLiteral("Coffret cadeau de dattes Deglet Nour fourrées aux amandes et aux noix grillées, 1 kg"),
                    250000, 200000);
        generator = product(ar ? QStringLiteral("مولد كهربائي") : QStringLiteral("Groupe électrogène"), kLargeSale, kLargeSale / 2);
        sell(oil, 2, std::nullopt);
        sell(dates, 1, std::nullopt);
        sell(generator, 1, customer);
        drain(*db);
    }

    // A phone left for repair by the customer.
    void addRepair(bool ar) {
        NewJob job;
        job.partyId = customerId;
        job.device = ar ? QStringLiteral("هاتف سامسونج غالاكسي A54") : QStringLiteral("Samsung Galaxy A54");
        job.issue = ar ? QStringLiteral("الشاشة مكسورة") : QStringLiteral("Écran cassé");
        job.estimate = 1850000;
        job.userId = owner.id;
        await(scope->workshopService().createJob(job));
        drain(*db);
    }

    void settle() { test::settle(*db); }

    QString where(const QString& place) const {
        return QStringLiteral("%1 %2x%3 %4").arg(langCode(lang_)).arg(app->width()).arg(app->height()).arg(place);
    }

    void shoot(QWidget* window, const QString& place) {
        const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        QString name = QStringLiteral("lines-") + where(place);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    QWidget* go(const QString& route) {
        app->router()->go(route);
        if (!waitUntil([&] { return app->shell() && app->shell()->location() == route; })) return nullptr;
        settle();
        return app->shell()->page();
    }

    // The page scrolled so that `w` stands `above` pixels under its top: for the pictures.
    void scrollTo(QWidget* w, int above) {
        for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                area->verticalScrollBar()->setValue(w->mapTo(area->widget(), QPoint(0, 0)).y() - above);
                break;
            }
        settle();
    }

    // Reports ▸ 7 days, as the owner opens them.
    ReportsScreen* weekReport() {
        auto* reports = qobject_cast<ReportsScreen*>(go(QStringLiteral("/reports")));
        if (reports == nullptr) return nullptr;
        QTest::mouseClick(reports->periodButton(Period::week), Qt::LeftButton);
        if (!waitUntil([&] { return reports->loaded() && !reports->computing() && reports->period() == Period::week; })) return nullptr;
        settle();
        return reports;
    }

    // Each line of the report: with the room for its texts and its amount side by side, each text
    // on one line and the amount beside them; without, the amount under them and each text on one
    // line when the line's whole width holds it.
    void checkReportLines(QStringList& problems) {
        ReportsScreen* reports = weekReport();
        ASSERT_TRUE(reports != nullptr);
        const QList<QWidget*> rows = reports->findChildren<QWidget*>(QStringLiteral("reportLine"));
        ASSERT_FALSE(rows.isEmpty());
        scrollTo(rows.front(), 80);
        shoot(app.get(), QStringLiteral("reports week"));
        int lines = 0;
        for (QWidget* row : rows) {
            if (!row->isVisible()) continue;
            ++lines;
            auto* texts = row->findChild<QWidget*>(QStringLiteral("reportLineTexts"));
            auto* amount = row->findChild<QLabel*>(QStringLiteral("reportLineAmount"));
            ASSERT_TRUE(texts != nullptr && amount != nullptr);
            const QList<QLabel*> labels = texts->findChildren<QLabel*>();
            int needs = 0;
            for (const QLabel* l : labels) needs = std::max(needs, oneLineWidth(l));
            const QRect textsAt = placeIn(texts, row);
            const QRect amountAt = placeIn(amount, row);
            const int amountNeeds = amount->sizeHint().width();
            const QString name = where(QStringLiteral("7 days, \"%1\" (%2 px of text, %3 px of amount, %4 px of line)"))
                                     .arg(labels.front()->text())
                                     .arg(needs)
                                     .arg(amountNeeds)
                                     .arg(row->width());
            // A text and its amount share the line as long as the line holds both with a gap between.
            constexpr int kGap = 12;
            const bool room = needs + kGap + amountNeeds <= row->width();
            for (QLabel* l : labels) {
                const int count = paintedLineCount(l);
                if (count > 1 && oneLineWidth(l) <= row->width())
                    problems << name + QStringLiteral(" → \"%1\" takes %2 lines at %3 px").arg(l->text()).arg(count).arg(l->width());
            }
            const bool beside = amountAt.top() < textsAt.bottom() && amountAt.bottom() > textsAt.top();
            if (room && !beside)
                problems << name + QStringLiteral(" → the amount stands under its text (y %1, text %2 to %3)")
                                       .arg(amountAt.top()).arg(textsAt.top()).arg(textsAt.bottom());
            if (!room && needs + amountNeeds > row->width() && beside)
                problems << name + QStringLiteral(" → the amount stands beside a text it leaves too little room");
            // Whole, wherever it stands.
            const QRect shown = shownPartOf(amount);
            if (shown.width() < amount->sizeHint().width() - 1)
                problems << name + QStringLiteral(" → the amount shows %1 of its %2 px").arg(shown.width()).arg(amountNeeds);
        }
        // The ranked lists and the VAT under them, each whole too.
        scrollTo(rows.back(), 200);
        shoot(app.get(), QStringLiteral("reports week lists"));
        for (const LayoutFinding& f : auditLayout(app.get())) problems << where(QStringLiteral("7 days → ")) + f.text();
        if (lines < 5) problems << where(QStringLiteral("7 days → only %1 lines shown")).arg(lines);
    }

    // Sales ▸ "New invoice", the generator picked from the list: its line.
    EditorRow* invoiceWithTheGenerator() {
        auto* screen = qobject_cast<DocumentsScreen*>(go(QStringLiteral("/sales")));
        if (screen == nullptr) return nullptr;
        QTest::mouseClick(screen->addButton(), Qt::LeftButton);
        DocumentEditor* editor = nullptr;
        if (!waitUntil([&] { return (editor = app->findChild<DocumentEditor*>()) != nullptr && editor->isVisible(); })) return nullptr;
        settle();
        QTest::mouseClick(editor->addProductButton(), Qt::LeftButton);
        ProductPicker* picker = nullptr;
        if (!waitUntil([&] { return (picker = app->findChild<ProductPicker*>()) != nullptr && picker->isVisible(); })) return nullptr;
        picker->searchField()->setText(generator.name);  // (the key simulation knows no Arabic keyboard)
        if (!waitUntil([&] { return picker->model()->rowCount() == 1; })) return nullptr;
        QListView* list = picker->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(picker->model()->index(0)).center());
        if (!waitUntil([&] { return !editor->rows().empty(); })) return nullptr;
        settle();
        return editor->rows().back();
    }

    static void typeInto(MoneyField* field, const QString& text) {
        QTest::mouseClick(field->edit(), Qt::LeftButton);
        field->edit()->selectAll();
        QTest::keyClicks(field->edit(), text);
    }

    // The words `field` says (found in `in`) stand on as few lines as the line it stands in allows,
    // that line being from the start of the first of `line` to the end of the last, not in a
    // column under the field.
    static QLabel* wordsOf(MoneyField* field, QWidget* in) {
        const QString said = field->errorText();
        QLabel* words = nullptr;
        for (QLabel* l : in->findChildren<QLabel*>())
            if (l->isVisible() && !said.isEmpty() && l->text() == said) words = l;
        return words;
    }

    static void expectAcrossTheLine(const QString& place, MoneyField* field, const std::vector<QWidget*>& line, QWidget* in,
                                    QStringList& problems) {
        expectAcrossTheLine(place, wordsOf(field, in), field->errorText(), line, in, problems);
    }

    static void expectAcrossTheLine(const QString& place, QLabel* words, const QString& said, const std::vector<QWidget*>& line,
                                    QWidget* in, QStringList& problems) {
        const QString name = place + QStringLiteral(", \"%1\"").arg(said);
        if (words == nullptr) {
            problems << name + QStringLiteral(" → not shown");
            return;
        }
        QRect span;
        for (const QWidget* w : line) span = span.united(placeIn(w, in));
        const int room = span.width();
        const int count = paintedLineCount(words);
        if (count > 1 && oneLineWidth(words) <= room)
            problems << name + QStringLiteral(" → %1 lines %2 px wide under a line of %3 px").arg(count).arg(words->width()).arg(room);
        else if (words->width() < std::min(oneLineWidth(words), room) - 1)
            problems << name + QStringLiteral(" → %1 px wide under a line of %2 px").arg(words->width()).arg(room);
    }

    // Nothing of `page` is wider than the view it scrolls in: a content wider than its viewport
    // stands cut at its side (it never scrolls sideways).
    static void expectWithinItsViews(const QString& place, QWidget* page, QStringList& problems) {
        for (QScrollArea* area : page->findChildren<QScrollArea*>()) {
            if (!area->isVisible() || area->widget() == nullptr) continue;
            const int content = area->widget()->width();
            const int view = area->viewport()->width();
            if (content > view)
                problems << place + QStringLiteral(" → \"%1\" is %2 px wide in a view of %3 px").arg(area->objectName()).arg(content).arg(view);
        }
    }

    // The one shown widget of type T, in the window or in a dialog over it.
    template <class T>
    static T* shownOne() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            if (auto* t = qobject_cast<T*>(top)) return t;
            for (T* t : top->findChildren<T*>())
                if (t->isVisible()) return t;
        }
        return nullptr;
    }

    // What `open` opens, as a user sees it once it is there.
    template <class T>
    T* opened(const std::function<void()>& open) {
        open();
        T* t = nullptr;
        if (!waitUntil([&] { return (t = shownOne<T>()) != nullptr; })) return nullptr;
        settle();
        return t;
    }

    // One of two fields side by side: the box the user types in, the other field's box, what
    // makes the first speak (the words it then shows) and what takes its words away.
    struct Speaking {
        QString name;
        QWidget* box;
        QWidget* beside;
        std::function<QLabel*()> say;
        std::function<void()> hush;
    };

    // A money or quantity field typed past its bound, and cleared.
    static Speaking typedPast(const QString& name, MoneyField* field, QWidget* beside, const QString& text, QWidget* in) {
        return {name, field->edit(), beside,
                [field, text, in] {
                    typeInto(field, text);
                    return wordsOf(field, in);
                },
                [field] {
                    field->edit()->selectAll();
                    QTest::keyClick(field->edit(), Qt::Key_Backspace);
                }};
    }

    // The field's words stand across the line it shares with the field beside it, which keeps its
    // place; where a long figure leaves the two no room side by side, the other field stands apart
    // and the words under their own field, across its line. The words cover neither field, and
    // nothing of the window is cut or wider than its view.
    void expectWordsAcrossTheirLine(const QString& place, const Speaking& f, QWidget* in, QStringList& problems) {
        const QString name = where(place + QStringLiteral(", ") + f.name);
        scrollTo(f.box, 160);
        QLabel* words = f.say();
        settle();
        shoot(in->window(), place + QStringLiteral(" ") + f.name);
        if (words == nullptr || !words->isVisible()) {
            problems << name + QStringLiteral(" → no words shown");
        } else {
            const QRect box = placeIn(f.box, in);
            const QRect other = placeIn(f.beside, in);
            const QRect said = placeIn(words, in);
            if (other.top() == box.top()) {
                expectAcrossTheLine(name, words, words->text(), {f.box, f.beside}, in, problems);
            } else if (other.left() == box.left() && other.width() == box.width()) {
                // One under the other, each across the line.
                expectAcrossTheLine(name, words, words->text(), {f.box}, in, problems);
            } else {
                problems << name + QStringLiteral(" → the field beside it left its line (y %1, the field y %2)").arg(other.top()).arg(box.top());
            }
            if (said.top() < box.bottom() || said.intersects(other))
                problems << name + QStringLiteral(" → the words (y %1 to %2) stand over a field (y %3 and %4)")
                                       .arg(said.top()).arg(said.bottom()).arg(box.top()).arg(other.top());
            expectWithinItsViews(name, in->window(), problems);
            for (const LayoutFinding& finding : auditLayout(in->window())) problems << name + QStringLiteral(" → ") + finding.text();
        }
        f.hush();
        settle();
    }

    void expectNone(const QStringList& problems) {
        EXPECT_TRUE(problems.isEmpty()) << problems.size() << " finding(s):\n" << problems.join(QLatin1Char('\n')).toStdString();
    }

    static std::vector<QSize> sizes() { return {QSize(1280, 720), QSize(1024, 768)}; }

    // The window made a normal one and narrowed as far as it lets a user, on the page it shows.
    void narrowToTheLeast() {
        app->showNormal();
        app->resize(1, app->height());
        settle();
        app->resize(1, app->height());
        settle();
    }
    static std::vector<Lang> languages() { return {Lang::Ar, Lang::Fr, Lang::En}; }

    FakePlatformServices platform;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<VantrelApp> app;
    db::User owner;
    db::Product generator;
    QString customerId;
    Lang lang_ = Lang::Ar;
};

// Reports ▸ 7 days: "Quantity: 2 · Gross margin: 299 DA" went on to a second line with 400 px
// free beside it, a long product's name wrapped at about 270 px, "89 999 999 DA" stood under the
// customer's name and an Arabic name took three lines; in Arabic the VAT column's heading broke in
// two in a row one line high. Nothing of the page is cut either.
TEST_F(RoomOnTheLine, TheReportsLinesKeepTheirAmountBesideTheirText) {
    QStringList problems;
    for (const Lang lang : languages())
        for (const QSize size : sizes()) {
            ASSERT_NO_FATAL_FAILURE(openStore(lang, size));
            ASSERT_NO_FATAL_FAILURE(checkReportLines(problems));
            TearDown();
        }
    expectNone(problems);
}

// The editor: 100001 typed in a line's quantity said "Value too large for “Quantity”: at most
// 100 000." in four lines under the narrow field, pushing the unit price down; 100 000 units of
// the generator showed a line total of "999 900 000 DA". A discount past its bound said its words
// under half of its section; one of fourteen digits made the editor wider than its window, cut at
// its side, and its words then moved what stood under them.
TEST_F(RoomOnTheLine, TheEditorsLineShowsItsWordsAcrossTheLineAndItsTotalWhole) {
    QStringList problems;
    for (const Lang lang : languages())
        for (const QSize size : {QSize(1280, 720), QSize(1024, 768), QSize(0, 720)}) {
            ASSERT_NO_FATAL_FAILURE(openStore(lang, size.width() > 0 ? size : QSize(1280, 720)));
            EditorRow* row = invoiceWithTheGenerator();
            ASSERT_TRUE(row != nullptr);
            auto* editor = app->findChild<DocumentEditor*>();
            ASSERT_TRUE(editor != nullptr);
            if (size.width() == 0) narrowToTheLeast();
            const int priceAt = placeIn(row->priceField(), row).top();
            typeInto(row->quantityField(), QStringLiteral("100001"));
            settle();
            shoot(app.get(), QStringLiteral("editor too many"));
            expectAcrossTheLine(where(QStringLiteral("editor, 100001 units")), row->quantityField(),
                                {row->quantityField(), row->priceField(), row->totalText()}, row, problems);
            if (placeIn(row->priceField(), row).top() != priceAt)
                problems << where(QStringLiteral("editor, 100001 units → the unit price moved from y %1 to %2"))
                                .arg(priceAt).arg(placeIn(row->priceField(), row).top());
            expectWithinItsViews(where(QStringLiteral("editor, 100001 units")), editor, problems);
            typeInto(row->quantityField(), QStringLiteral("100000"));
            settle();
            shoot(app.get(), QStringLiteral("editor 100000 units"));
            if (row->totalText()->amount() != 100000 * kLargeSale)
                problems << where(QStringLiteral("editor, 100 000 units → the total holds %1")).arg(row->totalText()->amount());
            for (const LayoutFinding& f : auditFigures(app.get()))
                problems << where(QStringLiteral("editor, 100 000 units → ")) + f.text();
            expectWithinItsViews(where(QStringLiteral("editor, 100 000 units")), editor, problems);
            // A discount past its bound that leaves the delivery fees their room beside it: its words
            // across the section under both fields, the fees where they stood.
            const int shippingAt = placeIn(editor->shippingField()->edit(), editor).top();
            typeInto(editor->discountField(), QStringLiteral("1000000001"));
            settle();
            shoot(app.get(), QStringLiteral("editor discount too large"));
            expectAcrossTheLine(where(QStringLiteral("editor, a discount too large")), editor->discountField(),
                                {editor->discountField(), editor->shippingField()}, editor, problems);
            if (placeIn(editor->shippingField()->edit(), editor).top() != shippingAt)
                problems << where(QStringLiteral("editor, a discount too large → the delivery fees' box moved from y %1 to %2"))
                                .arg(shippingAt).arg(placeIn(editor->shippingField()->edit(), editor).top());
            expectWithinItsViews(where(QStringLiteral("editor, a discount too large")), editor, problems);
            // Fourteen digits: where they leave the fees no room beside the discount's whole figure,
            // the fees go under the discount's words; where the section holds both, its words stand
            // across it under both. Nothing stands cut at the editor's side.
            typeInto(editor->discountField(), QStringLiteral("99999999999999"));
            settle();
            shoot(app.get(), QStringLiteral("editor discount of fourteen digits"));
            const QString fourteen = where(QStringLiteral("editor, a discount of fourteen digits"));
            const QRect discountBox = placeIn(editor->discountField()->edit(), editor);
            const QRect feesBox = placeIn(editor->shippingField()->edit(), editor);
            QLabel* words = wordsOf(editor->discountField(), editor);
            ASSERT_TRUE(words != nullptr) << fourteen.toStdString();
            const QRect said = placeIn(words, editor);
            if (feesBox.top() == discountBox.top()) {
                expectAcrossTheLine(fourteen, editor->discountField(), {editor->discountField(), editor->shippingField()},
                                    editor, problems);
            } else {
                expectAcrossTheLine(fourteen, editor->discountField(), {editor->discountField()}, editor, problems);
                if (feesBox.top() < said.bottom())
                    problems << fourteen + QStringLiteral(" → the delivery fees' box (y %1) stands over the discount's words (y %2 to %3)")
                                               .arg(feesBox.top()).arg(said.top()).arg(said.bottom());
            }
            expectWithinItsViews(fourteen, editor, problems);
            for (const LayoutFinding& f : auditFigures(app.get())) problems << fourteen + QStringLiteral(" → ") + f.text();
            for (const LayoutFinding& f : auditLayout(app.get())) problems << fourteen + QStringLiteral(" → ") + f.text();
            TearDown();
        }
    expectNone(problems);
}

// The words under one of two fields side by side stand across their line, not in a column under
// half of it that pushes the line apart: a product's price and cost, its second and third prices,
// its rate beside its unit and its opening and least stock; a customer's opening balance and
// limit; a repair's estimate and deposit, and the job sheet's estimate beside its technician. Each
// form opened from its screen's button, at 1280 × 720, 1024 × 768 and the window's least width.
TEST_F(RoomOnTheLine, TheWordsUnderAFieldBesideAnotherStandAcrossTheirLine) {
    QStringList problems;
    for (const Lang lang : languages())
        for (const QSize size : {QSize(1280, 720), QSize(1024, 768), QSize(0, 720)}) {
            const auto open = [&](const QString& business) {
                openStore(lang, size.width() > 0 ? size : QSize(1280, 720), business);
                if (size.width() == 0) narrowToTheLeast();
            };
            ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("shop")));

            // Products ▸ New product.
            auto* products = qobject_cast<ProductsScreen*>(go(QStringLiteral("/products")));
            ASSERT_TRUE(products != nullptr);
            auto* product = opened<ProductForm>([&] { QTest::mouseClick(products->newButton(), Qt::LeftButton); });
            ASSERT_TRUE(product != nullptr) << where(QStringLiteral("product form")).toStdString();
            auto* opening = product->findChild<MoneyField*>(QStringLiteral("productOpening"));
            auto* least = product->findChild<MoneyField*>(QStringLiteral("productMin"));
            ASSERT_TRUE(opening != nullptr && least != nullptr);
            const QString price = QStringLiteral("100000001");
            const QString units = QStringLiteral("1000001");
            for (const Speaking& f : {
                     typedPast(QStringLiteral("a price too large"), product->priceField(), product->costField()->edit(), price, product),
                     typedPast(QStringLiteral("a cost too large"), product->costField(), product->priceField()->edit(), price, product),
                     typedPast(QStringLiteral("a second price too large"), product->price2Field(), product->price3Field()->edit(), price,
                               product),
                     typedPast(QStringLiteral("a third price too large"), product->price3Field(), product->price2Field()->edit(), price,
                               product),
                     typedPast(QStringLiteral("an opening stock too large"), opening, least->edit(), units, product),
                     typedPast(QStringLiteral("a least stock too large"), least, opening->edit(), units, product),
                     Speaking{QStringLiteral("a rate above 100 %"), product->rateField(), product->unitBox(),
                              [product] {
                                  QTest::mouseClick(product->rateField(), Qt::LeftButton);
                                  product->rateField()->selectAll();
                                  QTest::keyClicks(product->rateField(), QStringLiteral("150"));
                                  QTest::mouseClick(product->saveButton(), Qt::LeftButton);
                                  return product->rateError();
                              },
                              [product] { QTest::keyClick(product->rateField(), Qt::Key_Backspace); }},
                 })
                expectWordsAcrossTheirLine(QStringLiteral("product form"), f, product, problems);
            closeHost(product, QDialog::Rejected);
            settle();

            // Customers ▸ New customer.
            auto* customers = qobject_cast<PartiesScreen*>(go(QStringLiteral("/customers")));
            ASSERT_TRUE(customers != nullptr);
            auto* party = opened<PartyForm>([&] { QTest::mouseClick(customers->addButton(), Qt::LeftButton); });
            ASSERT_TRUE(party != nullptr) << where(QStringLiteral("customer form")).toStdString();
            const QString amount = QStringLiteral("1000000001");
            for (const Speaking& f :
                 {typedPast(QStringLiteral("an opening balance too large"), party->openingField(), party->limitField()->edit(), amount, party),
                  typedPast(QStringLiteral("a credit limit too large"), party->limitField(), party->openingField()->edit(), amount, party)})
                expectWordsAcrossTheirLine(QStringLiteral("customer form"), f, party, problems);
            closeHost(party, QDialog::Rejected);
            TearDown();

            // Repairs ▸ New repair, then the job's sheet from its row.
            ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("workshop")));
            auto* jobs = qobject_cast<JobsScreen*>(go(QStringLiteral("/jobs")));
            ASSERT_TRUE(jobs != nullptr);
            auto* repair = opened<NewJobDialog>([&] { QTest::mouseClick(jobs->newButton(), Qt::LeftButton); });
            ASSERT_TRUE(repair != nullptr) << where(QStringLiteral("new repair")).toStdString();
            const QString repairAmount = QStringLiteral("10000001");
            for (const Speaking& f : {typedPast(QStringLiteral("an estimate too large"), repair->estimateField(),
                                                repair->depositField()->edit(), repairAmount, repair),
                                      typedPast(QStringLiteral("a deposit too large"), repair->depositField(),
                                                repair->estimateField()->edit(), repairAmount, repair)})
                expectWordsAcrossTheirLine(QStringLiteral("new repair"), f, repair, problems);
            repair->reject();
            settle();
            ASSERT_TRUE(waitUntil([&] { return jobs->list()->model()->rowCount() == 1; }));
            auto* sheet = opened<JobDialog>([&] {
                QListView* list = jobs->list();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
            });
            ASSERT_TRUE(sheet != nullptr) << where(QStringLiteral("job sheet")).toStdString();
            expectWordsAcrossTheirLine(QStringLiteral("job sheet"),
                                       typedPast(QStringLiteral("an estimate too large"), sheet->estimateField(),
                                                 sheet->technicianField(), repairAmount, sheet),
                                       sheet, problems);
            TearDown();
        }
    expectNone(problems);
}

// The till, the generator in the cart, F12, then "Pay with several methods": the cash amount of
// the split read "› 999 999" of 89 999 999.
TEST_F(RoomOnTheLine, ThePaymentsAmountsShowTheirWholeFigures) {
    QStringList problems;
    for (const Lang lang : languages())
        for (const QSize size : sizes()) {
            ASSERT_NO_FATAL_FAILURE(openStore(lang, size));
            ASSERT_TRUE(go(QStringLiteral("/pos")) != nullptr);
            CartNotifier& cart = PosCart::of(scope.get()).cartNotifier();
            cart.clear();
            cart.add(generator);
            settle();
            auto* pay = qobject_cast<PaymentDialog*>(dialogShownBy([&] { QTest::keyClick(app->windowHandle(), Qt::Key_F12); }));
            ASSERT_TRUE(pay != nullptr);
            settle();
            shoot(pay, QStringLiteral("payment"));
            for (const LayoutFinding& f : auditFigures(pay)) problems << where(QStringLiteral("payment → ")) + f.text();
            QTest::mouseClick(pay->severalButton(), Qt::LeftButton);
            settle();
            shoot(pay, QStringLiteral("payment split"));
            if (pay->splitRows().empty() || pay->splitRows().front().amount->amount() != kLargeSale)
                problems << where(QStringLiteral("split payment → the cash row does not hold the sale's amount"));
            for (const LayoutFinding& f : auditFigures(pay)) problems << where(QStringLiteral("split payment → ")) + f.text();
            // More than the sale in the second row: its words stand under the row, across it.
            if (pay->splitRows().size() == 2) {
                MoneyField* second = pay->splitRows()[1].amount;
                typeInto(second, QStringLiteral("100000000"));
                settle();
                shoot(pay, QStringLiteral("payment split too much"));
                expectAcrossTheLine(where(QStringLiteral("split payment, 100000000 in the second row")), second,
                                    {pay->splitRows()[1].method, second}, pay, problems);
            }
            TearDown();
        }
    expectNone(problems);
}

}  // namespace
}  // namespace vantrel::test
