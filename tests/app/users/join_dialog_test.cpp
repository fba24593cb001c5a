// The first-run "Join the shop's main PC" dialog as a new PC's user meets it, at 1280 × 720: an
// empty field is refused at the field with nothing written, and the dialog reads right in French
// and Arabic (Cancel first, Connect with its sync mark, the letter under its label, the whole list
// of what to check after a failed Connect), and a join that failed, at once or part-way, leaves the
// store as it was however the dialog or the program ends; a shop the store cannot take is said.
// With VANTREL_SCREENSHOT_DIR set, each language's dialog after the failed Connect is saved as a
// picture.
#include "users_fixture.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRadioButton>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include "app/background/replication.h"
#include "app/background/service_factories.h"
#include "app/root/store_app.h"
#include "app/signin/join_attempt.h"
#include "app/signin/join_dialog.h"
#include "app/signin/setup_screen.h"
#include "app/signin/sign_in_pages.h"
#include "app/theme/apply_theme.h"
#include "core/async/continue_on.h"
#include "core/db/letter_wait.h"
#include "core/db/session.h"
#include "core/services/device_letter.h"
#include "core/services/shop_service.h"
#include "core/sync/http_endpoint.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_service.h"
#include "l10n/common_texts.h"
#include "l10n/data_settings_texts.h"
#include "l10n/user_texts.h"
#include "support/sqlite_tool.h"

namespace vantrel::test {
namespace {

// Counts the syncs asked; each succeeds with nothing exchanged, or fails as a main PC never reached.
struct CountingReplicator : Replicator {
    int* asked;
    bool reachable;
    CountingReplicator(int* count, bool reach) : asked(count), reachable(reach) {}
    QFuture<int> answer() {
        ++*asked;
        if (reachable) return QtFuture::makeReadyFuture(0);
        return QtFuture::makeExceptionalFuture<int>(std::make_exception_ptr(
            sync::SyncUnreachable(sync::SyncUnreachable::Reason::connection, QStringLiteral("Connection refused"))));
    }
    QFuture<int> syncOnline(const QString&, const QString&) override { return answer(); }
    QFuture<int> syncWith(const QString&, const QString&, const QString&) override { return answer(); }
};

// Everything the store file holds (rows, settings, cursors, sequences), as the sqlite3 program
// writes it out (as text a failure shows line by line).
std::string dumpOf(const QString& file) { return sqliteTool(file, QStringLiteral(".dump")).toStdString(); }

// Samir's main PC: his shop, its owner and `products` products, the change log set up as its
// server does before it listens.
struct MainPc {
    explicit MainPc(int products) {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("samir"), dir.path());
        await(ShopService(*db, QStringLiteral("samir-pc"))
                  .setup(QStringLiteral("Épicerie Samir"), QStringLiteral("fr"), QStringLiteral("Samir"), QStringLiteral("1357"),
                         QStringLiteral("shop")));
        await(db->transaction([products](db::Session& s) {
            for (int i = 0; i < products; ++i)
                s.table<db::ProductsTable>().insert(db::ProductsCompanion::insert(QStringLiteral("Article %1").arg(i)));
        }));
        service = std::make_unique<sync::SyncService>(*db);
        await(service->ensureSetup());
    }
    ~MainPc() {
        service.reset();
        await(db->close());
    }
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<sync::SyncService> service;
};

// A main PC that answers the first exchange as the program's server does (the first thousand of
// its changes, more to come), then fails every later one, as one switched off in the middle of a join.
class CutOffMainPc {
public:
    CutOffMainPc(sync::SyncService& service, QString code)
        : service_(service), code_(std::move(code)),
          endpoint_([this](sync::HttpRequestIn request, sync::HttpReply reply) { take(std::move(request), std::move(reply)); }) {
        EXPECT_FALSE(endpoint_.listen(QHostAddress::LocalHost, 0).has_value());
    }
    QString address() const { return QStringLiteral("127.0.0.1:") + QString::number(endpoint_.port()); }
    int asked = 0;      // exchanges asked
    int answered = 0;   // exchanges answered with rows

private:
    void take(sync::HttpRequestIn request, sync::HttpReply reply) {
        if (++asked > 1) return reply({500, {}, QByteArrayLiteral("switched off")});
        continueOn(&endpoint_, sync::SyncService::open(QString::fromLatin1(request.body), code_))
            .then([this](const QJsonObject& message) { return service_.handle(message); })
            .then([this](const sync::SyncMessage& answer) { return sync::SyncService::seal(answer, code_); })
            .then([this, reply](const QString& sealed) {
                ++answered;
                reply({200, QByteArrayLiteral("text/plain; charset=utf-8"), sealed.toLatin1()});
            })
            .onFailed([reply] { reply({500, {}, QByteArrayLiteral("failed")}); });
    }

