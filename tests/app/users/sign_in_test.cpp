#include "users_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include "app/background/replication.h"
#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/signin/join_dialog.h"
#include "app/signin/login_screen.h"
#include "app/signin/pin_dialog.h"
#include "app/signin/setup_screen.h"
#include "app/signin/sign_in_pages.h"
#include "app/users/pending_recovery_code.h"
#include "app/users/pin_field.h"
#include "app/users/sign_in_messages.h"
#include "core/db/letter_wait.h"
#include "l10n/user_texts.h"
#include "core/sync/sync_errors.h"

namespace vantrel::test {
namespace {

class SignInScreenTest : public UsersTest {};

// Goes the whole way from card to route: the card opens the PIN dialog, a wrong PIN keeps it open
// with a message, the right one sets the session, and the router then moves to the till.
TEST_F(SignInScreenTest, TypingThePinOnACardLandsOnTheHomeRoute) {
    installSignInPages();
    setSetting(QStringLiteral("lang"), QStringLiteral("en"));  // the view follows the store's language
    userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    userWithPin(QStringLiteral("Ali"), QStringLiteral("cashier"), QStringLiteral("2468"));
    auto* app = new VantrelApp(scope.get());
    app->resize(1000, 700);
    app->show();
    LoginScreen* login = nullptr;
    // The search is repeated inside the wait because the login page need not exist yet when show()
    // returns.
    ASSERT_TRUE(waitUntil([&] { return (login = app->findChild<LoginScreen*>()) != nullptr; }));
    QToolButton* aliCard = nullptr;
    // The card is picked by the name on it, not by its position, so the order of the users does
    // not matter. The cards are listed anew at each poll, as they may arrive after the screen
    // itself.
    ASSERT_TRUE(waitUntil([&] {
        for (auto* card : login->findChildren<QToolButton*>(QStringLiteral("userCard")))
            if (card->findChild<QLabel*>(QStringLiteral("userName"))->text() == QStringLiteral("Ali")) aliCard = card;
        return aliCard != nullptr;
    }));
    EXPECT_EQ(aliCard->findChild<QLabel*>(QStringLiteral("userRole"))->text(), QStringLiteral("Cashier"));
    aliCard->click();
    auto* dialog = waitDialog(QStringLiteral("pinDialog"));
    ASSERT_TRUE(dialog);
    auto* pin = dialog->findChild<QLineEdit*>(QStringLiteral("pinField"));
    type(pin, QStringLiteral("1357"));
    QTest::keyClick(pin, Qt::Key_Return);
    auto* error = dialog->findChild<QLabel*>(QStringLiteral("pinError"));
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(), wrongPinMessage(L(Lang::En), 4));
    // The refused PIN must be gone: type() adds to what the field holds, so the next four digits
    // would otherwise make 13572468 and be refused too.
    EXPECT_TRUE(pin->text().isEmpty());

    type(pin, QStringLiteral("2468"));
    QTest::keyClick(pin, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return scope->session().value().has_value(); }));
    auto* router = app->findChild<Router*>();
    ASSERT_TRUE(router);
    EXPECT_TRUE(waitUntil([&] { return router->location() == QStringLiteral("/pos"); }));
    // One row for two attempts: the wrong PIN must not be logged as a sign-in.
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'sign_in'")), 1);
}

