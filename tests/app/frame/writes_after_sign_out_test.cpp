// A window of a session still open once the idle sign-out has come (the program's window built as
// the program builds it, the real IdleLock, the fake clock past "auto_lock_minutes"): its Save is
// refused by the service with the words for it, and the store is as it was, read with sqlite3.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/idle/idle_lock.h"
#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/widgets/money_field.h"
#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/services/presets.h"
#include "core/services/shop_service.h"
#include "core/services/workshop_service.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"
#include "l10n/failure_texts.h"
#include "modules/documents/editor/document_editor.h"
#include "modules/documents/editor/editor_row.h"
#include "runner/main_window.h"
#include "support/fake_platform_services.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

class WritesAfterSignOut : public ::testing::Test {
public:
    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        window.reset();
        QApplication::processEvents();
        host.reset();
    }

    // The program's window on a new store of `profile`, its owner signed in, locked after a minute
    // left alone; the customer Tom Reed is known.
    void openStore(const QString& profile) {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        platform.clock = QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC);
        host = std::make_unique<StoreHost>(StoreRegistry::load(dir.filePath(QStringLiteral("stores.json"))),
                                           dir.path());
        window = std::make_unique<MainWindow>(new StoreApp(*host, platform));
        window->resize(1280, 720);
        window->show();
        ASSERT_TRUE(waitUntil([&] { return root()->app() && scope() && scope()->users().isLoaded(); }));
        owner = await(scope()->shopService().setup(QStringLiteral("Épicerie El Baraka"), QStringLiteral("en"),
                                                   QStringLiteral("Amélie Benali"), QStringLiteral("1234"), profile));
        await(applyPreset(host->db(), profile, QStringLiteral("en"), scope()->deviceId()));
        for (const auto& [key, value] : {std::pair{"tour_done", QStringLiteral("1")},
                                         std::pair{"last_version_seen", AppScope::appVersion()},
                                         std::pair{"auto_lock_minutes", QStringLiteral("1")}})
            await(host->db().setSetting(QString::fromLatin1(key), value));
        await(scope()->shopService().saveParty(
            db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Tom Reed"))));
        ASSERT_TRUE(waitUntil([&] {
            return scope()->setting(QStringLiteral("auto_lock_minutes")) == QLatin1String("1") &&
                   !scope()->parties(db::partyKinds::customer).value().empty();
        }));
        scope()->signIn(owner);
        ASSERT_TRUE(waitUntil([&] { return app()->shell() != nullptr; }));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    StoreApp* root() const { return static_cast<StoreApp*>(window->view()); }
    VantrelApp* app() const { return root()->app(); }
    AppScope* scope() const { return root()->scope(); }

    void go(const QString& route) {
        app()->router()->go(route);
        ASSERT_TRUE(waitUntil([&] { return app()->shell() && app()->shell()->page() && app()->shell()->page()->isVisible(); }));
        QApplication::processEvents();
    }

    // The widget `name` shown in any window of the program.
    template <class W = QWidget>
    W* shown(const QString& name) const {
        W* found = nullptr;
        waitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible()) continue;
                for (W* w : top->findChildren<W*>(name))
                    if (w->isVisible()) return (found = w) != nullptr;
            }
            return false;
        });
        EXPECT_TRUE(found) << "no " << name.toStdString() << " shown";
        return found;
    }

    void click(const QString& name) {
        auto* button = shown<QAbstractButton>(name);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();
    }

    void typeInto(QWidget* field, const QString& text) {
        ASSERT_TRUE(field);
        field->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(field->window()));
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
        QTest::keyClicks(field, text);
    }

    // What the store holds of a person's work, as the sqlite3 tool reads it: each table's rows
    // and last change, and the activity other than the signing out.
    QString stored() const {
        const QString file = host->db().filePath();
        const QStringList tables =
            sqliteTool(file, QStringLiteral("SELECT name || ' ' || EXISTS(SELECT 1 FROM pragma_table_info(m.name) "
                                            "WHERE name = 'updated_at') FROM sqlite_master m WHERE type = 'table' "
                                            "AND name NOT LIKE 'sqlite%' AND name <> 'audit_log' ORDER BY name"))
                .split(QLatin1Char('\n'));
        QStringList parts;
        for (const QString& line : tables) {
            const QString t = line.section(QLatin1Char(' '), 0, 0);
            const bool stamped = line.endsWith(QLatin1String(" 1"));
            parts << QStringLiteral("SELECT '%1 ' || count(*)%2 FROM \"%1\"")
                         .arg(t, stamped ? QStringLiteral(" || ' ' || ifnull(max(updated_at), '')") : QString());
        }
        parts << QStringLiteral("SELECT 'activity ' || ifnull(group_concat(action, ' '), '') FROM audit_log "
                                "WHERE action NOT IN ('auto_lock', 'sign_out')");
        return sqliteTool(file, parts.join(QStringLiteral(" UNION ALL ")) + QLatin1Char(';'));
    }

    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<StoreHost> host;
    std::unique_ptr<MainWindow> window;
    db::User owner;
};

