/*
 * Makes stores in which many credit notes wait to be linked, runs the whole application on a copy
 * of one, and tells when its list of cases has painted a row. makeTieStore writes its stores in
 * the shared store folder, and Program copies one from there into a temporary folder of its own,
 * so what a benchmark changes stays in that copy. The store's file must therefore exist before
 * program() is asked for it. Open programs are held by store name and reused until closePrograms
 * destroys them.
 */
#include "owner_list_program.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <map>

#include <QPaintEvent>

#include "app/assist/notices_model.h"
#include "app/assist/return_case_delegate.h"
#include "app/assist/return_case_list.h"
#include "app/assist/return_case_model.h"
#include "app/assist/return_cases_dialog.h"
#include "app/platform/platform_services.h"
#include "app/root/store_app.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/undecided_credit_note_list.h"
#include "core/services/undecided_credit_notes.h"
#include "core/stores/store_host.h"
#include "old_stores.h"
#include "runner/main_window.h"

namespace vantrel::bench {

namespace {

// The mark beside a store made in a kept folder: the store is whole.
QString readyMark(const QString& name) { return QDir(oldStoreDir()).filePath(name + QStringLiteral(".ready")); }

}  // namespace

// COALESCE turns a missing settings row, for which the inner SELECT gives NULL, into 0, so the
// query has a row to read even in a store without the list.
int64_t listedCreditNotesIn(db::Session& s) {
    return s.queryOne(QStringLiteral("SELECT COALESCE((SELECT json_array_length(value) FROM settings WHERE key = ?), 0) "
                                     "AS v"),
                      {QString::fromLatin1(db::undecidedCreditNotesKey)})
        ->integer(QStringLiteral("v"));
}

// Padded with zeros to five digits, as the SQL of makeTieStore prints its ids: k = 42 gives
// "tc00042". The two must change together, or the ids given to linkOlderCreditNotesIn would name
// no document.
QString tieNote(int k) { return QStringLiteral("tc%1").arg(k, 5, 10, QLatin1Char('0')); }
QString tieInvoice(int k) { return QStringLiteral("ti%1").arg(k, 5, 10, QLatin1Char('0')); }

void makeTieStore(const QString& name, int ties) {
    const bool kept = !qEnvironmentVariableIsEmpty("VANTREL_BENCH_STORE_DIR");
    // The mark is tested, not the store's file: a run stopped halfway leaves a file without its
    // mark, and the store is then made again.
    if (kept && QFile::exists(readyMark(name))) {
        std::fprintf(stderr, "credit notes to tie in %s: made before\n", qPrintable(name));
        return;
    }
    copyOldStore(bench::schema14Template(8000, true), name);
    db::AppDatabase store(name, oldStoreDir());
    // Documents, lines and the list are written in one transaction, and result() blocks until it
    // has ended, so the store is not closed under it.
    const int64_t listed = store.transaction([ties](db::Session& s) {
        // Case k, in the middle of the shop's year: an invoice of customer k % 50 ("ti…") and a walk-in
        // receipt ("tr…"), each of one piece of product k % 2000 at a price no other sale has, then that
        // customer's credit note of it ("tc…"), its note empty, as the old button left it.
        const QString cases = QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < %1) ")
                                  .arg(ties - 1);
        // Two hundred days before kOldShopNow. The cases stand three seconds apart, so even 50 000
        // of them span 150 000 seconds, less than two days.
        const int64_t from = kOldShopNow - 200 * 86400;
        // The offsets order the documents within a case: the invoice, the receipt a second later,
        // the credit note a second after that. Both sales thus come before the note, and the next
        // case starts at the following second.
        const struct {
            const char* prefix;
            const char* kind;
            const char* number;
            const char* party;
            int offset;
        } docs[] = {{"ti", "invoice", "FT-%05d", "printf('pa%02d', 1 + k % 50)", 0},
                    {"tr", "receipt", "TT-%05d", "NULL", 1},
                    {"tc", "credit_note", "AT-%05d", "printf('pa%02d', 1 + k % 50)", 2}};
        // Put together by hand: the printf patterns' "%0…" would read as QString::arg's markers.
        for (const auto& d : docs) {
            const QString at = QStringLiteral("(%1 + k * 3 + %2)").arg(from).arg(d.offset);
            const QString prefix = QLatin1String(d.prefix);
            // The recursive query tests k before adding one, hence its bound of ties - 1: with
            // ties = 3 it gives 0, 1 and 2. The total follows k, so the three documents of case 7
            // each come to 900007 and match no other case.
            s.execute(cases + QStringLiteral("INSERT INTO documents (id, created_at, updated_at, device_id, kind, number, "
                                             "party_id, date, status, subtotal, total) SELECT printf('") +
                      prefix + QStringLiteral("%05d', k), ") + at + QStringLiteral(", ") + at +
                      QStringLiteral(", 'pc-a', '") + QLatin1String(d.kind) + QStringLiteral("', printf('") +
                      QLatin1String(d.number) + QStringLiteral("', k), ") + QLatin1String(d.party) + QStringLiteral(", ") +
                      at + QStringLiteral(", 'final', 900000 + k, 900000 + k FROM n"));
            // The document id is printed from the same prefix and k as above, which ties line
            // "lti00007" to invoice "ti00007". A quantity of 1000 is one piece here: the line
            // total equals the unit price.
            s.execute(cases + QStringLiteral("INSERT INTO document_lines (id, created_at, updated_at, device_id, document_id, "
                                             "product_id, label, qty, unit_price, line_total, position) SELECT printf('l") +
                      prefix + QStringLiteral("%05d', k), ") + at + QStringLiteral(", ") + at +
                      QStringLiteral(", 'pc-a', printf('") + prefix +
                      QStringLiteral("%05d', k), printf('p%04d', k % 2000), 'Product ' || (k % 2000), 1000, 900000 + k, "
                                     "900000 + k, 0 FROM n"));
        }
        QStringList notes;
        for (int k = 0; k < ties; ++k) notes << tieNote(k);
        // Called after the inserts on the same session, so it can read the documents they wrote.
        // The update after it keeps the order of the array by its key, and wraps each value in
        // json(), without which the objects would go back as quoted strings.
        linkOlderCreditNotesIn(s, notes, {});
        // Only those in the list.
        s.execute(QStringLiteral("UPDATE settings SET value = (SELECT json_group_array(json(value)) FROM (SELECT value "
                                 "FROM json_each(settings.value) WHERE json_extract(value, '$.id') LIKE 'tc%' ORDER BY key)) "
                                 "WHERE key = ?"),
                  {QString::fromLatin1(db::undecidedCreditNotesKey)});
        s.announce({QStringLiteral("documents"), QStringLiteral("document_lines"), QStringLiteral("settings")});
        return listedCreditNotesIn(s);
    }).result();
    store.close().waitForFinished();
    std::fprintf(stderr, "credit notes to tie in %s: %lld\n", qPrintable(name), static_cast<long long>(listed));
    // Opening for writing creates an empty file, which is enough as only its existence is tested.
    // It comes last, once the transaction has ended and the store is closed.
    if (kept) QFile(readyMark(name)).open(QIODevice::WriteOnly);
}

