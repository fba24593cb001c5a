// Notices, the global search, the guided tour and what is new, on a real store.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QPromise>
#include <QTest>
#include <QToolButton>

#include "../frame/frame_fixture.h"
#include "app/assist/global_search_dialog.h"
#include "app/assist/guided_tour.h"
#include "app/assist/notices_model.h"
#include "app/assist/assist_hooks.h"
#include "app/assist/notices_sheet.h"
#include "app/router/router.h"
#include "app/shell/app_shell.h"
#include "app/users/pending_recovery_code.h"
#include "app/users/recovery_code_dialog.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

// Drives the assist features through their widgets and checks what they show and what they write
// back to the store. The helpers put rows straight into the database, and those that announce the
// table let the scope's live lists reload, which is why the tests poll with waitUntil instead of
// reading at once. Where nothing is expected to happen there is no event to wait for, so such
// checks either read at once or sit out a short fixed delay. Dialogs are found by object name or
// type, so those names are part of what is tested.
class AssistTest : public FrameTest {
protected:
    // The name doubles as the row's id, so a test gives each product a name of its own. Without a
    // barcode the column is left out of the insert altogether, rather than written as an empty
    // text.
    void addProduct(const QString& name, std::optional<QString> barcode = std::nullopt) {
        std::vector<std::pair<QString, db::SqlValue>> cols{{"id", name}, {"name", name}, {"price", int64_t(25000)}};
        if (barcode) cols.push_back({"barcode", *barcode});
        const db::Statement st = rowInsert(QStringLiteral("products"), cols);
        // The statement is captured by copy, so the callback owns what it executes. The
        // announcement belongs in the same callback as the write: without it the lists that watch
        // products would keep their old rows.
        await(db->run([st](db::Session& s) {
            s.execute(st.sql, st.binds);
            s.announce({QStringLiteral("products")});
            return 0;
        }));
    }
    void addParty(const QString& kind, const QString& name) {
        const db::Statement st = rowInsert(QStringLiteral("parties"), {{"id", name}, {"kind", kind}, {"name", name}});
        await(db->run([st](db::Session& s) {
            s.execute(st.sql, st.binds);
            s.announce({QStringLiteral("parties")});
            return 0;
        }));
    }
    // Nothing is announced here, unlike the other helpers. Callers therefore add the document
    // before the search that has to find it.
    void addDocument(const QString& number) {
        const db::Statement st = rowInsert(QStringLiteral("documents"),
                                           {{"id", number}, {"kind", QStringLiteral("invoice")}, {"number", number},
                                            {"date", int64_t(100)}, {"total", int64_t(150000)}});
        await(db->run([st](db::Session& s) {
            s.execute(st.sql, st.binds);
            return 0;
        }));
    }
    void signInAs(const QString& role) { scope->signIn(addUser(QStringLiteral("U ") + role, role)); }
    // Refers to the model's current value, so call it again after each change instead of keeping
    // the reference. The list must have loaded before the first call.
    const std::vector<Notice>& notices() { return NoticesModel::of(scope.get()).notices().value(); }
    // A dialog that was closed may still be a child of the shell under the same object name, so
    // visibility decides which one is current.
    static QDialog* visibleWhatsNew(QWidget& shell) {
        for (auto* d : shell.findChildren<QDialog*>(QStringLiteral("whatsNew")))
            if (d->isVisible()) return d;
        return nullptr;
    }
    // Local time with milliseconds and no zone offset, for example 2025-03-01T09:30:00.000.
    QString localText(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }
};