// A window of a person's work, reached from its screen's button and typed in; `save` stores it.
struct LeftOpen {
    const char* name;
    const char* profile;
    const char* route;
    std::function<void(WritesAfterSignOut&)> openAndType;
    const char* save;
    std::function<void(WritesAfterSignOut&)> before = {};  // what the store holds already
};

class AWindowLeftOpenAtTheIdleSignOut : public WritesAfterSignOut, public ::testing::WithParamInterface<LeftOpen> {};

TEST_P(AWindowLeftOpenAtTheIdleSignOut, StoresNothingAndSaysWhy) {
    const LeftOpen& c = GetParam();
    openStore(QString::fromLatin1(c.profile));
    if (c.before) c.before(*this);
    go(QString::fromLatin1(c.route));
    c.openAndType(*this);
    if (HasFatalFailure()) return;
    drain(host->db());
    const QString before = stored();

    platform.advance(61);
    // The lock's check as its timer runs it, from the event loop.
    QTimer::singleShot(0, app()->idleLock(), &IdleLock::check);
    ASSERT_TRUE(waitUntil([&] { return app()->router()->location() == QLatin1String("/login"); }));
    ASSERT_FALSE(scope()->session().value().has_value());
    drain(host->db());

    // Whoever passes by and presses Save on what is still shown stores nothing, and is told why.
    QPointer<QAbstractButton> save = shown<QAbstractButton>(QString::fromLatin1(c.save));
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    ASSERT_TRUE(waitUntil([] { return Toast::current() != nullptr; }));
    EXPECT_EQ(Toast::current()->message(), L(Lang::En)(texts::refusedNotSignedIn));
    drain(host->db());
    EXPECT_EQ(stored(), before) << "stored as nobody";
}

const LeftOpen kLeftOpen[] = {
    {"NewInvoice", "shop", "/sales",
     [](WritesAfterSignOut& t) {
         t.click(QStringLiteral("newDocument"));
         auto* editor = t.shown<DocumentEditor>(QStringLiteral("documentEditor"));
         ASSERT_TRUE(editor);
         auto* party = t.shown<QComboBox>(QStringLiteral("editorPartyBox"));
         ASSERT_TRUE(party);
         ASSERT_TRUE(waitUntil([&] { return party->findText(QStringLiteral("Tom Reed")) >= 0; }));
         party->setCurrentIndex(party->findText(QStringLiteral("Tom Reed")));
         emit party->activated(party->currentIndex());
         t.click(QStringLiteral("editorAddFree"));
         ASSERT_FALSE(editor->rows().empty());
         EditorRow* row = editor->rows().back();
         t.typeInto(row->descriptionField(), QStringLiteral("Delivery"));
         t.typeInto(row->priceField()->edit(), QStringLiteral("250"));
     },
     "editorSave"},
    {"NewRepair", "workshop", "/jobs",
     [](WritesAfterSignOut& t) {
         t.click(QStringLiteral("newRepair"));
         auto* customer = t.shown<QComboBox>(QStringLiteral("jobCustomer"));
         ASSERT_TRUE(customer);
         ASSERT_TRUE(waitUntil([&] { return customer->findText(QStringLiteral("Tom Reed")) >= 0; }));
         customer->setCurrentIndex(customer->findText(QStringLiteral("Tom Reed")));
         emit customer->activated(customer->currentIndex());
         t.typeInto(t.shown(QStringLiteral("jobDevice")), QStringLiteral("Phone X"));
         t.typeInto(t.shown(QStringLiteral("jobProblem")), QStringLiteral("Screen broken"));
         auto* estimate = t.shown<MoneyField>(QStringLiteral("jobEstimate"));
         ASSERT_TRUE(estimate);
         t.typeInto(estimate->edit(), QStringLiteral("1500"));
     },
     "dialogOk"},
    {"RepairJobsEstimate", "workshop", "/jobs",
     [](WritesAfterSignOut& t) {
         auto* rows = t.shown<QAbstractItemView>(QStringLiteral("jobRows"));
         ASSERT_TRUE(rows);
         ASSERT_TRUE(waitUntil([&] { return rows->model() && rows->model()->rowCount() > 0; }));
         QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(0, 0)).center());
         auto* estimate = t.shown<MoneyField>(QStringLiteral("jobEstimate"));
         ASSERT_TRUE(estimate);
         t.typeInto(estimate->edit(), QStringLiteral("900"));
     },
     "jobSave",
     [](WritesAfterSignOut& t) {
         NewJob job;
         job.partyId = t.scope()->parties(db::partyKinds::customer).value().front().id;
         job.device = QStringLiteral("Phone X");
         job.issue = QStringLiteral("Screen broken");
         job.estimate = 150000;
         await(t.scope()->workshopService().createJob(job));
     }},
};

std::string caseName(const ::testing::TestParamInfo<LeftOpen>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Windows, AWindowLeftOpenAtTheIdleSignOut, ::testing::ValuesIn(kLeftOpen), caseName);

}  // namespace
}  // namespace vantrel::test