Program::Program(const QString& store) {
    QFile::copy(QDir(oldStoreDir()).filePath(store + QStringLiteral(".sqlite")),
                QDir(folder.path()).filePath(QStringLiteral("vantrel.sqlite")));
    {
        // This connection adds the owner and is closed, with both steps waited for, before the
        // host is made on the same folder.
        db::AppDatabase copy(QStringLiteral("vantrel"), folder.path());
        copy.transaction([](db::Session& s) {
                db::UsersCompanion owner = db::UsersCompanion::insert(QStringLiteral("Owner"), QStringLiteral("x"));
                owner.role = QStringLiteral("owner");
                s.table<db::UsersTable>().insert(owner);
            })
            .waitForFinished();
        copy.close().waitForFinished();
    }
    host = std::make_unique<StoreHost>(StoreRegistry::load(std::nullopt), folder.path());
    root = new StoreApp(*host, systemPlatformServices());
    const auto signIn = [](AppScope* scope) {
        // The users may arrive after the scope, so the sign-in waits for the first list that is
        // not empty. The session test keeps later changes to the users from signing in again.
        scope->users().follow(scope, [scope](const std::vector<db::User>& users) {
            if (!scope->session().value() && !users.empty()) scope->signIn(users.front());
        });
    };
    // A scope that already exists is handled here, since a signal sent before the connection below
    // would be missed; scopeReady covers one that comes later.
    if (root->scope()) signIn(root->scope());
    QObject::connect(root, &StoreApp::scopeReady, root, signIn);
    window = std::make_unique<MainWindow>(root);
    window->showMaximized();
    // A visible shell is not enough: the notice of undecided cases must be there too, which shows
    // that the credit notes have been counted. A store with none of them never meets this
    // condition.
    waitFor([&] {
        if (!root->app() || !root->app()->shell() || !root->app()->shell()->isVisible()) return false;
        for (const Notice& n : NoticesModel::of(root->scope()).notices().value())
            if (n.key.startsWith(QLatin1String("returnCases:undecided:"))) return true;
        return false;
    });
}