TEST_F(AssistTest, BackupNoticeFollowsLastBackupAndProducts) {
    signInAs(QStringLiteral("owner"));
    auto& model = NoticesModel::of(scope.get());
    ASSERT_TRUE(waitUntil([&] { return model.notices().isLoaded(); }));
    EXPECT_TRUE(notices().empty());  // no products: no backup notice whatever last_backup holds

    QToolButton bell;
    // Attached once, while the list is empty. The later checks on the same label show that it
    // follows the model by itself.
    QLabel* badge = attachNoticesBadge(&bell, scope.get());
    EXPECT_TRUE(badge->isHidden());
    auto* sheet = showNotices(scope.get(), nullptr);
    auto* good = sheet->findChild<QLabel*>(QStringLiteral("noticesAllGood"));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->text(), QStringLiteral("All good: nothing needs your attention."));
    sheet->close();

    addProduct(QStringLiteral("Bread"));
    // The number after the colon is the age of the last backup in days, and -1 stands for no
    // backup at all. The emptiness check comes first because back() on an empty vector is
    // undefined.
    ASSERT_TRUE(waitUntil([&] { return !notices().empty() && notices().back().key == "backup:-1"; }));
    EXPECT_TRUE(notices().back().urgent);
    EXPECT_EQ(badge->text(), QString::number(notices().size()));
    EXPECT_FALSE(badge->isHidden());

    // The age is part of the key, so waiting for the key also proves that the new setting was
    // read. Seven days gives a notice that is not urgent; fourteen, like no backup at all, gives
    // an urgent one.
    setSetting(QStringLiteral("last_backup"), localText(platform.now().addDays(-7)));
    ASSERT_TRUE(waitUntil([&] { return notices().back().key == "backup:7"; }));
    EXPECT_FALSE(notices().back().urgent);
    setSetting(QStringLiteral("last_backup"), localText(platform.now().addDays(-14)));
    ASSERT_TRUE(waitUntil([&] { return notices().back().key == "backup:14"; }));
    EXPECT_TRUE(notices().back().urgent);

    // A row leads to its module.
    auto* open = showNotices(scope.get(), nullptr);
    QString chosen;
    QObject::connect(open, &NoticesSheet::routeChosen, [&](const QString& r) { chosen = r; });
    auto* row = open->findChild<QPushButton*>(QStringLiteral("notice_backup"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("noticeText"))->text(),
              isolate("14") + " days without a backup: save your data now");
    row->click();
    EXPECT_EQ(chosen, QStringLiteral("/settings"));
}

TEST_F(AssistTest, SearchListsEightCustomersFirstAndDocumentsFromThreeCharacters) {
    signInAs(QStringLiteral("owner"));
    // Zero padding to two digits makes text order equal number order: C00, C01 up to C11. Twelve
    // customers are more than the search lists, so the cut can be seen.
    for (int i = 0; i < 12; ++i) addParty(QStringLiteral("customer"), QStringLiteral("Karim C%1").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < 3; ++i) addParty(QStringLiteral("supplier"), QStringLiteral("Karim S%1").arg(i));
    addDocument(QStringLiteral("FA-2025-0007"));
    scope->parties(QStringLiteral("customer"));
    scope->parties(QStringLiteral("supplier"));
    // Both lists must be complete before the dialog opens, because the results are read right
    // after typing, with no wait in between.
    ASSERT_TRUE(waitUntil([&] {
        return scope->parties(QStringLiteral("customer")).value().size() == 12 &&
               scope->parties(QStringLiteral("supplier")).value().size() == 3;
    }));

    GlobalSearchDialog dialog(scope.get());
    dialog.show();
    QTest::keyClicks(dialog.field(), QStringLiteral("karim"));
    QStringList shown = dialog.shownTexts();
    // One heading plus eight people. Customers C08 to C11 and the three suppliers match as well
    // but fall past the limit, so the last entry, at index 8, is C07.
    ASSERT_EQ(shown.size(), 9);
    EXPECT_EQ(shown[0], QStringLiteral("Customers / Suppliers"));
    EXPECT_EQ(shown[1], QStringLiteral("Karim C00"));
    EXPECT_EQ(shown[8], QStringLiteral("Karim C07"));

    dialog.field()->setText(QStringLiteral("fa"));
    // Gives a wrongly started document lookup time to deliver its result before the list is
    // checked for being empty.
    QTest::qWait(50);
    EXPECT_TRUE(dialog.documents().empty());
    // The third character starts the lookup, which answers later, hence the wait. The lower-case
    // text finds FA-2025-0007, so case does not matter.
    dialog.field()->setText(QStringLiteral("fa-"));
    ASSERT_TRUE(waitUntil([&] { return dialog.documents().size() == 1; }));
    shown = dialog.shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("Sales"));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Invoice · FA-2025-0007"))) << shown[1].toStdString();

    SearchChoice picked;
    QObject::connect(&dialog, &GlobalSearchDialog::chosen, [&](const SearchChoice& c) { picked = c; });
    // Return is pressed without moving the selection first: it takes the document, not the heading
    // above it, and closes the dialog.
    QTest::keyClick(dialog.field(), Qt::Key_Return);
    EXPECT_EQ(picked.kind, QStringLiteral("document"));
    EXPECT_EQ(picked.route, QStringLiteral("/sales"));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(AssistTest, SearchLeavesOutWhatTheRoleMayNotSee) {
    signInAs(QStringLiteral("cashier"));  // sells, manages parties, may not view sales
    addDocument(QStringLiteral("FA-2025-0001"));
    // This supplier matches the same text as the document. Finding it proves that the search ran
    // and that just the documents were withheld.
    addParty(QStringLiteral("supplier"), QStringLiteral("FA- supplies"));
    scope->parties(QStringLiteral("supplier"));
    ASSERT_TRUE(waitUntil([&] { return scope->parties(QStringLiteral("supplier")).value().size() == 1; }));
    GlobalSearchDialog dialog(scope.get());
    QTest::keyClicks(dialog.field(), QStringLiteral("fa-"));
    QTest::qWait(100);
    EXPECT_TRUE(dialog.documents().empty());
    EXPECT_FALSE(dialog.shownTexts().contains(QStringLiteral("Sales")));
    EXPECT_TRUE(dialog.shownTexts().contains(QStringLiteral("FA- supplies")));

    // With nobody signed in even the supplier, shown a moment ago to the cashier, must not appear.
    scope->signOut();
    GlobalSearchDialog nobody(scope.get());
    QTest::keyClicks(nobody.field(), QStringLiteral("fa-"));
    QTest::qWait(100);
    EXPECT_TRUE(nobody.shownTexts().isEmpty());
}

