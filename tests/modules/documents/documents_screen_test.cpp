// The sales and purchases lists on a real store: what each tab lists, what a card says in each
// language, and a new document showing up in the open list.
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QListView>
#include <QTemporaryDir>
#include <QPushButton>
#include "app/widgets/tab_strip.h"
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/router/module_table.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "core/db/app_database.h"
#include "modules/documents/doc_card_text.h"
#include "modules/documents/document_card_delegate.h"
#include "modules/documents/document_list.h"
#include "modules/documents/document_list_model.h"
#include "modules/documents/documents_screen.h"
#include "support/fake_platform_services.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel {
namespace {

using namespace vantrel::test;
namespace k = db::documentKinds;

// 5 March 2026, 13:30 UTC: 14:30 in Algiers.
const QDateTime kMarch5 = QDateTime(QDate(2026, 3, 5), QTime(13, 30), Qt::UTC);

// The fixture gives each test its own store in a temporary directory and at most one open screen.
// A test writes rows with addParty and addDocument, calls open(), and reads the result through
// numbersOf and cardOf. The lists follow the store on their own time, so a read straight after a
// write may still see the old rows.
class DocumentsScreenTest : public ::testing::Test {
protected:
    // English comes first because most expected texts are English. The scope is built on the store
    // and must have loaded its settings before a screen is made from it; if the wait fails, the
    // test body does not run.
    void SetUp() override {
        useLook(Lang::En);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("documents"), dir.path());
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded(); }));
    }
    // Users go before what they use: the screen was given the scope's pointer, and the scope was
    // built on the store. The language is put back because tests switch it and the setting lies
    // outside the fixture.
    void TearDown() override {
        screen.reset();
        scope.reset();
        db.reset();
        useLook(Lang::En);
    }

    // Waits for the insert and returns the stored row, so its id can go straight into addDocument.
    db::Party addParty(const QString& kind, const QString& name) {
        return await(db->table<db::PartiesTable>().insertReturning(db::PartiesCompanion::insert(kind, name)));
    }

    // The defaults make a final document of 5 March with no party. The total is in hundredths:
    // 11900 appears on a card as 119 DA.
    db::Document addDocument(const QString& kind, const QString& number, std::optional<QString> partyId = {},
                             const QString& status = db::documentStatuses::final, QDateTime date = kMarch5,
                             int64_t total = 11900) {
        db::DocumentsCompanion rest;
        rest.date = date;
        rest.status = status;
        rest.total = total;
        // Without a party the field stays unset in the insert, which is the case a card titles
        // "Walk-in customer".
        if (partyId) rest.partyId = *partyId;
        return await(db->table<db::DocumentsTable>().insertReturning(db::DocumentsCompanion::insert(kind, number, rest)));
    }

    DocumentsScreen* open(bool sales = true) {
        // The new screen is built before the old one is deleted. Pointers to lists, models or
        // buttons taken from an earlier open() are dead afterwards.
        screen.reset(sales ? salesScreen(scope.get(), nullptr) : purchasesScreen(scope.get(), nullptr));
        // The size is fixed because the button position test computes from it.
        screen->resize(1280, 720);
        screen->offerNewDocuments(true);  // as the program will once the editor takes the request
        screen->show();
        return screen.get();
    }

    // The numbers a tab lists, in order, once its live list has caught up with `count` rows.
    QStringList numbersOf(int tab, int count) {
        DocumentListModel* m = screen->list(tab)->model();
        // The outcome of the wait is not checked here. After a timeout the rows present are
        // returned, and the caller's comparison shows what is missing.
        waitUntil([&] { return m->rowCount() == count; });
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) out << m->documentAt(r).number;
        return out;
    }

    // Finds the row by document number and asks the delegate for what it would paint there. It
    // does not wait, so call numbersOf first.
    DocumentCardDelegate::Card cardOf(int tab, const QString& number) {
        DocumentList* list = screen->list(tab);
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            if (list->model()->documentAt(r).number == number) return list->cardDelegate()->card(r);
        }
        // Marks the test failed but lets it go on with an empty card, since a fatal assertion
        // cannot be used in a function that returns a value.
        ADD_FAILURE() << "no card " << number.toStdString();
        return {};
    }

    // Members are destroyed in reverse order, so the directory, declared first, outlives the store
    // that was opened in it.
    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<DocumentsScreen> screen;
};