    sync::SyncService& service_;
    QString code_;
    sync::HttpEndpoint endpoint_;
};

double luminance(const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class JoinDialogTest : public UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        backgroundServices().replicator = [this](db::AppDatabase&) -> std::unique_ptr<Replicator> {
            return std::make_unique<CountingReplicator>(&syncs_, reachable_);
        };
    }
    void TearDown() override {
        backgroundServices().replicator = nullptr;
        UsersTest::TearDown();
    }

    // A new PC's first run in `lang` at 1280 × 720, and the join dialog opened from it.
    JoinDialog* openFromFirstRun(Lang lang) {
        installSignInPages();
        useLook(lang);
        setSetting(QStringLiteral("lang"), langCode(lang));
        auto* app = new VantrelApp(scope.get());
        app->resize(1280, 720);
        app->show();
        QPushButton* join = nullptr;
        waitUntil([&] {
            join = app->findChild<QPushButton*>(QStringLiteral("setupJoin"));
            return join && join->isVisible();
        });
        if (!join) return nullptr;
        QTest::mouseClick(join, Qt::LeftButton);
        return waitDialog<JoinDialog>(QStringLiteral("joinDialog"));
    }

    template <class T = QLineEdit>
    static T* part(QWidget* dialog, const char* name) {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    // Typed when the field is shown; the other way's fields keep what was typed there before.
    static void retype(QLineEdit* field, const QString& text) {
        if (!field->isVisible()) {
            field->setText(text);
            return;
        }
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    static QRect inDialog(QWidget* w, QWidget* dialog) { return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()); }
    // The program's real replication, as at start-up (no main PC server, no automatic backup).
    static void useRealReplication() {
        installBackgroundServices();
        backgroundServices().hubServer = nullptr;
        backgroundServices().autoBackup = nullptr;
    }
    static VantrelApp* shownApp() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<VantrelApp*>(top)) return found;
        return nullptr;
    }
    // Connect in the same Wi-Fi way to `address` with `code`.
    static void connectTo(QWidget* dialog, const QString& address, const QString& code) {
        QTest::mouseClick(part<QRadioButton>(dialog, "joinByWifi"), Qt::LeftButton);
        retype(part(dialog, "joinHost"), address);
        retype(part(dialog, "joinPairing"), code);
        QTest::mouseClick(part<QPushButton>(dialog, "joinConnect"), Qt::LeftButton);
    }
    // The Connect under way has ended, failed: its failure is on the status line.
    bool failedAndReady(QWidget* dialog) {
        return waitUntil([&] {
            return scope->syncStatus().value().error.has_value() && part<QPushButton>(dialog, "joinConnect")->isEnabled();
        });
    }
    // Where a try keeps its copy of the store.
    QString joiningFolder() const { return QFileInfo(db->filePath()).absoluteDir().filePath(QStringLiteral("frame.joining")); }

    static QLabel* labelReading(QWidget* dialog, const QString& text) {
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == text) return label;
        return nullptr;
    }

    int syncs_ = 0;
    bool reachable_ = true;
};

// Fault: Connect with an empty address, pairing code or shop code closed the dialog as if joined:
// the PC became a client of nothing, and its sync, having nothing to do, counted as a success. Each
// empty field of the chosen way now says so under it; nothing is written and nothing is synced,
// and the message goes once something is typed.
TEST_F(JoinDialogTest, AnEmptyFieldIsRefusedAtTheFieldAndNothingIsWritten) {
    JoinDialog* dialog = openFromFirstRun(Lang::En);
    ASSERT_TRUE(dialog);
    struct Case {
        const char* what;
        bool online;
        QString shopCode, host, pairing;
        QStringList errors;  // the messages shown, shop code, address, pairing code ("" hidden)
    };
    const QString noCode = QStringLiteral("Enter the shop code");
    const QString noHost = QStringLiteral("Enter the main PC's address");
    const QString noPairing = QStringLiteral("Enter the pairing code");
    const std::vector<Case> cases = {
        {"online without a shop code", true, "", "192.168.1.10", "123456", {noCode, "", ""}},
        {"online with spaces only", true, "   ", "", "", {noCode, "", ""}},
        {"same Wi-Fi without an address", false, "VRL-AB12-CD34", "", "123456", {"", noHost, ""}},
        {"same Wi-Fi without a pairing code", false, "", "192.168.1.10", " ", {"", "", noPairing}},
        {"same Wi-Fi with neither", false, "", "", "", {"", noHost, noPairing}},
    };
    const QStringList keys = {"sync_role", "sync_shop", "sync_host", "sync_code", "number_suffix"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mouseClick(part<QRadioButton>(dialog, c.online ? "joinByCode" : "joinByWifi"), Qt::LeftButton);
        retype(part(dialog, "joinShopCode"), c.shopCode);
        retype(part(dialog, "joinHost"), c.host);
        retype(part(dialog, "joinPairing"), c.pairing);
        QTest::mouseClick(part<QPushButton>(dialog, "joinConnect"), Qt::LeftButton);
        drain(*db);
        QCoreApplication::processEvents();
        ASSERT_TRUE(dialog->isVisible());
        const char* errorNames[] = {"joinShopCodeError", "joinHostError", "joinPairingError"};
        for (int i = 0; i < 3; ++i) {
            QLabel* error = part<QLabel>(dialog, errorNames[i]);
            ASSERT_TRUE(error) << errorNames[i];
            EXPECT_EQ(error->isVisible(), !c.errors[i].isEmpty()) << errorNames[i];
            if (!c.errors[i].isEmpty()) {
                EXPECT_EQ(error->text(), c.errors[i]);
            }
        }
        for (const QString& key : keys) EXPECT_TRUE(scope->setting(key).isEmpty()) << key.toStdString();
        EXPECT_EQ(syncs_, 0);
    }
    // Typed in, the message goes; filled, Connect joins.
    QLineEdit* host = part(dialog, "joinHost");
    QTest::keyClicks(host, QStringLiteral("192.168.1.10"));
    EXPECT_FALSE(part<QLabel>(dialog, "joinHostError")->isVisible());
    EXPECT_TRUE(part<QLabel>(dialog, "joinPairingError")->isVisible());
    QTest::keyClicks(part(dialog, "joinPairing"), QStringLiteral("123456"));
    QTest::mouseClick(part<QPushButton>(dialog, "joinConnect"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("sync_role")) == QStringLiteral("device"); }));
    EXPECT_EQ(scope->setting(QStringLiteral("sync_host")), QStringLiteral("192.168.1.10"));
    EXPECT_TRUE(waitUntil([&] { return syncs_ == 1; }));
}