// The two attempts differ in the PIN alone. The first has three characters and must be stopped
// before the code is tried; the second has four and goes through with the same code.
TEST_F(SignInScreenTest, RecoveryRefusesAShortPinThenAcceptsTheCodeAnyHowTyped) {
    const db::User owner = userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    const QString code = await(scope->userService().newRecoveryCode());
    auto* login = new LoginScreen(scope.get());
    login->show();
    login->findChild<QPushButton*>(QStringLiteral("forgotPin"))->click();
    auto* dialog = waitDialog(QStringLiteral("recoverDialog"));
    ASSERT_TRUE(dialog);
    auto* codeField = dialog->findChild<QPlainTextEdit*>(QStringLiteral("recoverCode"));
    auto* pin = dialog->findChild<QLineEdit*>(QStringLiteral("recoverPin"));
    auto* error = dialog->findChild<QLabel*>(QStringLiteral("recoverError"));
    auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("recoverConfirm"));
    // The code is entered in lower case and without its hyphens, so it is accepted only if the
    // comparison ignores both.
    codeField->setPlainText(code.toLower().remove(QLatin1Char('-')));
    type(pin, QStringLiteral("987"));
    confirm->click();
    EXPECT_EQ(error->text(), QStringLiteral("PIN is too short"));
    // A refused code would leave a recovery_failed row. None here shows that a PIN that is too
    // short does not count as a failed recovery.
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'recovery_failed'")), 0);
    // The digit is added to the 987 already there, giving 9876, the PIN checked at the end. The
    // refusal must therefore have left the field as it was.
    type(pin, QStringLiteral("6"));
    confirm->click();
    // The audit row marks the end of the recovery, so the user is read after it; read straight
    // after the click, the old hash could still be there.
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("audit_log"), QStringLiteral("action = 'recovered_with_code'")) == 1; }));
    const auto row = await(db->table<db::UsersTable>().byId(owner.id));
    EXPECT_TRUE(checkPin(QStringLiteral("9876"), row->pinHash));
}

// Needs no store and no window: the keys go straight to a field made by makePinField, first in PIN
// mode, then in password mode.
TEST(PinFieldTest, PinModeDropsSymbolsAndStopsAtTwelvePasswordModeTakesForty) {
    QLineEdit* field = makePinField(false);
    // The hyphen, the space and the # are dropped, leaving 1234abCD5678901234, and the first
    // twelve characters of that stay. Dropped symbols take no place in the twelve.
    QTest::keyClicks(field, QStringLiteral("12-34 ab#CD5678901234"));
    EXPECT_EQ(field->text(), QStringLiteral("1234abCD5678"));
    field->clear();
    // insert() brings the text in one piece, where keyClicks sends a key at a time, so the filter
    // has to work on whole strings as well.
    field->insert(QStringLiteral("  9-8-7  "));  // pasted
    EXPECT_EQ(field->text(), QStringLiteral("987"));
    setPinFieldMode(field, true);
    field->clear();
    // Two of the 45 characters are replaced by a space and a hyphen at positions 3 and 4. They lie
    // well inside the forty that are kept, so their absence would mean that password mode still
    // filters symbols.
    QTest::keyClicks(field, QString(45, QLatin1Char('x')).replace(3, 2, QStringLiteral(" -")));
    EXPECT_EQ(field->text().size(), 40);
    EXPECT_TRUE(field->text().contains(QStringLiteral(" -")));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    // The field was made without a parent, so the test frees it.
    delete field;
}

// The width of what is drawn inside a field (its text or placeholder), in pixels.
int inkWidth(QLineEdit* field) {
    const QImage image = field->grab().toImage();
    // The margin of 6 pixels keeps the field's frame out of the scan; a border would otherwise
    // count as ink and give nearly the full width of the field.
    const QRect inner = field->rect().adjusted(6, 6, -6, -6);
    const QColor background = image.pixelColor(inner.topLeft());
    int left = image.width(), right = -1;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The differences of the three channels are added, and a sum under 90 passes for
            // background. A pixel 29 off in each channel (87) is skipped, one 30 off (90) is ink,
            // so faint edge smoothing does not widen the result.
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) < 90)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // With no ink, right is still -1 and the width is 0. Otherwise both end columns count: ink
    // from column 10 to column 19 is 10 wide.
    return right < left ? 0 : right - left + 1;
}