TEST_F(AssistTest, TourPagesAndTourDone) {
    QWidget shell;
    // The future finishes when the tour ends, so it is awaited only after the last click; awaiting
    // it here would block the test.
    QFuture<void> done = showTour(scope.get(), &shell);
    auto* tour = shell.findChild<TourDialog*>();
    ASSERT_TRUE(tour);
    // isVisibleTo tells whether the button would show if the tour did, so it can be asked before
    // show().
    EXPECT_TRUE(tour->skipButton()->isVisibleTo(tour));
    // The page dots as drawn: the current one 18 px wide, the others 8 px round dots, not ticks.
    tour->show();
    const QList<QLabel*> dots = tour->findChildren<QLabel*>(QStringLiteral("tourDot"));
    ASSERT_EQ(dots.size(), 5);
    const QImage image = tour->grab().toImage();
    // The image is in device pixels while widget positions are logical, so each coordinate is
    // multiplied by the ratio: at 2, logical x 10 is read at pixel 20.
    const qreal ratio = image.devicePixelRatio();
    for (int i = 0; i < dots.size(); ++i) {
        const QRect r(dots[i]->mapTo(tour, QPoint(0, 0)), dots[i]->size());
        const int y = int((r.center().y()) * ratio);
        // Sampled 3 px left of the dot, in the gap at the same height, as the colour that counts
        // as unpainted.
        const QRgb background = image.pixel(int((r.left() - 3) * ratio), y);
        int painted = 0;
        for (int x = r.left(); x <= r.right(); ++x) painted += image.pixel(int(x * ratio), y) != background ? 1 : 0;
        // One pixel less than the full width is accepted, as a round end may blend into the
        // background: 17 of 18 for the current dot, 7 of 8 for the others.
        EXPECT_GE(painted, i == 0 ? 17 : 7) << "dot " << i;
    }
    // Pages count from 0, so three clicks lead from page 0 to page 3 and the fourth to page 4, the
    // last of five.
    for (int i = 0; i < 3; ++i) tour->nextButton()->click();
    EXPECT_EQ(tour->page(), 3);
    tour->nextButton()->click();
    EXPECT_EQ(tour->page(), 4);
    EXPECT_FALSE(tour->skipButton()->isVisibleTo(tour));
    EXPECT_FALSE(tour->nextButton()->isVisibleTo(tour));
    EXPECT_EQ(tour->goButton()->text(), QStringLiteral("Let's go"));
    tour->goButton()->click();
    await(done);
    EXPECT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("tour_done")) == "1"; }));
}