TEST_F(DocumentsScreenTest, EachTabListsItsKindsNewestFirstWithItsAddButton) {
    // Every kind is stored twice, one day apart, so a tab that took in a foreign kind would list
    // too many rows. The kind's own text becomes part of the number, as in "credit_note-old".
    const QStringList kinds{k::receipt, k::invoice, k::quote, k::proforma, k::delivery, k::creditNote,
                            k::purchase, k::order, k::purchaseReturn};
    for (int i = 0; i < kinds.size(); ++i) {
        addDocument(kinds[i], kinds[i] + QStringLiteral("-old"), {}, db::documentStatuses::final, kMarch5);
        addDocument(kinds[i], kinds[i] + QStringLiteral("-new"), {}, db::documentStatuses::final, kMarch5.addDays(1));
    }
    struct Case {
        bool sales;
        int tab;
        QString title;
        QStringList numbers;
        QString add;  // empty: no add button
    };
    // Receipts and invoices share the first sales tab, hence four numbers there and two elsewhere.
    // Cases of one screen must stand together and begin with tab 0, because that is where the loop
    // opens the screen.
    const Case cases[] = {
        {true, 0, "Sales", {"receipt-new", "invoice-new", "receipt-old", "invoice-old"}, "New invoice"},
        {true, 1, "Quotes", {"quote-new", "quote-old"}, "New quote"},
        {true, 2, "Proformas", {"proforma-new", "proforma-old"}, "New proforma"},
        {true, 3, "Delivery notes", {"delivery-new", "delivery-old"}, "New delivery"},
        {true, 4, "Returns", {"credit_note-new", "credit_note-old"}, ""},
        {false, 0, "Purchases", {"purchase-new", "purchase-old"}, "New purchase"},
        {false, 1, "Orders", {"order-new", "order-old"}, "New purchase order"},
        {false, 2, "Returns", {"purchase_return-new", "purchase_return-old"}, "New return to supplier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // Tabs 1 and up reuse the screen opened for tab 0, so switching tabs on a living screen is
        // tested too.
        if (!screen || (c.tab == 0)) open(c.sales);
        EXPECT_EQ(screen->tabCount(), c.sales ? 5 : 3);
        EXPECT_EQ(screen->titleLabel()->text(), c.sales ? "Sales" : "Purchases");
        EXPECT_TRUE(screen->tabBar()->isVisible());
        EXPECT_EQ(screen->tabBar()->tabText(c.tab), c.title);
        screen->setCurrentTab(c.tab);
        QStringList got = numbersOf(c.tab, static_cast<int>(c.numbers.size()));
        // Two documents of the same date: their order between them is the store's.
        if (c.numbers.size() == 4) {
            // Each half is sorted by itself: rows 0 and 1 are the newer day, rows 2 and 3 the
            // older. An old document among the newer pair would still be noticed.
            std::sort(got.begin(), got.begin() + 2);
            std::sort(got.begin() + 2, got.end());
        }
        QStringList want = c.numbers;
        if (want.size() == 4) {
            std::sort(want.begin(), want.begin() + 2);
            std::sort(want.begin() + 2, want.end());
        }
        EXPECT_EQ(got, want);
        EXPECT_FALSE(screen->list(c.tab)->showsEmptyState());
        // The add button shows only once new documents are offered (by the editor).
        screen->offerNewDocuments(false);
        EXPECT_FALSE(screen->addButton()->isVisible());
        screen->offerNewDocuments(true);
        // The spy starts after the button was switched off and on, so it counts only requests from
        // the click below.
        QSignalSpy asked(screen.get(), &DocumentsScreen::newDocumentRequested);
        // The sales Returns tab has no button even while new documents are offered.
        EXPECT_EQ(screen->addButton()->isVisible(), !c.add.isEmpty());
        if (!c.add.isEmpty()) {
            EXPECT_EQ(screen->addButton()->text(), c.add);
            QTest::mouseClick(screen->addButton(), Qt::LeftButton);
            ASSERT_EQ(asked.size(), 1);
            // The request carries the kind the tab starts. value() throws on an empty optional, so
            // this is read only for tabs with an add button.
            EXPECT_EQ(asked.at(0).at(0).toString(), screen->list(c.tab)->tab().newKind.value());
        }
    }
}

TEST_F(DocumentsScreenTest, EmptyTabsShowTheirOwnTextAndTheRegistryBuildsBothScreens) {
    QWidget host;
    // These two are built through the module table with a host widget, apart from the screen that
    // open() makes below.
    QWidget* sales = findModule(QStringLiteral("sales"))->screen(scope.get(), &host);
    QWidget* purchases = findModule(QStringLiteral("purchases"))->screen(scope.get(), &host);
    ASSERT_NE(qobject_cast<DocumentsScreen*>(sales), nullptr);
    ASSERT_NE(qobject_cast<DocumentsScreen*>(purchases), nullptr);
    EXPECT_EQ(qobject_cast<DocumentsScreen*>(purchases)->titleLabel()->text(), "Purchases");

    open();
    // Indexed by tab. Proformas, at index 2, show the same text as quotes.
    const QStringList empty{"Nothing here yet.", "No quotes yet.", "No quotes yet.", "No delivery notes yet.",
                            "No returns yet."};
    for (int tab = 0; tab < screen->tabCount(); ++tab) {
        screen->setCurrentTab(tab);
        EXPECT_TRUE(screen->list(tab)->showsEmptyState());
        EXPECT_EQ(screen->list(tab)->emptyState()->text(), empty[tab]);
    }
    EXPECT_FALSE(screen->addButton()->isVisible());  // the Returns tab starts no document
    applyLanguage(Lang::Fr);
    QCoreApplication::processEvents();
    // Tab 4 is current at this point, so this checks that a list out of view is translated as
    // well.
    EXPECT_EQ(screen->list(0)->emptyState()->text(), QStringLiteral("Aucune opération pour l’instant."));
    EXPECT_EQ(screen->tabBar()->tabText(4), "Avoirs");
    screen->setCurrentTab(3);
    EXPECT_EQ(screen->addButton()->text(), "Nouvelle livraison");
}

TEST_F(DocumentsScreenTest, CardsNameThePartyShowThePillAndTheDateInEachLanguage) {
    const db::Party customer = addParty(db::partyKinds::customer, "Karim Benali");
    const db::Party supplier = addParty(db::partyKinds::supplier, "Sarl Atlas");
    const db::Party gone = addParty(db::partyKinds::customer, "Gone");
    // The party is marked deleted in the store before any document refers to it. The id is copied
    // into the closure.
    await(db->run([id = gone.id](db::Session& s) {
        s.table<db::PartiesTable>().setDeleted(QStringLiteral("id = ?"), {id}, true);
    }));
    addDocument(k::receipt, "TK-1");
    addDocument(k::invoice, "FA-1", customer.id);
    // The invoice names a supplier on purpose: the card shows the party whatever its kind.
    addDocument(k::invoice, "FA-2", supplier.id, db::documentStatuses::cancelled);
    addDocument(k::receipt, "TK-2", gone.id, db::documentStatuses::converted);
    open();
    numbersOf(0, 4);
    // Four rows do not yet mean that the party names have arrived, so wait until one card shows
    // its name.
    waitUntil([&] { return cardOf(0, "FA-1").title == "Karim Benali"; });

    struct Case {
        QString number;
        QString title;
        std::optional<QString> pill;
        qreal opacity;
        std::optional<QString> handedOn;
    };
    const Case cases[] = {
        {"TK-1", "Walk-in customer", std::nullopt, 1.0, std::nullopt},
        {"FA-1", "Karim Benali", std::nullopt, 1.0, "Karim Benali"},
        {"FA-2", "Sarl Atlas", "Cancelled", 0.55, "Sarl Atlas"},
        {"TK-2", "—", "Invoiced", 1.0, std::nullopt},  // a deleted party
    };
    DocumentListModel* model = screen->list(0)->model();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        const DocumentCardDelegate::Card card = cardOf(0, c.number);
        EXPECT_EQ(card.title, c.title);
        EXPECT_EQ(card.pill, c.pill);
        EXPECT_DOUBLE_EQ(card.opacity, c.opacity);
        // 11900 hundredths print as 119 with no decimals, and a no-break space keeps the currency
        // on the same line.
        EXPECT_EQ(card.total, QStringLiteral("119\u00A0DA"));
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->documentAt(r).number == c.number) {
                EXPECT_EQ(model->partyNameAt(r), c.handedOn);
            }
        }
    }
    // Unicode isolates keep the parts of the line in order inside right-to-left text. The number
    // is forced left to right, the date takes its direction from its first strong character, and
    // pdi closes either one.
    const QString lri = QStringLiteral("\u2066"), pdi = QStringLiteral("\u2069"), fsi = QStringLiteral("\u2068");
    EXPECT_EQ(cardOf(0, "FA-1").line, "Invoice · " + lri + "FA-1" + pdi + " · " + fsi + "Mar 5, 2026 14:30" + pdi);

    applyLanguage(Lang::Fr);
    QCoreApplication::processEvents();
    EXPECT_EQ(cardOf(0, "TK-1").title, "Client de passage");
    EXPECT_EQ(cardOf(0, "FA-2").pill, QStringLiteral("Annulé"));
    EXPECT_EQ(cardOf(0, "FA-1").line, "Facture · " + lri + "FA-1" + pdi + " · " + fsi + "5 mars 2026 14:30" + pdi);

    applyLanguage(Lang::Ar);
    QCoreApplication::processEvents();
    EXPECT_EQ(cardOf(0, "TK-1").title, QStringLiteral("زبون عابر"));
    EXPECT_EQ(cardOf(0, "TK-2").pill, QStringLiteral("محوّلة"));
    EXPECT_EQ(docDateTime(L(Lang::Ar), kMarch5), QStringLiteral("5 مارس 2026 14:30"));
    // Nine months on is 5 December, which French shortens to "déc.", whereas "mars" above is
    // written in full.
    EXPECT_EQ(docDateTime(L(Lang::Fr), kMarch5.addMonths(9)), QStringLiteral("5 déc. 2026 14:30"));
}

