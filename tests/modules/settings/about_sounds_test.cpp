// "About" with the update check against a feed on loopback, the sounds and full screen, the
// integrations and the tour.
#include "settings_fixture.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QSlider>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextLayout>
#include <QWheelEvent>

#include "app/assist/notices_model.h"
#include "app/router/router.h"
#include "app/shell/app_shell.h"
#include "app/shell/update_banner.h"
#include "app/widgets/elided_text.h"
#include "l10n/settings_texts.h"
#include "modules/settings/about_section.h"
#include "modules/settings/setting_controls.h"
#include "modules/settings/sound_section.h"

namespace vantrel::test {
namespace {

// Answers every request with `body`; once stopped, refuses connections.
class FeedServer : public QObject {
public:
    // The handlers live in the constructor and run from the test's own event loop, so the feed
    // answers only while a test waits, as in waitUntil.
    FeedServer() {
        // No port is named, so the system picks a free one and parallel runs do not collide; url()
        // reads it back.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // drained until it gives null.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The blank line ends the request headers. A chunk without it is not answered,
                    // so a request sent in pieces is not counted once per piece.
                    if (!socket->readAll().contains("\r\n\r\n")) return;
                    ++requests;
                    // The length is taken from `body` as it is now, so a test may change the feed
                    // between two checks.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // The close waits until the written bytes have gone out, so the client gets
                    // the whole answer before the disconnect, which then frees the socket.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // Call it while the server listens: a closed QTcpServer reports port 0, and the URL then leads
    // nowhere.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/app/latest.json").arg(port_ = server_.serverPort()); }
    void stop() { server_.close(); }

    QByteArray body;
    // Counts answered requests; the tests use it to prove how often the program really asked.
    int requests = 0;

private:
    QTcpServer server_;
    mutable quint16 port_ = 0;
};

class AboutTest : public SettingsTest {
protected:
    // A missing section is reported with EXPECT because ASSERT cannot be used in a function that
    // returns a value; the caller then gets null.
    AboutSection* about() {
        auto* section = in<AboutSection>("about", "aboutSection");
        EXPECT_TRUE(section);
        return section;
    }
    // Each test gets its own fixture, hence its own feed with the count at 0.
    FeedServer feed;
};

TEST_F(AboutTest, ANewerVersionShowsInTheBannerTheNoticeAndTheDownloadButton) {
    feed.body = R"({"version":"0.1.9","windows":"https://example.invalid/v.exe","notes":{"fr":"Plus rapide"}})";
    // The address has to be set before the shell is built, since starting the shell sets off the
    // check.
    setSetting(QStringLiteral("update_feed_url"), feed.url());
    signInAs(QStringLiteral("cashier"));
    // The shell reads the update value when it starts: one check.
    Router router(scope.get());
    AppShell shell(scope.get(), &router);
    ASSERT_TRUE(waitUntil([&] { return scope->update().value().has_value(); }));
    EXPECT_EQ(feed.requests, 1);
    // The shell is never shown here, so isVisible() would be false in any case; isVisibleTo() asks
    // whether the banner would show along with the shell.
    EXPECT_TRUE(shell.updateBanner()->isVisibleTo(&shell));
    const QString line = shell.updateBanner()->lineText();
    // The line is in English but the feed has notes in French only: the banner shows those rather
    // than none.
    EXPECT_TRUE(line.startsWith(QStringLiteral("New version ")) && line.contains(QStringLiteral("0.1.9")) &&
                line.contains(QStringLiteral("Plus rapide")))
        << line.toStdString();
    QStringList keys;
    for (const Notice& n : NoticesModel::of(scope.get()).notices().value()) keys << n.key;
    // The notice's key carries the version, so the notice for 0.1.9 is told apart from that of
    // another version.
    EXPECT_TRUE(keys.contains(QStringLiteral("update:0.1.9"))) << keys.join(',').toStdString();

    open();
    EXPECT_EQ(about()->versionLabel()->text(),
              isolateName(QStringLiteral("Vantrel")) + QStringLiteral(" · Version ") + isolate(AppScope::appVersion()));
    EXPECT_EQ(about()->updateButton()->text(), QStringLiteral("Download ") + isolate(QStringLiteral("0.1.9")));
    // With a newer version known, the click opens the feed's "windows" link instead of checking
    // again, which is why the request count below stays at 1.
    about()->updateButton()->click();
    ASSERT_EQ(platform.openedUrls.size(), 1u);
    EXPECT_EQ(platform.openedUrls[0], QUrl(QStringLiteral("https://example.invalid/v.exe")));
    EXPECT_EQ(feed.requests, 1);  // read once per scope
}

// Fault: the Arabic About read "0.1.8.2 الإصدار · Vantrel" from the right (the line took the
// direction of its first letter, the V). It reads "Vantrel", "·", "الإصدار", then the number, in the
// view's direction, in Arabic and in French.
TEST_F(AboutTest, TheVersionLineReadsNameWordThenNumberInTheViewsDirection) {
    signInAs(QStringLiteral("cashier"));
    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        setSetting(QStringLiteral("lang"), langCode(lang));
        open();
        QLabel* label = about()->versionLabel();
        const QString text = label->text();
        const QString word = currentL()(texts::versionWord);
        const QString version = AppScope::appVersion();
        // Both pieces must be present before they are measured: indexOf would give -1 for a
        // missing one, and the position read would be that of the text's first character.
        ASSERT_TRUE(text.contains(word) && text.contains(version)) << text.toStdString();
        // Laid out as the label lays out a plain text: in the direction of its first letter.
        QTextLayout layout(text, label->font());
        QTextOption option;
        option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        // A width no text reaches keeps everything on one line; after a wrap, the x positions
        // could not be compared.
        layout.createLine().setLineWidth(1e6);
        layout.endLayout();
        const auto at = [&](const QString& piece) {
            const int i = int(text.indexOf(piece)) + 1;  // inside the piece
            // The centre of a single glyph stands for its whole piece, which is enough to tell the
            // order of the three from left to right.
            return layout.glyphRuns(i, 1).front().boundingRect().center().x();
        };
        const qreal name = at(QStringLiteral("Vantrel"));
        const qreal wordX = at(word);
        const qreal number = at(version);
        // Read from the right, the first piece has the largest x, so the Arabic order is name >
        // word > number; in French the same reading order gives rising x.
        if (lang == Lang::Ar) {
            EXPECT_TRUE(name > wordX && wordX > number) << name << " " << wordX << " " << number;
        } else {
            EXPECT_TRUE(name < wordX && wordX < number) << name << " " << wordX << " " << number;
        }
    }
    // Back to English, the language in which the other tests here expect their texts.
    useLook(Lang::En);
}

TEST_F(AboutTest, CheckingSaysLatestOrFailsAndNeverRunsTwiceAtOnce) {
    feed.body = R"({"version":"0.1.8.2","windows":"https://example.invalid/v.exe"})";
    setSetting(QStringLiteral("update_feed_url"), feed.url());
    signInAs(QStringLiteral("cashier"));
    open();
    QPushButton* button = about()->updateButton();
    ASSERT_TRUE(button->isVisibleTo(screen.get()));
    EXPECT_EQ(button->text(), QStringLiteral("Check for updates"));
    button->click();
    // The button is disabled within the click itself, before any answer, and this is what keeps a
    // second check from starting.
    EXPECT_FALSE(button->isEnabled());
    button->click();  // disabled: ignored
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("You have the latest version."); }));
    EXPECT_TRUE(button->isEnabled());
    // The check the screen's first read started, and the one asked for.
    EXPECT_TRUE(waitUntil([&] { return feed.requests == 2; }));
    EXPECT_FALSE(scope->update().value());

    // A newer version found by hand: the button offers it; no message.
    if (Toast* t = Toast::current()) t->dismiss();
    feed.body = R"({"version":"0.2.0","windows":"https://example.invalid/v2.exe"})";
    button->click();
    ASSERT_TRUE(waitUntil([&] { return button->text() == QStringLiteral("Download ") + isolate(QStringLiteral("0.2.0")); }));
    EXPECT_EQ(Toast::current(), nullptr);
    EXPECT_EQ(scope->update().value()->version, QStringLiteral("0.2.0"));

    // The feed gone: the error notice, the button usable again.
    feed.stop();
    setSetting(QStringLiteral("update_feed_url"), feed.url());
    screen.reset();
    // The old scope already holds 0.2.0, so its button would offer the download. A new scope on
    // the same store starts with no update known, and its click is a real check.
    auto fresh = std::make_unique<AppScope>(*db, platform);
    // The settings, the feed address among them, load in the background and must be there before
    // the screen is built.
    ASSERT_TRUE(waitUntil([&] { return fresh->settings().isLoaded(); }));
    fresh->signIn(scope->session().value().value());
    screen = std::make_unique<SettingsScreen>(fresh.get());
    screen->show();
    auto* section = in<AboutSection>("about", "aboutSection");
    section->updateButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Could not check for updates (no internet?)."); }));
    EXPECT_TRUE(section->updateButton()->isEnabled());
    EXPECT_TRUE(Toast::current()->isError());
    // The screen points to `fresh`, which ends with this test body, while `screen` belongs to the
    // fixture: it has to go first.
    screen.reset();
}