// The dots are spaced apart; the Arabic hint shown while the field is empty keeps its letters
// joined, as wide as the same words without any spacing.
TEST_F(SignInScreenTest, ThePinFieldSpacesTheDotsButNotTheArabicHint) {
    useLook(Lang::Ar);
    const db::User ali = userWithPin(QStringLiteral("Ali"), QStringLiteral("cashier"), QStringLiteral("2468"));
    auto* dialog = new PinDialog(scope.get(), ali, /*password*/ false, nullptr);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto* pin = dialog->findChild<QLineEdit*>(QStringLiteral("pinField"));
    pin->clearFocus();  // no blinking cursor in the pictures
    const QString hint = L(Lang::Ar)(texts::enterPin);
    ASSERT_EQ(pin->placeholderText(), hint);
    EXPECT_GT(pin->font().pixelSize(), QApplication::font().pixelSize());  // the dots are drawn large

    // The same font and size with the spacing set to zero, so the widths measured with it differ
    // from the field's by the letter spacing alone.
    QFont plain = pin->font();
    plain.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const QFontMetrics unspaced(plain);
    // Spacing between the letters would make the drawn hint wider than its plain width; the 4
    // pixels allow for glyph edges that reach past their advance.
    EXPECT_LE(inkWidth(pin), unspaced.horizontalAdvance(hint) + 4);

    pin->setText(QStringLiteral("1234"));
    // The masking character depends on the style, so it is asked for; measuring a fixed bullet
    // could compare the drawing with another glyph.
    const QChar dot(pin->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, pin));
    // Three gaps of 6 would add 18 pixels. Only 12 are asked for, because ink starts and ends at
    // the dots themselves while the advance also counts the blank at their outer sides.
    EXPECT_GE(inkWidth(pin), unspaced.horizontalAdvance(QString(4, dot)) + 12);  // three gaps of 6 pixels

    // The spacing has to follow the content both ways: a field that kept the dots' spacing after
    // being emptied would draw the Arabic letters apart here.
    pin->clear();  // a wrong PIN empties the field: the hint comes back joined
    EXPECT_LE(inkWidth(pin), unspaced.horizontalAdvance(hint) + 4);
}

// Where a widget's drawing stands inside it, from the window's picture: its first and last
// columns that differ from the colour at its top-left corner.
std::pair<int, int> inkColumns(QWidget* w) {
    // The picture is taken from the window, so the widget appears over the background it really
    // stands on. It is cut to the widget's rectangle, which makes the columns found relative to
    // the widget.
    const QImage image = w->window()->grab(QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size())).toImage();
    const QColor background = image.pixelColor(0, 0);
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) < 90)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    // When nothing differs from the background this is {width, -1}, with left greater than right;
    // callers must check for that before using the columns.
    return {left, right};
}

// Fault: the PIN dialog laid itself out by the platform's button order and the name's script, so a
// user with an Arabic name met Confirm before Cancel in the French view. It now follows the view's
// language: Cancel then Confirm in reading order, the name at the start side.
TEST_F(SignInScreenTest, ThePinDialogFollowsTheViewsLanguageNotTheNamesScript) {
    // Two languages by two names: in two of the four rounds the name's script runs against the
    // view's direction, and those are the rounds that tell which of them the layout obeys.
    for (const Lang lang : {Lang::Fr, Lang::Ar}) {
        useLook(lang);
        const bool rightToLeft = lang == Lang::Ar;
        for (const QString& name : {QStringLiteral("Ali Benali"), QStringLiteral("علي بن يوسف")}) {
            const db::User user = userWithPin(name, QStringLiteral("cashier"), QStringLiteral("2468"));
            // The dialog lives for one round, so the next one is built from scratch under its own
            // language and name.
            PinDialog dialog(scope.get(), user, /*password*/ false, nullptr);
            dialog.resize(420, dialog.sizeHint().height());
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            auto* confirm = dialog.findChild<QPushButton*>(QStringLiteral("pinConfirm"));
            QPushButton* cancel = nullptr;
            // Cancel is found by its text in the current language, so a dialog left in another
            // language fails at the assertion below.
            for (QPushButton* b : dialog.findChildren<QPushButton*>())
                if (b->text() == L(lang)(texts::cancel)) cancel = b;
            ASSERT_TRUE(confirm && cancel) << name.toStdString();
            // Cancel must stand to the left exactly when the view reads left to right. In French
            // both sides are true; in Arabic Cancel is on the right and both are false.
            EXPECT_EQ(cancel->x() < confirm->x(), !rightToLeft) << int(lang) << " " << name.toStdString();
            QLabel* title = nullptr;
            for (QLabel* label : dialog.findChildren<QLabel*>())
                if (label->text() == user.name) title = label;
            ASSERT_TRUE(title) << name.toStdString();
            const auto [left, right] = inkColumns(title);
            // Holds only if some ink was found; for a blank title the columns would say nothing
            // about its side.
            ASSERT_LE(left, right);
            // The name at the start side of the view: its ink within a few pixels of that edge.
            if (rightToLeft) EXPECT_GE(right, title->width() - 8) << name.toStdString();
            else EXPECT_LE(left, 8) << name.toStdString();
        }
    }
    // The look outlives the dialogs, and the tests that follow compare English texts.
    useLook(Lang::En);
}