// Fault, in French and Arabic at 1280 × 720: the buttons read "Se connecter | Annuler" (Cancel
// after Connect), Connect's sync mark was drawn in the button's own colour (an empty slot beside its
// label), the letter field stood on the left under a label on the right in Arabic, and after a
// failed Connect the list of what to check was cut ("(Paramètr…", its fourth point missing).
TEST_F(JoinDialogTest, TheDialogReadsInTheViewsDirectionAndShowsTheWholeChecklist) {
    reachable_ = false;
    const QString shots = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
    for (const Lang lang : {Lang::Fr, Lang::Ar}) {
        SCOPED_TRACE(langCode(lang).toStdString());
        JoinDialog* dialog = openFromFirstRun(lang);
        ASSERT_TRUE(dialog);
        const L l(lang);
        const bool rtl = lang == Lang::Ar;
        EXPECT_EQ(dialog->layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);

        // Cancel, then Connect, in the reading order, on one row.
        auto* cancel = part<QPushButton>(dialog, "dialogCancel");
        auto* connect = part<QPushButton>(dialog, "joinConnect");
        ASSERT_TRUE(cancel && connect);
        EXPECT_EQ(cancel->text(), l(texts::cancel));
        EXPECT_EQ(connect->text(), l(texts::connect));
        const QRect c = inDialog(cancel, dialog), k = inDialog(connect, dialog);
        EXPECT_EQ(c.center().y(), k.center().y());
        if (rtl) {
            EXPECT_GT(c.left(), k.right());
        } else {
            EXPECT_LT(c.right(), k.left());
        }

        // The sync mark shows on the filled button: its strokes stand out from the fill.
        const QImage mark = connect->icon().pixmap(connect->iconSize()).toImage();
        QColor stroke;
        for (int y = 0; y < mark.height() && !stroke.isValid(); ++y)
            for (int x = 0; x < mark.width(); ++x)
                if (mark.pixelColor(x, y).alpha() == 255) {
                    stroke = mark.pixelColor(x, y);
                    break;
                }
        ASSERT_TRUE(stroke.isValid()) << "no mark drawn";
        const QImage face = connect->grab().toImage();
        const QColor fill = face.pixelColor(face.width() / 2, 3);
        EXPECT_GE(contrast(stroke, fill), 3.0) << stroke.name().toStdString() << " on " << fill.name().toStdString();

        // The letter field stands at the start side, under the start of its label.
        QLabel* letterLabel = labelReading(dialog, l(texts::letter));
        ASSERT_TRUE(letterLabel);
        const QRect field = inDialog(part(dialog, "joinLetter"), dialog);
        const QRect label = inDialog(letterLabel, dialog);
        if (rtl) {
            EXPECT_NEAR(field.right(), label.right(), 2);
        } else {
            EXPECT_NEAR(field.left(), label.left(), 2);
        }

        // A main PC that cannot be reached: the whole list of what to check, every line readable.
        QTest::mouseClick(part<QRadioButton>(dialog, "joinByWifi"), Qt::LeftButton);
        QTest::keyClicks(part(dialog, "joinHost"), QStringLiteral("192.168.1.10"));
        QTest::keyClicks(part(dialog, "joinPairing"), QStringLiteral("123456"));
        QTest::mouseClick(connect, Qt::LeftButton);
        auto* status = part<QLabel>(dialog, "syncStatusLine");
        const QString checklist = QStringList{l(texts::unreachable1), l(texts::unreachable2), l(texts::unreachable3),
                                              l(texts::unreachable4), l(texts::unreachable5)}
                                      .join(QLatin1Char('\n'));
        ASSERT_TRUE(waitUntil([&] { return status->isVisible() && status->text() == checklist; }))
            << status->text().toStdString();
        ASSERT_TRUE(waitUntil([&] { return connect->isEnabled(); }));
        QCoreApplication::processEvents();
        const QRect shown = inDialog(status, dialog);
        EXPECT_TRUE(dialog->rect().contains(shown)) << shown.y() << "+" << shown.height() << " in " << dialog->height();
        EXPECT_GE(status->height(), status->heightForWidth(status->width()));
        EXPECT_LT(shown.bottom(), inDialog(cancel, dialog).top());
        EXPECT_LE(dialog->frameGeometry().height(), 720);
        EXPECT_LE(dialog->frameGeometry().width(), 1280);
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            const QString file = QDir(shots).filePath(QStringLiteral("join_dialog_%1.png").arg(langCode(lang)));
            EXPECT_TRUE(dialog->grab().save(file)) << file.toStdString();
        }
        dialog->reject();
        VantrelApp* app = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<VantrelApp*>(top)) app = found;
        delete app;
    }
}

