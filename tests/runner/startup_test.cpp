// The program as main() starts it, in a home folder of its own: the open store serves as the main
// PC once it is told to, and quitting releases the port at once.

#include <QApplication>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/background/replication.h"
#include "app/platform/platform_services.h"
#include "app/root/store_app.h"
#include "core/db/app_database.h"
#include "core/stores/store_host.h"
#include "runner/main_window.h"
#include "runner/start_up.h"
#include "support/fake_platform_services.h"
#include "support/test_support.h"

namespace vantrel::test {
namespace {

// The probe closes when it goes out of scope, so asking does not keep the port taken.
bool portIsFree(quint16 port) {
    QTcpServer probe;
    return probe.listen(QHostAddress::AnyIPv4, port);
}

TEST(Startup, TheMainPcListensWhileOpenAndQuittingFreesThePort) {
    QTemporaryDir home;
    // The environment belongs to the whole process, so the old values are kept and put back at the
    // end.
    const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    qputenv("VANTREL_SYNC_PORT", QByteArray::number(port));

    FakePlatformServices platform;
    StartUpHooks hooks;
    hooks.platform = &platform;
    bool listened = false;
    QString storeFile;
    // Called from inside runVantrel while the program is open; what it finds goes to locals that
    // outlive the run and are checked after it.
    hooks.started = [&](MainWindow& window, StoreHost& host) {
        storeFile = host.db().filePath();
        // With no hub server, listened stays false and fails the test below, but the window still
        // closes.
        if (backgroundServices().hubServer != nullptr) {
            await(host.db().setSetting(QStringLiteral("sync_code"), QStringLiteral("ABCD2345")));
            await(host.db().setSetting(QStringLiteral("sync_role"), QStringLiteral("hub")));
            // The port is probed only after the state is ok, so a failed bind points to the hub
            // holding it.
            listened = waitUntil([] { return hubState().value() == std::optional(QStringLiteral("ok")); }) &&
                       !portIsFree(port);
        }
        window.close();  // quit
    };
    EXPECT_EQ(runVantrel(*qApp, hooks), 0);
    EXPECT_TRUE(storeFile.startsWith(home.path())) << storeFile.toStdString();
    EXPECT_TRUE(listened);
    // Nothing waits here: the port has to be free by the time runVantrel returns.
    EXPECT_TRUE(portIsFree(port));
    EXPECT_EQ(hubState().value(), std::nullopt);

    backgroundServices() = {};
    qunsetenv("VANTREL_SYNC_PORT");
    for (const auto& [name, value] : {std::pair{"HOME", oldHome}, {"XDG_DATA_HOME", oldData}, {"XDG_CONFIG_HOME", oldConfig}}) {
        // qgetenv gives an empty value for an unset variable too, so one that was set but empty
        // ends up unset.
        if (value.isEmpty()) qunsetenv(name);
        else qputenv(name, value);
    }
}

}  // namespace
}  // namespace vantrel::test
