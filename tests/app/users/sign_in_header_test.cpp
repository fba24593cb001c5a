// The sign-in screen's header at 1280 × 720: a shop name longer than its room is cut at its own end
// with an ellipsis, and the language switch beside it keeps its three segments whole, chosen or not.
#include "users_fixture.h"

#include <QPushButton>
#include <QStyleOptionButton>

#include "app/root/store_app.h"
#include "app/signin/login_screen.h"
#include "app/signin/sign_in_pages.h"
#include "app/widgets/elided_text.h"

namespace vantrel::test {
namespace {

class SignInHeaderTest : public UsersTest {};

// The room a segment gives its text, and the text's width in the segment's font.
std::pair<int, int> roomAndText(QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    return {room.width(), b->fontMetrics().horizontalAdvance(b->text())};
}

// Fault: in Arabic the chosen "عربي" segment shrank to 64 px and lost its first letter, and the
// shop name was clipped mid-letter ("…Zénitl").
TEST_F(SignInHeaderTest, ALongShopNameIsCutWithAnEllipsisAndTheSegmentsStayWhole) {
    installSignInPages();
    const QString name = QStringLiteral("Pharmacie Centrale du Zénith El Baraka de Bab Ezzouar");
    setSetting(QStringLiteral("company_name"), name);
    setSetting(QStringLiteral("lang"), QStringLiteral("ar"));
    userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    auto* app = new VantrelApp(scope.get());
    app->resize(1280, 720);
    app->show();
    LoginScreen* login = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (login = app->findChild<LoginScreen*>()) != nullptr && login->isVisible(); }));
    auto* company = login->findChild<QLabel*>(QStringLiteral("loginCompany"));
    ASSERT_NE(company, nullptr);
    // What the label paints: a name label paints its cut form, a plain one its whole text.
    const auto shown = [company] {
        const auto* name = qobject_cast<ElidedLabel*>(company);
        return name != nullptr ? name->shownText() : company->text();
    };
    ASSERT_TRUE(waitUntil([&] { return company->text() == name; }));
    const QString segmentNames[] = {QStringLiteral("lang_ar"), QStringLiteral("lang_fr"), QStringLiteral("lang_en")};
    // In Arabic, then after choosing French and Arabic again with a click, as a user does.
    for (const char* choose : {"", "lang_fr", "lang_ar"}) {
        if (*choose != '\0') {
            login->findChild<QPushButton*>(QString::fromLatin1(choose))->click();
            ASSERT_TRUE(waitUntil([&] { return login->findChild<QPushButton*>(QString::fromLatin1(choose))->isChecked(); }));
        }
        QCoreApplication::processEvents();
        const QRect nameBox(company->mapTo(login, QPoint(0, 0)), company->size());
        for (const QString& segmentName : segmentNames) {
            auto* segment = login->findChild<QPushButton*>(segmentName);
            const auto [room, text] = roomAndText(segment);
            EXPECT_GE(room, text) << segmentName.toStdString() << (segment->isChecked() ? " (chosen)" : "") << " after "
                                  << choose;
            const QRect segmentBox(segment->mapTo(login, QPoint(0, 0)), segment->size());
            EXPECT_FALSE(nameBox.intersects(segmentBox)) << segmentName.toStdString();
        }
        // The name is cut at its own end ("Pharmacie Centrale du…"), never clipped.
        EXPECT_TRUE(shown().endsWith(QChar(0x2026))) << shown().toStdString();
        EXPECT_TRUE(shown().startsWith(QStringLiteral("Pharmacie"))) << shown().toStdString();
        EXPECT_LE(company->fontMetrics().horizontalAdvance(shown()), company->contentsRect().width());
    }
}

}  // namespace
}  // namespace vantrel::test