// Fault: on a new PC, a Connect to another shop's main PC that was off failed, the user cancelled
// and started a shop of his own; the settings the join wrote stayed (role, address, code, letter
// B), so once that main PC came back the new PC merged into the other shop unasked, and numbered
// its receipts TKB-…. A Connect that did not join now leaves nothing in the store, so after Cancel
// the PC holds what it held, and a real main PC that comes up afterwards at that address receives
// nothing.
TEST_F(JoinDialogTest, AJoinThatFailedAndWasCancelledLeavesNothingAndStartMakesAShopOfItsOwn) {
    useRealReplication();
    struct Reset {
        ~Reset() { backgroundServices() = BackgroundServices{}; }
    } reset;

    // Samir's main PC, off for now: its port on this machine is free.
    QTemporaryDir otherPc;
    ASSERT_TRUE(otherPc.isValid());
    db::AppDatabase samir(QStringLiteral("samir"), otherPc.path());
    await(ShopService(samir, QStringLiteral("samir-pc"))
              .setup(QStringLiteral("Épicerie Samir"), QStringLiteral("fr"), QStringLiteral("Samir"), QStringLiteral("1357"),
                     QStringLiteral("shop")));
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(port);
    const QString code = QStringLiteral("K7M2P9QX");

    JoinDialog* dialog = openFromFirstRun(Lang::En);
    ASSERT_TRUE(dialog);
    QTest::mouseClick(part<QRadioButton>(dialog, "joinByWifi"), Qt::LeftButton);
    QTest::keyClicks(part(dialog, "joinHost"), address);
    QTest::keyClicks(part(dialog, "joinPairing"), code);
    auto* connect = part<QPushButton>(dialog, "joinConnect");
    auto* cancel = part<QPushButton>(dialog, "dialogCancel");
    // Two attempts: while the user retries within the dialog, the store takes nothing of them, so
    // that no background sync goes on with them, whatever ends the dialog.
    const QStringList keys = {"sync_role", "sync_host", "sync_code", "sync_shop", "number_suffix"};
    for (int attempt = 0; attempt < 2; ++attempt) {
        QTest::mouseClick(connect, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return scope->syncStatus().value().error.has_value() && connect->isEnabled(); }));
        EXPECT_TRUE(dialog->isVisible());
        for (const QString& key : keys) EXPECT_FALSE(await(db->setting(key)).has_value()) << key.toStdString();
    }
    ASSERT_TRUE(waitUntil([&] { return cancel->isEnabled() && !scope->syncStatus().value().busy; }));
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(keys.begin(), keys.end(), [&](const QString& key) { return scope->setting(key).isEmpty(); });
    }));
    for (const QString& key : keys)
        EXPECT_FALSE(await(db->setting(key)).has_value()) << key.toStdString();

    // "Start" as Boutique Nadia, owner Nadia, with the example products.
    SetupScreen* setup = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!setup) setup = top->findChild<SetupScreen*>();
    ASSERT_TRUE(setup);
    QTest::keyClicks(setup->findChild<QLineEdit*>(QStringLiteral("setupBusiness")), QStringLiteral("Boutique Nadia"));
    QTest::keyClicks(setup->findChild<QLineEdit*>(QStringLiteral("setupOwner")), QStringLiteral("Nadia"));
    QTest::keyClicks(setup->findChild<QLineEdit*>(QStringLiteral("setupPin")), QStringLiteral("2468"));
    QTest::keyClicks(setup->findChild<QLineEdit*>(QStringLiteral("setupRepeat")), QStringLiteral("2468"));
    QTest::mouseClick(setup->findChild<QPushButton*>(QStringLiteral("setupStart")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return scope->session().value().has_value(); }));
    const auto count = [](db::AppDatabase& store, const char* sql) {
        return await(store.run([sql](db::Session& s) { return s.queryOne(QString::fromLatin1(sql))->integer(QStringLiteral("n")); }));
    };
    const int64_t samirProducts = count(samir, "SELECT COUNT(*) AS n FROM products");

    // Samir's main PC comes back; the new shop syncs as its runner would.
    sync::SyncService samirSide(samir);
    sync::SyncServer::Options options;
    options.address = QHostAddress(QHostAddress::LocalHost);
    options.port = port;
    sync::SyncServer server(samirSide, code, options);
    await(server.start());
    EXPECT_EQ(await(scope->syncNow()), std::nullopt);
    QTest::qWait(1500);
    EXPECT_EQ(count(samir, "SELECT COUNT(*) AS n FROM users"), 1);
    EXPECT_EQ(count(samir, "SELECT COUNT(*) AS n FROM products"), samirProducts);
    EXPECT_EQ(await(samir.setting(QStringLiteral("company_name"))), std::optional(QStringLiteral("Épicerie Samir")));
    EXPECT_EQ(count(*db, "SELECT COUNT(*) AS n FROM users"), 1);
    EXPECT_EQ(await(db->setting(QStringLiteral("company_name"))), std::optional(QStringLiteral("Boutique Nadia")));
    // The new shop numbers its receipts without the letter the join asked for.
    const QString number = await(db->nextNumber(QStringLiteral("TK")));
    EXPECT_TRUE(number.startsWith(QStringLiteral("TK-")) && number.endsWith(QStringLiteral("-0001"))) << number.toStdString();
    server.stop();
    await(samir.close());
}