Program::~Program() {
    // The window goes first and the pending events are processed while the host and the folder
    // still stand; these members are destroyed after this body, the host before its folder.
    window->close();
    window.reset();  // the program's root with it: the window's central widget
    root = nullptr;
    QCoreApplication::processEvents();
}

AppShell* Program::shell() const { return root->app() ? root->app()->shell() : nullptr; }

namespace {

std::map<QString, std::unique_ptr<Program>>& programsHeld() {
    static std::map<QString, std::unique_ptr<Program>> held;
    return held;
}

}  // namespace

Program& program(const QString& store) {
    auto& held = programsHeld();
    static const bool closedAtTheEnd = [] {
        // The initialiser of a local static runs once, so the routine is registered once however
        // many stores are opened. Qt calls it as the application object is destroyed; left to the
        // static map, the windows would outlive the application.
        qAddPostRoutine(closePrograms);
        return true;
    }();
    (void)closedAtTheEnd;
    // A new name gives an empty pointer, filled below. The reference returned stays good as other
    // stores are added, until closePrograms.
    std::unique_ptr<Program>& p = held[store];
    if (!p) p = std::make_unique<Program>(store);
    return *p;
}

void closePrograms() { programsHeld().clear(); }

RowsPainted::RowsPainted() { qApp->installEventFilter(this); }
RowsPainted::~RowsPainted() { qApp->removeEventFilter(this); }

bool RowsPainted::eventFilter(QObject* watched, QEvent* event) {
    // On the application, the filter sees the events of all its objects, so the cheap tests come
    // first. Once seen is set nothing more is looked at, and list keeps the first view that
    // passed.
    if (seen || event->type() != QEvent::Paint) return false;
    // Paint events of a scrolling view go to its viewport, whose parent is the view.
    auto* view = qobject_cast<ReturnCaseList*>(watched->parent());
    if (view == nullptr || watched != view->viewport() || !view->isVisible() || view->model()->rowCount() == 0)
        return false;
    const QRect first = view->visualRect(view->model()->index(0, 0));
    if (!first.isValid() || !static_cast<QPaintEvent*>(event)->region().intersects(first)) return false;
    // indexAt gives an invalid index, whose row is -1, where it finds nothing, so this turns away
    // both an empty spot and another row.
    if (view->indexAt(first.center()).row() != 0) return false;
    if (view->caseDelegate()->layoutOf(0, view->viewport()->width(), view->font()).texts.empty()) return false;
    seen = true;
    list = view;
    // False here as on the other paths: the event goes on to the view, which still has to paint.
    return false;
}

ReturnCasesDialog* shownCaseList() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ReturnCasesDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace vantrel::bench