TEST_F(DocumentsScreenTest, ACancelledCardIsPaintedDimmed) {
    addDocument(k::quote, "DV-1");
    // A day earlier, so the cancelled quote is row 1 and the final one row 0.
    addDocument(k::quote, "DV-2", {}, db::documentStatuses::cancelled, kMarch5.addDays(-1));
    open();
    screen->setCurrentTab(1);
    numbersOf(1, 2);
    QListView* view = screen->list(1)->view();
    QCoreApplication::processEvents();
    const QImage shot = view->viewport()->grab().toImage();
    // The first card's border at full strength, the second's at 55 %: the same spot of each
    // card's left edge, compared with the background beside it.
    const QRect first = view->visualRect(screen->list(1)->model()->index(0));
    const QRect second = view->visualRect(screen->list(1)->model()->index(1));
    // Takes the lightness of a pixel on the left edge and of one 6 units further in, and returns
    // the difference. Rectangles are in logical units and the image in device pixels, so at a
    // ratio of 2 the offset of 6 becomes 12.
    auto edgeContrast = [&](const QRect& r) {
        const QPoint on(r.left(), r.center().y());
        const QColor border = shot.pixelColor(on * shot.devicePixelRatio());
        const QColor inside = shot.pixelColor((on + QPoint(6, 0)) * shot.devicePixelRatio());
        return std::abs(border.lightness() - inside.lightness());
    };
    // Shows that the sampled spot really hits a border; without that the comparison below would
    // say nothing.
    EXPECT_GT(edgeContrast(first), 0);
    EXPECT_LT(edgeContrast(second), edgeContrast(first));
}