// Fault: the first run's "Join" by shop code wrote the letter it offers (B) as this PC's letter in
// the copy it put in place: once joined, the PC numbered under B before anything had looked at B
// against the shop's rows, where another PC may hold it. Online no main PC answers in the
// exchange: the letter is asked for, and nothing is numbered until the first sync settled it.
TEST_F(JoinDialogTest, AJoinByShopCodeNumbersNothingUntilItsFirstSyncSettledTheLetter) {
    JoinTarget target;
    target.online = true;
    target.shopCode = QStringLiteral("VRL-AB2C-DE3F");
    target.letter = QStringLiteral("B");
    JoinAttempt attempt(scope.get(), target);
    ASSERT_EQ(await(attempt.start()), std::nullopt);
    EXPECT_EQ(await(db->setting(QStringLiteral("sync_shop"))), std::optional(target.shopCode));
    EXPECT_EQ(await(db->setting(QStringLiteral("number_suffix"))), std::nullopt);
    EXPECT_EQ(await(db->setting(QString::fromLatin1(db::kLetterAskedKey))), std::optional(QStringLiteral("B")));
    try {
        await(db->nextNumber(QStringLiteral("TK")));
        ADD_FAILURE() << "numbered before the first sync settled the letter";
    } catch (const db::LetterWaitException& e) {
        EXPECT_EQ(e.why(), db::LetterWait::OnlineLetter);
    }
    // The look after the sync: B is free in this shop.
    EXPECT_EQ(await(DeviceLetterService(*db).keepApart()), (std::optional(LetterChange{QString(), QStringLiteral("B")})));
    EXPECT_TRUE(await(db->nextNumber(QStringLiteral("TK"))).startsWith(QStringLiteral("TKB-")));
}

// The same through a main PC on the shop's network: the letter typed is asked of the main PC, which
// gives it (or another) in the exchange. Fault: it was written in the copy put in place, so that a
// main PC that gave none (here: no exchange at all) left this PC numbering under a letter nobody
// had looked at against the shop's.
TEST_F(JoinDialogTest, AJoinToAMainPcNumbersOnlyUnderTheLetterTheMainPcGave) {
    JoinTarget target;
    target.host = QStringLiteral("192.168.1.10");
    target.pairingCode = QStringLiteral("K7M2P9QX");
    target.letter = QStringLiteral("B");
    JoinAttempt attempt(scope.get(), target);
    ASSERT_EQ(await(attempt.start()), std::nullopt);
    EXPECT_EQ(await(db->setting(QStringLiteral("sync_host"))), std::optional(target.host));
    EXPECT_EQ(await(db->setting(QStringLiteral("number_suffix"))), std::nullopt);
    EXPECT_EQ(await(db->setting(QString::fromLatin1(db::kLetterAskedKey))), std::optional(QStringLiteral("B")));
    try {
        await(db->nextNumber(QStringLiteral("TK")));
        ADD_FAILURE() << "numbered under a letter the main PC never gave";
    } catch (const db::LetterWaitException& e) {
        EXPECT_EQ(e.why(), db::LetterWait::MainPcLetter);
    }
}