TEST_F(AssistTest, TheRecoveryCodeOfFirstRunShowsBeforeTheTour) {
    signInAs(QStringLiteral("owner"));
    // Set before attachAssist, so the code is already waiting when the assist features start on
    // this shell.
    pendingRecoveryCode(scope.get()).set(QStringLiteral("ABCD-EFGH-JKLM"));
    Router router(scope.get());
    AppShell shell(scope.get(), &router);
    shell.resize(1280, 720);
    shell.show();
    resetAssistRunFlags();
    attachAssist(&shell, scope.get(), &router);
    RecoveryCodeDialog* code = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (code = shell.findChild<RecoveryCodeDialog*>()) != nullptr; }));
    QTest::qWait(50);  // the tour's turn has come and gone
    // The code alone on top: the tour waits until it is written down.
    EXPECT_EQ(QApplication::activeModalWidget(), code);
    EXPECT_EQ(shell.findChild<TourDialog*>(), nullptr);
    // The dialog may be deleted once it is confirmed. The guarded pointer then turns null, where
    // the raw one would dangle.
    QPointer<RecoveryCodeDialog> written(code);
    QTest::mouseClick(code->findChild<QPushButton*>(QStringLiteral("recoveryDone")), Qt::LeftButton);
    TourDialog* tour = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (tour = shell.findChild<TourDialog*>()) != nullptr && tour->isVisible(); }));
    EXPECT_TRUE(written.isNull() || !written->isVisible());
    tour->reject();
    resetAssistRunFlags();
}

TEST_F(AssistTest, WhatsNewOnlyAfterARealVersionChange) {
    QWidget shell;
    // Counts how often the release notes are asked for; a first run and an unchanged version must
    // leave it at 0.
    int asked = 0;
    const ReleaseNotesSource unreachable = [&asked] {
        ++asked;
        QPromise<QMap<QString, QString>> p;
        p.start();
        p.setException(std::make_exception_ptr(std::runtime_error("timed out")));
        p.finish();
        return p.future();
    };
    // Never checked on this store: the version is recorded, no dialog.
    await(checkWhatsNew(scope.get(), &shell, QStringLiteral("0.2.0"), unreachable));
    // The scope's settings are a live list: they follow the write once it is announced.
    EXPECT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("last_version_seen")) == "0.2.0"; }));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(shell.findChild<QDialog*>(QStringLiteral("whatsNew")));
    // Same version: nothing.
    await(checkWhatsNew(scope.get(), &shell, QStringLiteral("0.2.0"), unreachable));
    EXPECT_EQ(asked, 0);

    // Updated with the feed unreachable: titled with the new version, no content.
    QFuture<void> check = checkWhatsNew(scope.get(), &shell, QStringLiteral("0.3.0"), unreachable);
    // The check ends once the dialog is closed, so the test waits for the dialog, closes it and
    // awaits the future last.
    ASSERT_TRUE(waitUntil([&] { return visibleWhatsNew(shell) != nullptr; }));
    auto* dialog = visibleWhatsNew(shell);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("whatsNewTitle"))->text(),
              "What's new in version " + isolate("0.3.0"));
    EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("whatsNewNote")));
    dialog->findChild<QPushButton*>(QStringLiteral("whatsNewClose"))->click();
    await(check);
    EXPECT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("last_version_seen")) == "0.3.0"; }));

    // With notes: the interface's language, else French.
    const ReleaseNotesSource frenchOnly = [] {
        QPromise<QMap<QString, QString>> p;
        p.start();
        p.addResult(QMap<QString, QString>{{QStringLiteral("fr"), QStringLiteral("Corrections")}});
        p.finish();
        return p.future();
    };
    check = checkWhatsNew(scope.get(), &shell, QStringLiteral("0.4.0"), frenchOnly);
    // Waits for the note as well as the dialog. The interface is in English here and the source
    // has French alone, so the French text is the fallback.
    ASSERT_TRUE(waitUntil([&] {
        auto* d = visibleWhatsNew(shell);
        return d && d->findChild<QLabel*>(QStringLiteral("whatsNewNote"));
    }));
    auto* withNote = visibleWhatsNew(shell);
    EXPECT_EQ(withNote->findChild<QLabel*>(QStringLiteral("whatsNewNote"))->text(), QStringLiteral("Corrections"));
    withNote->findChild<QPushButton*>(QStringLiteral("whatsNewClose"))->click();
    await(check);
}