TEST_F(DocumentsScreenTest, ANewDocumentAppearsInTheOpenListInPlace) {
    addDocument(k::invoice, "FA-1");
    open();
    numbersOf(0, 1);
    DocumentList* list = screen->list(0);
    QListView* view = list->view();
    DocumentListModel* model = list->model();
    // Both spies are attached after the first row has loaded, so they count only what the later
    // writes cause.
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    // Dated two days later, so it must go in above FA-1, which moves to row 1.
    addDocument(k::receipt, "TK-9", {}, db::documentStatuses::final, kMarch5.addDays(2));
    EXPECT_EQ(numbersOf(0, 2), QStringList({"TK-9", "FA-1"}));
    EXPECT_EQ(inserted.size(), 1);
    // A reset would make the view drop its selection and current item, so the new row has to come
    // as a plain insert.
    EXPECT_EQ(reset.size(), 0);
    // The same list widgets: nothing of the page was rebuilt.
    EXPECT_EQ(screen->list(0), list);
    EXPECT_EQ(list->view(), view);
    EXPECT_FALSE(list->showsEmptyState());

    // Cancelling a document dims its own card in place.
    QSignalSpy repainted(model, &QAbstractItemModel::dataChanged);
    // The change is written to the store, not to the model, so the list has to notice it by
    // itself.
    await(db->run([](db::Session& s) {
        db::DocumentsCompanion c;
        c.status = db::documentStatuses::cancelled;
        s.table<db::DocumentsTable>().update(c, QStringLiteral("number = ?"), {QStringLiteral("FA-1")});
    }));
    ASSERT_TRUE(waitUntil([&] { return list->cardDelegate()->card(1).pill == QStringLiteral("Cancelled"); }));
    EXPECT_DOUBLE_EQ(list->cardDelegate()->card(1).opacity, 0.55);
    // Exactly one change is announced, and it starts at row 1, the cancelled invoice.
    ASSERT_EQ(repainted.size(), 1);
    EXPECT_EQ(repainted.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(reset.size(), 0);

    // Choosing a card hands on its document.
    QSignalSpy chosen(screen.get(), &DocumentsScreen::documentChosen);
    // Lets pending layout work finish, so that the rectangle used for the click is current.
    QCoreApplication::processEvents();
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(1)).center());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<db::Document>().number, "FA-1");
}