// Fault: after a failed Connect the join's settings were in the store, and only Cancel put them
// back: closing the program with the dialog open (or the program dying) left the PC a client of
// that shop at its next start, syncing in the background. A Connect now changes the store only
// once the join went through; whatever ends the dialog, the store is as it was, and a new start on
// the file reads no join setting.
TEST_F(JoinDialogTest, AFailedConnectLeavesTheStoreAsItWasHoweverTheDialogEnds) {
    useRealReplication();
    struct Reset {
        ~Reset() { backgroundServices() = BackgroundServices{}; }
    } reset;
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(freePort());
    enum class End { Escape, ProgramCloses, ProgramDies };
    struct Case {
        const char* what;
        End end;
    };
    const Case cases[] = {{"Escape", End::Escape},
                          {"the program closes with the dialog open", End::ProgramCloses},
                          {"the program dies with the dialog open", End::ProgramDies}};
    const QStringList keys = {"sync_role", "sync_host", "sync_code", "sync_shop", "number_suffix"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new PC of its own: its store in a folder of its own.
        const QString folder = dir.filePath(QString::number(int(c.end)));
        scope.reset();
        db = std::make_unique<db::AppDatabase>(QStringLiteral("frame"), folder);
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
        QPointer<JoinDialog> dialog = openFromFirstRun(Lang::En);
        ASSERT_TRUE(dialog);
        drain(*db);
        const std::string before = dumpOf(db->filePath());
        connectTo(dialog, address, QStringLiteral("K7M2P9QX"));
        ASSERT_TRUE(failedAndReady(dialog));

        QString file = db->filePath();
        switch (c.end) {
        case End::Escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
            drain(*db);
            delete shownApp();
            break;
        case End::ProgramCloses:
            // As the program ends: the window goes, then the store is closed after its queue.
            delete shownApp();
            scope.reset();
            await(db->close());
            db.reset();
            break;
        case End::ProgramDies: {
            // What the disk holds at that moment, as a power cut would leave it.
            drain(*db);
            const QString image = folder + QStringLiteral("-image");
            QDir().mkpath(image);
            for (const char* suffix : {"", "-wal"})
                QFile::copy(file + QLatin1String(suffix), QDir(image).filePath(QStringLiteral("frame.sqlite") + QLatin1String(suffix)));
            delete shownApp();
            file = QDir(image).filePath(QStringLiteral("frame.sqlite"));
            break;
        }
        }
        EXPECT_EQ(dumpOf(file), before);

        // The next start on that file: a new PC, joined to nothing.
        db::AppDatabase again(QStringLiteral("frame"), QFileInfo(file).absolutePath());
        AppScope next(again, platform);
        ASSERT_TRUE(waitUntil([&] { return next.settings().isLoaded(); }));
        for (const QString& key : keys) EXPECT_TRUE(next.setting(key).isEmpty()) << key.toStdString();
        await(again.close());
    }
}