class SetupScreenTest : public UsersTest {
protected:
    // Opens the setup screen on the fixture's store, where a test has created no user yet.
    SetupScreen* open() {
        auto* screen = new SetupScreen(scope.get());
        screen->show();
        return screen;
    }
    // Gives null when no child of that type has the name. The tests use the result at once, so the
    // names here must match those the screen gives its widgets.
    template <class T>
    static T* child(QWidget* w, const char* name) {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
};

TEST_F(SetupScreenTest, EveryCheckShowsAtOnceAndNothingIsWritten) {
    // Each field breaks one rule: the business is blanks only, the owner is never typed, the PIN
    // has three characters and the repeat differs from it. All four messages must come from the
    // single click, not one after another.
    SetupScreen* screen = open();
    type(child<QLineEdit>(screen, "setupBusiness"), QStringLiteral("   "));
    type(child<QLineEdit>(screen, "setupPin"), QStringLiteral("123"));
    type(child<QLineEdit>(screen, "setupRepeat"), QStringLiteral("124"));
    child<QPushButton>(screen, "setupStart")->click();
    EXPECT_EQ(child<QLabel>(screen, "setupBusinessError")->text(), QStringLiteral("This field is required"));
    EXPECT_EQ(child<QLabel>(screen, "setupOwnerError")->text(), QStringLiteral("This field is required"));
    EXPECT_EQ(child<QLabel>(screen, "setupPinError")->text(), QStringLiteral("PIN is too short"));
    EXPECT_EQ(child<QLabel>(screen, "setupRepeatError")->text(), QStringLiteral("The PINs don’t match"));
    for (const char* name : {"setupBusinessError", "setupOwnerError", "setupPinError", "setupRepeatError"})
        EXPECT_TRUE(child<QLabel>(screen, name)->isVisible()) << name;
    // A write started by mistake would land a little later. Without this pause the counts could be
    // taken too early and pass for the wrong reason.
    QTest::qWait(50);
    EXPECT_EQ(count(QStringLiteral("users")), 0);
    EXPECT_EQ(count(QStringLiteral("settings"), QStringLiteral("key IN ('company_name', 'device_id', 'profile')")), 0);
}

TEST_F(SetupScreenTest, StartSetsUpSignsTheOwnerInAndLeavesTheCodeToShow) {
    SetupScreen* screen = open();
    type(child<QLineEdit>(screen, "setupBusiness"), QStringLiteral("  Chez Omar "));
    auto* profile = child<QComboBox>(screen, "setupProfile");
    // Chosen by its stored key, so neither the order nor the wording of the list matters.
    profile->setCurrentIndex(profile->findData(QStringLiteral("restaurant")));
    type(child<QLineEdit>(screen, "setupOwner"), QStringLiteral(" Omar "));
    type(child<QLineEdit>(screen, "setupPin"), QStringLiteral("aB12"));
    type(child<QLineEdit>(screen, "setupRepeat"), QStringLiteral("aB12"));
    // Enter in the last field must start the setup just as the button does.
    QTest::keyClick(child<QLineEdit>(screen, "setupRepeat"), Qt::Key_Return);
    // The session is the sign that setup is over; the settings and rows below are read without any
    // further wait, so they have to be stored by then.
    ASSERT_TRUE(waitUntil([&] { return scope->session().value().has_value(); }));
    const db::User owner = *scope->session().value();
    EXPECT_EQ(owner.name, QStringLiteral("Omar"));
    EXPECT_EQ(owner.role, QStringLiteral("owner"));
    // The PIN mixes cases to show that letters are taken as typed. What is stored is a hash, so it
    // is compared through checkPin.
    EXPECT_TRUE(checkPin(QStringLiteral("aB12"), owner.pinHash));
    // The name was typed with blanks on both sides and is stored without them, like the owner's.
    EXPECT_EQ(await(db->setting(QStringLiteral("company_name"))), QStringLiteral("Chez Omar"));
    EXPECT_EQ(await(db->setting(QStringLiteral("profile"))), QStringLiteral("restaurant"));
    const QString device = *await(db->setting(QStringLiteral("device_id")));
    EXPECT_EQ(count(QStringLiteral("products")), 21);
    // The same 21 as the unfiltered count above: no ready-made product may be left without this
    // PC's device id.
    EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("device_id = '") + device + QStringLiteral("'")), 21);
    EXPECT_EQ(count(QStringLiteral("dining_tables")), 10);
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'recovery_code_created'")), 1);
    // The code is still waiting after the sign-in, so whatever opens next can show it to the
    // owner.
    ASSERT_TRUE(pendingRecoveryCode(scope.get()).value().has_value());
    EXPECT_EQ(pendingRecoveryCode(scope.get()).value()->size(), 14);
}