TEST_F(AboutTest, ABuildWithoutAFeedDoesNotOfferTheCheck) {
    signInAs(QStringLiteral("cashier"));
    open();
    ASSERT_FALSE(scope->updateFeedConfigured());  // the test build names no feed
    EXPECT_FALSE(about()->updateButton()->isVisibleTo(screen.get()));
    auto* note = group("about")->findChild<QLabel*>(QStringLiteral("updatesNotSetUp"));
    EXPECT_TRUE(note->isVisibleTo(screen.get()));
    EXPECT_EQ(note->text(), QStringLiteral("Updates are not set up in this build of the program."));
}

TEST_F(SettingsTest, SoundsDefaultToOnAtSeventyAndTestPlaysPay) {
    signInAs(QStringLiteral("cashier"));
    open();
    auto* sounds = in<SoundSection>("look", "soundSection");
    ASSERT_TRUE(sounds);
    EXPECT_TRUE(sounds->soundSwitch()->isChecked());
    // The slider moves in steps of ten percent: position 7 is 70 %, and position 3 below is stored
    // as "30".
    EXPECT_EQ(sounds->slider()->value() * 10, 70);
    EXPECT_EQ(sounds->findChild<QLabel*>(QStringLiteral("soundVolumeText"))->text(), isolate(QStringLiteral("70 %")));

    // Dragging writes as it goes.
    sounds->slider()->setSliderDown(true);
    // The handle is still held down here, so the stored "30" shows that the write does not wait
    // for the release.
    sounds->slider()->setSliderPosition(3);
    ASSERT_TRUE(settled(QStringLiteral("sound_volume"), QStringLiteral("30")));
    sounds->slider()->setSliderPosition(0);
    sounds->slider()->setSliderDown(false);
    ASSERT_TRUE(settled(QStringLiteral("sound_volume"), QStringLiteral("0")));
    EXPECT_EQ(stored(QStringLiteral("sound_volume")), QStringLiteral("0"));
    // Volume 0 and sounds off are two separate settings: dragging to 0 leaves the switch on.
    EXPECT_TRUE(sounds->soundSwitch()->isChecked());

    // Test asks for the pay sound even at volume 0; the level travels in the settings handed over
    // with it.
    sounds->testButton()->click();
    ASSERT_EQ(platform.sounds.size(), 1u);
    EXPECT_EQ(platform.sounds[0].first, AppSound::pay);
    EXPECT_EQ(platform.sounds[0].second.value(QStringLiteral("sound_volume")), QStringLiteral("0"));

    // Off: the slider and Test greyed out, the level kept.
    sounds->soundSwitch()->click();
    ASSERT_TRUE(settled(QStringLiteral("sound_on"), QStringLiteral("0")));
    EXPECT_FALSE(sounds->slider()->isEnabled());
    EXPECT_FALSE(sounds->testButton()->isEnabled());
    EXPECT_EQ(stored(QStringLiteral("sound_volume")), QStringLiteral("0"));

    auto* fullScreen = group("look")->findChild<QCheckBox*>(QStringLiteral("start_fullscreen"));
    EXPECT_TRUE(fullScreen->isChecked());
    fullScreen->click();
    ASSERT_TRUE(settled(QStringLiteral("start_fullscreen"), QStringLiteral("0")));
    EXPECT_EQ(platform.fullScreenToggles, 0);  // the window itself is left as it is
}