// Fault: the main PC answered the first exchange of a join, then was switched off: its first
// thousand changes stayed in the new PC's store (its owner among them, so the first-run screen and
// its join dialog gave way to the sign-in of that shop, with half its products), and Cancel could
// not take them back. Now the rows of a join reach the store only with the whole first sync: cut
// off part-way, the dialog says so and stays, the store is as it was, and Cancel closes it.
TEST_F(JoinDialogTest, AJoinCutOffPartWayLeavesTheStoreAsItWas) {
    useRealReplication();
    struct Reset {
        ~Reset() { backgroundServices() = BackgroundServices{}; }
    } reset;
    MainPc samir(1500);
    const QString code = QStringLiteral("K7M2P9QX");
    CutOffMainPc mainPc(*samir.service, code);

    QPointer<JoinDialog> dialog = openFromFirstRun(Lang::En);
    ASSERT_TRUE(dialog);
    drain(*db);
    const std::string before = dumpOf(db->filePath());
    connectTo(dialog, mainPc.address(), code);
    ASSERT_TRUE(waitUntil([&] { return mainPc.asked >= 2 && !scope->syncStatus().value().busy; }));
    EXPECT_EQ(mainPc.answered, 1);  // the first thousand changes came, then the main PC failed

    ASSERT_TRUE(dialog) << "the dialog is gone";
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(failedAndReady(dialog));
    auto* status = part<QLabel>(dialog, "syncStatusLine");
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("Not connected: HTTP 500"));
    EXPECT_TRUE(scope->users().value().empty());
    EXPECT_EQ(dumpOf(db->filePath()), before);
    EXPECT_FALSE(QFileInfo::exists(joiningFolder()));

    QTest::mouseClick(part<QPushButton>(dialog, "dialogCancel"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    drain(*db);
    EXPECT_EQ(dumpOf(db->filePath()), before);
    ASSERT_TRUE(shownApp());
    EXPECT_TRUE(shownApp()->findChild<SetupScreen*>());
}

// Another program running on this PC joins into the same copy folder (its join's lock is held):
// Connect says the file is in use, leaves that program's copy alone and changes nothing here.
// (Before, the try emptied the folder under the other program's join.)
TEST_F(JoinDialogTest, AJoinRunningInAnotherProgramKeepsItsCopyAndConnectSaysSo) {
    ASSERT_TRUE(QDir().mkpath(joiningFolder()));
    const QString theirs = QDir(joiningFolder()).filePath(QStringLiteral("frame.sqlite"));
    {
        QFile copy(theirs);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("their copy");
    }
    QLockFile held(QDir(joiningFolder()).filePath(QStringLiteral("join.lock")));
    held.setStaleLockTime(0);
    ASSERT_TRUE(held.tryLock(0));
    QPointer<JoinDialog> dialog = openFromFirstRun(Lang::En);
    ASSERT_TRUE(dialog);
    drain(*db);
    const std::string before = dumpOf(db->filePath());
    connectTo(dialog, QStringLiteral("192.168.1.10"), QStringLiteral("K7M2P9QX"));
    const QString said = QStringLiteral("The shop's data could not be saved on this PC: the file is locked or in use by another "
                                        "program. Nothing was changed; try again.");
    ASSERT_TRUE(waitUntil([&] { return toastText() == said; })) << toastText().toStdString();
    EXPECT_EQ(syncs_, 0);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(part<QPushButton>(dialog, "joinConnect")->isEnabled());
    EXPECT_FALSE(scope->syncStatus().value().busy);
    EXPECT_EQ(dumpOf(db->filePath()), before);
    QFile copy(theirs);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("their copy"));
}

// A lock left in the copy folder whose owner cannot be looked for from here: empty (a lock cut
// short) or naming another machine (a Documents folder brought over from another PC, or brought
// back onto this PC reinstalled under the same name, with another machine id). Fault: it was kept
// for good, and every Connect said the file was in use by another program while none ran. Now such
// a lock is taken over once it has not been refreshed for a while (a running join refreshes its
// own), and Connect joins; a fresh one is still taken for a join under way. A lock naming this
// very program's process id, left by an earlier run the system gave the same id, kept the whole
// run out the same way; nobody holds it, so Connect joins at once.
TEST_F(JoinDialogTest, ALockWhoseOwnerCannotBeCheckedKeepsTheCopyOnlyForAWhile) {
    const QString inUse = QStringLiteral("The shop's data could not be saved on this PC: the file is locked or in use by "
                                         "another program. Nothing was changed; try again.");
    const QByteArray otherMachine = QByteArrayLiteral("4242\nvantrel\nother-shop-pc\n");
    const QByteArray thisName = QSysInfo::machineHostName().toUtf8();
    const QByteArray reinstalled = "4242\nvantrel\n" + thisName + "\n0123456789abcdef0123456789abcdef\n" +
                                   QSysInfo::bootUniqueId() + "\n";
    const QByteArray earlierRun = QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
                                  QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + "\n" +
                                  thisName + "\n" + QSysInfo::machineUniqueId() + "\n" + QSysInfo::bootUniqueId() + "\n";
    const struct {
        const char* what;
        QByteArray lock;
        qint64 ageSeconds;
        bool joins;
    } cases[] = {
        {"an empty lock of a minute ago", QByteArray(), 60, false},
        {"another machine's lock of a minute ago", otherMachine, 60, false},
        {"an empty lock of an hour ago", QByteArray(), 3600, true},
        {"another machine's lock of an hour ago", otherMachine, 3600, true},
        {"this PC's name with another machine id, 3 hours ago", reinstalled, 3 * 3600, true},
        {"this program's own process id from an earlier run, 2 hours ago", earlierRun, 2 * 3600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(joiningFolder()));
        const QString lockPath = QDir(joiningFolder()).filePath(QStringLiteral("join.lock"));
        {
            QFile lock(lockPath);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(lock.write(c.lock), c.lock.size());
            ASSERT_TRUE(lock.flush());  // written before its time is set
            ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-c.ageSeconds), QFileDevice::FileModificationTime));
        }
        QPointer<JoinDialog> dialog = openFromFirstRun(Lang::En);
        ASSERT_TRUE(dialog);
        // Once joined, the PC syncs in the background: Connect waits for it.
        ASSERT_TRUE(waitUntil([&] { return part<QPushButton>(dialog, "joinConnect")->isEnabled(); }));
        connectTo(dialog, QStringLiteral("192.168.1.10"), QStringLiteral("K7M2P9QX"));
        if (c.joins) {
            ASSERT_TRUE(waitUntil([&] { return !dialog; })) << toastText().toStdString();
            EXPECT_GE(syncs_, 1);
            EXPECT_NE(toastText(), inUse);
            EXPECT_EQ(sqliteTool(db->filePath(), QStringLiteral("SELECT value FROM settings WHERE key = 'sync_host'")),
                      QStringLiteral("192.168.1.10"));
            EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(joiningFolder()); }));  // the try's own copy went
        } else {
            ASSERT_TRUE(waitUntil([&] { return toastText() == inUse; })) << toastText().toStdString();
            EXPECT_EQ(syncs_, 0);
            QFile kept(lockPath);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), c.lock);
            QFile::remove(lockPath);
        }
        if (Toast* t = Toast::current()) t->dismiss();
        delete shownApp();
    }
}