TEST_F(SetupScreenTest, WithoutReadyMadeProductsTheCatalogueStaysEmpty) {
    SetupScreen* screen = open();
    type(child<QLineEdit>(screen, "setupBusiness"), QStringLiteral("Shop"));
    child<QCheckBox>(screen, "setupPresets")->setChecked(false);
    type(child<QLineEdit>(screen, "setupOwner"), QStringLiteral("Omar"));
    type(child<QLineEdit>(screen, "setupPin"), QStringLiteral("1234"));
    type(child<QLineEdit>(screen, "setupRepeat"), QStringLiteral("1234"));
    child<QPushButton>(screen, "setupStart")->click();
    // Leaving out the ready-made products must not stop the rest: the owner is still created and
    // signed in.
    ASSERT_TRUE(waitUntil([&] { return scope->session().value().has_value(); }));
    EXPECT_EQ(count(QStringLiteral("products")), 0);
    EXPECT_EQ(count(QStringLiteral("categories")), 0);
}


TEST_F(SignInScreenTest, TheLanguageSwitchWritesTheSettingAndTheScreenFollows) {
    userWithPin(QStringLiteral("Ali"), QStringLiteral("cashier"), QStringLiteral("2468"));
    auto* login = new LoginScreen(scope.get());
    login->show();
    // The heading is looked up once by its English text, and the same label is watched afterwards,
    // so it must change its words in place; a label built anew would not satisfy the wait.
    auto* heading = [&]() -> QLabel* {
        for (QLabel* label : login->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Choose the user")) return label;
        return nullptr;
    }();
    ASSERT_TRUE(heading);
    login->findChild<QPushButton*>(QStringLiteral("lang_fr"))->click();
    ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("lang")) == QStringLiteral("fr"); }));
    // No VantrelApp exists in this test to react to the changed setting, so the language is
    // applied by hand.
    applyLanguage(scope->locale().value());  // what the application view does on a settings change
    ASSERT_TRUE(waitUntil([&] { return heading->text() == QStringLiteral("Choisissez l’utilisateur"); }));
    EXPECT_EQ(login->findChild<QPushButton*>(QStringLiteral("forgotPin"))->text(), QStringLiteral("Code oublié ?"));
    // The role is searched for again at each poll, so the check still works if the card was
    // rebuilt in between.
    ASSERT_TRUE(waitUntil([&] {
        auto* role = login->findChild<QLabel*>(QStringLiteral("userRole"));
        return role && role->isVisible() && role->text() == QStringLiteral("Caissier");
    }));
}