// Two wheel notches over the volume slider on the way down the page, the slider never clicked: the
// page scrolls and the volume stays at 70. Once the slider is clicked, the wheel sets the volume.
TEST_F(SettingsTest, TheWheelOverTheUnfocusedVolumeSliderScrollsThePageAndKeepsTheVolume) {
    signInAs(QStringLiteral("cashier"));
    // A low window makes the page taller than its view; with nothing to scroll, the scroll bar
    // could not move below.
    open(1280, 400);
    auto* sounds = in<SoundSection>("look", "soundSection");
    ASSERT_TRUE(sounds);
    QSlider* slider = sounds->slider();
    QScrollArea* page = nullptr;
    // Climbs from the slider to the nearest scroll area around it, the one that should take the
    // wheel.
    for (QWidget* up = slider->parentWidget(); up && !page; up = up->parentWidget()) page = qobject_cast<QScrollArea*>(up);
    ASSERT_TRUE(page);
    screen->activateWindow();
    // A widget has the focus only in an active window, so without this wait the check after
    // setFocus() could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    ASSERT_FALSE(slider->hasFocus());
    const auto roll = [slider](int notches) {
        for (int i = 0; i < notches; ++i) {
            const QPointF at = QRectF(slider->rect()).center();
            // An angle of 120 is one notch of a common wheel; the minus sign rolls towards the
            // user, down the page and down in volume.
            QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // The event goes to the slider first. If the slider ignores it, QApplication offers it
            // to the parents in turn, and so it reaches the page.
            QApplication::sendEvent(slider, &wheel);
        }
    };
    auto* shown = sounds->findChild<QLabel*>(QStringLiteral("soundVolumeText"));
    const int top = page->verticalScrollBar()->value();

    roll(2);
    QTest::qWait(100);  // time for a write, had one been asked
    EXPECT_EQ(slider->value() * 10, 70);
    EXPECT_EQ(shown->text().toStdString(), isolate(QStringLiteral("70 %")).toStdString());
    // The 70 shown is a default and not a stored value, so even a write of "70" would be caught
    // here.
    EXPECT_FALSE(scope->settingsMap().contains(QStringLiteral("sound_volume")));
    EXPECT_EQ(stored(QStringLiteral("sound_volume")).toStdString(), "(absent)");
    EXPECT_GT(page->verticalScrollBar()->value(), top);
    EXPECT_FALSE(slider->hasFocus());

    slider->setFocus();
    ASSERT_TRUE(slider->hasFocus());
    // One notch moves the focused slider one position, from 7 to 6, hence "60".
    roll(1);
    ASSERT_TRUE(settled(QStringLiteral("sound_volume"), QStringLiteral("60")));
    EXPECT_EQ(stored(QStringLiteral("sound_volume")), QStringLiteral("60"));
    EXPECT_EQ(shown->text(), isolate(QStringLiteral("60 %")));
}

TEST_F(SettingsTest, IntegrationsAreAnnouncedOnly) {
    signInAs(QStringLiteral("owner"));
    open();
    auto* list = in<QWidget>("data", "integrationsList");
    ASSERT_TRUE(list);
    // Rows are found by object name, so an added integration needs this name and a new number
    // below.
    const auto rows = list->findChildren<QWidget*>(QStringLiteral("integrationRow"));
    EXPECT_EQ(rows.size(), 5);
    EXPECT_EQ(list->findChildren<QPushButton*>().size(), 0);  // nothing to press
}

}  // namespace
}  // namespace vantrel::test