// Arabic puts the add button on the left, French on the right. With VANTREL_SCREENSHOT_DIR set,
// the sales list at 1280 × 720 is saved in both languages, to be looked at by eye.
TEST_F(DocumentsScreenTest, SalesListInArabicAndFrench) {
    const db::Party customer = addParty(db::partyKinds::customer, QStringLiteral("مؤسسة النور للتجارة والتوزيع الكبرى"));
    const db::Party other = addParty(db::partyKinds::customer, "Boulangerie Les Délices d'Alger et de Blida");
    addDocument(k::invoice, "FA-2026-000128", customer.id, db::documentStatuses::final, kMarch5, 1234550);
    addDocument(k::receipt, "TK-2026-004512", {}, db::documentStatuses::final, kMarch5.addSecs(-3600), 45000);
    addDocument(k::invoice, "FA-2026-000127", other.id, db::documentStatuses::cancelled, kMarch5.addDays(-1), 89900);
    addDocument(k::receipt, "TK-2026-004511", other.id, db::documentStatuses::converted, kMarch5.addDays(-2), 11900);
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        SCOPED_TRACE(langCode(lang).toStdString());
        // The language is set before open(), so the screen is built in it rather than switched
        // afterwards.
        useLook(lang);
        open();
        numbersOf(0, 4);
        QCoreApplication::processEvents();
        const QRect add = screen->addButton()->geometry();
        if (lang == Lang::Ar) {
            EXPECT_LT(add.center().x(), screen->width() / 2);
        } else {
            EXPECT_GT(add.center().x(), screen->width() / 2);
        }
        // QRect::bottom() is top + height - 1. A gap of 24 below the button on a screen 720 high
        // therefore gives 695.
        EXPECT_EQ(add.bottom(), screen->height() - 24 - 1);
        // An unset variable reads as empty, so an ordinary run writes no files. This dir hides the
        // fixture's member of the same name.
        if (const QByteArray dir = qgetenv("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(dir));
            EXPECT_TRUE(screen->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/sales-") + langCode(lang) +
                                            QStringLiteral(".png")));
        }
    }
}

}  // namespace
}  // namespace vantrel