TEST_F(SignInScreenTest, JoiningWritesTheSettingsOfItsModeOnly) {
    // A value from before, which joining by Wi-Fi has no use for; it must survive unchanged.
    setSetting(QStringLiteral("sync_shop"), QStringLiteral("VRL-OLD"));
    auto* host = new QWidget;
    host->show();
    auto* dialog = new JoinDialog(scope.get(), host);
    dialog->open();
    dialog->findChild<QRadioButton*>(QStringLiteral("joinByWifi"))->click();
    type(dialog->findChild<QLineEdit*>(QStringLiteral("joinHost")), QStringLiteral(" 192.168.1.10 "));
    type(dialog->findChild<QLineEdit*>(QStringLiteral("joinPairing")), QStringLiteral("123456"));
    auto* letter = dialog->findChild<QLineEdit*>(QStringLiteral("joinLetter"));
    // type() adds to the field, so a letter already in it would stay in front of the c.
    letter->clear();
    type(letter, QStringLiteral("c"));
    dialog->findChild<QPushButton*>(QStringLiteral("joinConnect"))->click();
    // Waits for the role, then reads the other settings at once, so they must not be written later
    // than it.
    ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("sync_role")) == QStringLiteral("device"); }));
    EXPECT_EQ(scope->setting(QStringLiteral("sync_host")), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(scope->setting(QStringLiteral("sync_code")), QStringLiteral("123456"));
    // The letter typed is asked of the main PC, not numbered under before it gives it.
    EXPECT_EQ(scope->setting(QString::fromLatin1(db::kLetterAskedKey)), QStringLiteral("C"));
    // Still empty although C was typed: numbering under it now could repeat the numbers of another
    // PC that already has it.
    EXPECT_EQ(scope->setting(QStringLiteral("number_suffix")), QString());
    EXPECT_EQ(scope->setting(QStringLiteral("sync_shop")), QStringLiteral("VRL-OLD"));  // untouched
}

// A replicator whose main PC is never reached.
struct UnreachableReplicator : Replicator {
    // A future that is already finished, with the exception inside. make_exception_ptr keeps its
    // type, so the receiver can tell an unreachable PC from other errors and read the reason. It
    // is static so that the other replicator below can use it too.
    static QFuture<int> fail() {
        return QtFuture::makeExceptionalFuture<int>(std::make_exception_ptr(
            sync::SyncUnreachable(sync::SyncUnreachable::Reason::connection, QStringLiteral("Connection refused"))));
    }
    QFuture<int> syncOnline(const QString&, const QString&) override { return fail(); }
    QFuture<int> syncWith(const QString&, const QString&, const QString&) override { return fail(); }
};

TEST_F(SignInScreenTest, JoiningAMainPcThatCannotBeReachedShowsTheChecklistAndStays) {
    backgroundServices().replicator = [](db::AppDatabase&) -> std::unique_ptr<Replicator> {
        return std::make_unique<UnreachableReplicator>();
    };
    auto* host = new QWidget;
    host->show();
    auto* dialog = new JoinDialog(scope.get(), host);
    dialog->open();
    dialog->findChild<QRadioButton*>(QStringLiteral("joinByWifi"))->click();
    type(dialog->findChild<QLineEdit*>(QStringLiteral("joinHost")), QStringLiteral("192.168.1.10"));
    type(dialog->findChild<QLineEdit*>(QStringLiteral("joinPairing")), QStringLiteral("123456"));
    dialog->findChild<QPushButton*>(QStringLiteral("joinConnect"))->click();
    auto* status = dialog->findChild<QLabel*>(QStringLiteral("syncStatusLine"));
    // The result is kept, not asserted on the spot: a failed ASSERT leaves the test at once, and
    // the factory would then stay replaced for the tests after it.
    const bool shown = waitUntil([&] { return status->text().startsWith(QStringLiteral("Can't reach the main PC. Check that:")); });
    backgroundServices().replicator = nullptr;
    ASSERT_TRUE(shown);
    EXPECT_LE(status->text().count(QLatin1Char('\n')), 5);  // the checklist, at most six lines
    EXPECT_TRUE(dialog->isVisible());
    // Connect must be usable again after the failure, so the user can correct the address and
    // retry in the same dialog.
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("joinConnect"))->isEnabled());
    delete host;
}

