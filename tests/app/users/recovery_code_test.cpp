// The recovery code is copied by hand from its dialog: every character of it must show.

#include "app/users/recovery_code_dialog.h"
#include "users_fixture.h"

namespace vantrel::test {
namespace {

using RecoveryCodeTest = UsersTest;

TEST_F(RecoveryCodeTest, TheWholeCodeShowsInEveryLanguage) {
    for (const Lang lang : {Lang::Ar, Lang::Fr, Lang::En}) {
        useLook(lang);
        RecoveryCodeDialog dialog(scope.get(), QStringLiteral("WWWW-MMMM-QQQQ"), nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* code = dialog.findChild<QLabel*>(QStringLiteral("recoveryCodeText"));
        ASSERT_NE(code, nullptr);
        EXPECT_GE(code->width(), code->sizeHint().width()) << int(lang);
        dialog.accept();
    }
}

}  // namespace
}  // namespace vantrel::test