// Fault: a join whose settings or rows the store could not write (a full disk) left what it had
// written and showed only the general failure notice. Now the shop comes in as a whole or not at
// all: refused, the dialog says why and stays, the store is as it was, and once there is room
// again Connect joins. Fault: the reason was SQLite's English inside the user's sentence
// ("… sur ce PC : SQLite error 13: database or disk is full. Rien …"); it is said in the user's
// language, in each of the three.
TEST_F(JoinDialogTest, AShopTheStoreCannotTakeIsSaidAndChangesNothing) {
    useRealReplication();
    struct Reset {
        ~Reset() { backgroundServices() = BackgroundServices{}; }
    } reset;
    MainPc samir(300);
    const QString code = QStringLiteral("K7M2P9QX");
    sync::SyncServer::Options options;
    options.address = QHostAddress(QHostAddress::LocalHost);
    options.port = 0;
    sync::SyncServer server(*samir.service, code, options);
    await(server.start());
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(server.port());

    QPointer<JoinDialog> dialog = openFromFirstRun(Lang::En);
    ASSERT_TRUE(dialog);
    // The store may grow no more, as on a full disk.
    await(db->run([](db::Session& s) {
        const int64_t pages = s.queryOne(QStringLiteral("PRAGMA page_count"))->integer(QStringLiteral("page_count"));
        s.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    }));
    drain(*db);
    const std::string before = dumpOf(db->filePath());
    const struct {
        Lang lang;
        QString said;
    } cases[] = {
        {Lang::En, QStringLiteral("The shop's data could not be saved on this PC: the disk is full. Nothing was changed; try again.")},
        {Lang::Fr, QStringLiteral("Les données du magasin n'ont pas pu être enregistrées sur ce PC : le disque est plein. Rien "
                                  "n'a été modifié ; réessayez.")},
        {Lang::Ar, QStringLiteral("تعذّر حفظ بيانات المحل على هذا الحاسوب: القرص ممتلئ. لم يتغيّر شيء، أعد المحاولة.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(langCode(c.lang).toStdString());
        useLook(c.lang);
        if (Toast::current()) Toast::current()->dismiss();
        connectTo(dialog, address, code);
        ASSERT_TRUE(waitUntil([&] { return toastText() == c.said; })) << toastText().toStdString();
        EXPECT_TRUE(Toast::current()->isError());
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_TRUE(waitUntil([&] { return part<QPushButton>(dialog, "joinConnect")->isEnabled(); }));
        EXPECT_TRUE(part<QPushButton>(dialog, "dialogCancel")->isEnabled());
        EXPECT_EQ(dumpOf(db->filePath()), before);
        EXPECT_FALSE(QFileInfo::exists(joiningFolder()));
        EXPECT_TRUE(scope->setting(QStringLiteral("sync_role")).isEmpty());
    }
    useLook(Lang::En);

    // Room again: the same Connect joins, and the sign-in of Samir's shop follows.
    await(db->execute(QStringLiteral("PRAGMA max_page_count = 1073741823")));
    QTest::mouseClick(part<QPushButton>(dialog, "joinConnect"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] {
        const auto& users = scope->users().value();
        return users.size() == 1 && users.front().name == QStringLiteral("Samir");
    }));
    EXPECT_EQ(scope->setting(QStringLiteral("sync_role")), QStringLiteral("device"));
    EXPECT_EQ(scope->setting(QStringLiteral("sync_host")), address);
    EXPECT_EQ(count(QStringLiteral("products")), 300);
    // Its letter is the one the main PC gave in the exchange; none is left waiting as asked.
    EXPECT_FALSE(scope->setting(QStringLiteral("number_suffix")).isEmpty());
    EXPECT_EQ(await(db->setting(QString::fromLatin1(db::kLetterAskedKey))), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(joiningFolder()));
    server.stop();
}

}  // namespace
}  // namespace vantrel::test