// A main PC that answers at one address only.
struct OneAddressReplicator : Replicator {
    // Belongs to the test and must outlive the replicator. Kept outside it, the list goes on
    // growing even if the factory makes a new replicator for the second attempt.
    QStringList* asked;
    explicit OneAddressReplicator(QStringList* log) : asked(log) {}
    QFuture<int> syncOnline(const QString&, const QString&) override { return QtFuture::makeReadyFuture(0); }
    // The address is noted before the answer is chosen, so failed attempts are in the list as
    // well.
    QFuture<int> syncWith(const QString& host, const QString&, const QString&) override {
        *asked << host;
        if (host == QLatin1String("192.168.1.10")) return QtFuture::makeReadyFuture(1);
        return UnreachableReplicator::fail();
    }
};

TEST_F(SignInScreenTest, ASecondConnectGoesToTheAddressTypedThen) {
    QStringList asked;
    backgroundServices().replicator = [&asked](db::AppDatabase&) -> std::unique_ptr<Replicator> {
        return std::make_unique<OneAddressReplicator>(&asked);
    };
    auto* host = new QWidget;
    host->show();
    // The pointer turns null if the dialog is deleted on closing, so the wait at the end can
    // accept both a hidden and a deleted dialog.
    QPointer<JoinDialog> dialog = new JoinDialog(scope.get(), host);
    dialog->open();
    dialog->findChild<QRadioButton*>(QStringLiteral("joinByWifi"))->click();
    auto* address = dialog->findChild<QLineEdit*>(QStringLiteral("joinHost"));
    auto* connect = dialog->findChild<QPushButton*>(QStringLiteral("joinConnect"));
    type(address, QStringLiteral("192.168.1.99"));
    type(dialog->findChild<QLineEdit*>(QStringLiteral("joinPairing")), QStringLiteral("123456"));
    connect->click();
    auto* status = dialog->findChild<QLabel*>(QStringLiteral("syncStatusLine"));
    const bool unreachable = waitUntil([&] { return status->text().startsWith(QStringLiteral("Can't reach the main PC.")); });
    EXPECT_TRUE(unreachable);

    // The address corrected: this attempt goes to it, and the dialog closes on its success.
    address->clear();
    type(address, QStringLiteral("192.168.1.10"));
    // click() does nothing on a disabled button, so the second attempt must wait until the first
    // has given Connect back.
    ASSERT_TRUE(waitUntil([&] { return connect->isEnabled(); }));
    connect->click();
    const bool closed = waitUntil([&] { return !dialog || !dialog->isVisible(); });
    // The factory holds a reference to the local list, so it has to go before the test returns.
    backgroundServices().replicator = nullptr;
    // The status label goes with the dialog, so its text is read only while the dialog still
    // exists.
    EXPECT_TRUE(closed) << (dialog ? status->text().toStdString() : std::string());
    // The whole list is compared: one call for each click, in order, with no repeated try at the
    // old address.
    EXPECT_EQ(asked, QStringList({QStringLiteral("192.168.1.99"), QStringLiteral("192.168.1.10")}));
    // The success must also clear the error left by the first attempt.
    EXPECT_EQ(scope->syncStatus().value().error, std::nullopt);
    delete host;
}

}  // namespace
}  // namespace vantrel::test
