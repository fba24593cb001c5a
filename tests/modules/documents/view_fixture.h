/*
 * Gives each document view test its own database, scope and host window, built in that order
 * because each later one relies on those before it. Tests seed rows through the helpers, which
 * block until the asynchronous work is done, then open the view and check it through the store,
 * the toast or the active dialog. Rows come either straight from a table insert or through the
 * scope's services, so only the latter run the services' logic.
 */
#pragma once
// The document view on a real shared state over a temporary store: fake platform services with
// their recording printer and file dialogs, products with stock, parties, documents saved through
// the document service, and a host window the view opens over.

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "app/scope/app_scope.h"
#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "modules/documents/document_view.h"
#include "support/fake_platform_services.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {

class DocumentViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("view"), dir.path());
        scope = std::make_unique<AppScope>(*db, platform);
        // Settings and users load asynchronously; a test starting earlier could see the scope
        // without them. A failure here skips the test body, but TearDown still runs and copes with
        // the null host.
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
        host = std::make_unique<QWidget>();
        host->resize(1280, 720);
        host->show();
    }
    void TearDown() override {
        // The current toast is reached through a static call, so one left showing could be read by
        // the next test.
        if (Toast* t = Toast::current()) t->dismiss();
        // Reverse of the build order: an open view uses the scope, and the scope uses the
        // database.
        host.reset();
        scope.reset();
        db.reset();
        useLook(Lang::En);
    }

    db::User signInAs(const QString& role) {
        db::UsersCompanion rest;
        rest.role = role;
        db::User u = await(db->table<db::UsersTable>().insertReturning(
            db::UsersCompanion::insert(role + QStringLiteral(" user"), QStringLiteral("x"), rest)));
        scope->signIn(u);
        return u;
    }

    db::Product addProduct(const QString& name, int64_t price, int64_t stock = 100000) {
        db::ProductsCompanion p = db::ProductsCompanion::insert(name);
        p.price = price;
        // The service returns only the id, so the stored row is read back for the caller.
        const QString id = await(scope->shopService().saveProduct(p, stock));
        return await(db->run([id](db::Session& s) { return *s.products().byId(id); }));
    }

    db::Party addParty(const QString& kind, const QString& name) {
        const db::Party party =
            await(db->table<db::PartiesTable>().insertReturning(db::PartiesCompanion::insert(kind, name)));
        // The insert bypasses the scope, whose live list catches up later; without this wait a
        // test could look up a party not yet listed.
        waitUntil([&] {
            for (const auto& p : scope->parties(kind).value())
                if (p.id == party.id) return true;
            return false;
        });
        return party;
    }

    // Quantities are in thousandths and prices in hundredths: qty 2000 at 11900 is 2 × 119 = 238
    // DA. A taxRate of 1900 is 19 %.
    static DocLine line(const db::Product& p, int64_t qty, int64_t unitPrice, int64_t taxRate = 0) {
        return DocLine{p.id, p.name, qty, unitPrice, taxRate, 0, true};
    }

    db::Document save(const QString& kind, std::vector<DocLine> lines, std::optional<QString> partyId = {},
                      int64_t paid = 0, std::optional<QString> note = {}) {
        return await(scope->documentService().save(kind, std::move(lines), QStringLiteral("cash"), std::move(note),
                                                   paid, std::move(partyId), std::nullopt));
    }

    // The id must name a stored document, since the lookup is dereferenced directly.
    db::Document reread(const QString& id) {
        return await(db->run([id](db::Session& s) { return *s.documents().byId(id); }));
    }

    // The query must return a row with a column named n, as in SELECT COUNT(*) AS n FROM
    // documents.
    int64_t count(const QString& sql) {
        return await(db->run([sql](db::Session& s) { return s.queryOne(sql)->integer(QStringLiteral("n")); }));
    }

    // Opens the view over the host and waits for its lines.
    DocumentView* open(const db::Document& d, std::optional<QString> partyName = {}) {
        DocumentView* view = showDocument(host.get(), scope.get(), d, partyName);
        waitUntil([&] { return view->linesLoaded(); });
        return view;
    }

    static QString toastText() { return Toast::current() ? Toast::current()->message() : QString(); }

    template <class T>
    static T* modal() {
        // Null when no modal dialog is active or it is of another type.
        return qobject_cast<T*>(QApplication::activeModalWidget());
    }

    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<QWidget> host;
    // Initialised from platform, so these two must stay declared after it.
    std::shared_ptr<FakePrintingService> printing = platform.printer;
    std::shared_ptr<FakeFileDialogs> files = platform.files;
};

}  // namespace vantrel::test
