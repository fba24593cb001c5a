// The one failure notice: a refusal in its own words, anything else in the general sentence.
#include "app/widgets/failure_toast.h"
#include "core/async/continue_on.h"
#include "app/widgets/toast.h"
#include "core/services/service_errors.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

#include <gtest/gtest.h>

using namespace vantrel;

// A line or a price past what its field takes is said with what it is about and the bound, in each
// language, whichever door the refusal came through.
TEST(FailureToastTest, AFigurePastItsBoundNamesItsLineOrProduct) {
    const L en(Lang::En), fr(Lang::Fr), ar(Lang::Ar);
    const auto line = std::make_exception_ptr(RefusedException(
        Refusal::LineQuantityTooLarge, QStringLiteral("line quantity too large: Jam"), {QStringLiteral("Jam")}));
    const QString units = isolate(QStringLiteral("100\u00A0000"));
    EXPECT_EQ(failureMessage(en, line), QStringLiteral("The quantity of \u201c%1\u201d is too large: a line's quantity is at "
                                                       "most %2 units. Nothing was saved.")
                                            .arg(isolate(QStringLiteral("Jam")), units));
    const auto price = std::make_exception_ptr(RefusedException(
        Refusal::UnitPriceTooLarge, QStringLiteral("unit price too large: Pose"), {QStringLiteral("Pose")}));
    EXPECT_EQ(failureMessage(fr, price),
              QStringLiteral("Le prix unitaire de \u00ab %1 \u00bb est trop grand : un prix unitaire est d'au plus %2. Rien "
                             "n'a été enregistré.")
                  .arg(isolate(QStringLiteral("Pose")), isolate(QStringLiteral("100\u00A0000\u00A0000\u00A0DA"))));
    const auto bulk = std::make_exception_ptr(RefusedException(
        Refusal::PriceTooLarge, QStringLiteral("price too large: Honey jar"), {QStringLiteral("Honey jar")}, 90000089100));
    EXPECT_EQ(failureMessage(ar, bulk),
              QStringLiteral("هذا التغيير يجعل سعر «%1» %2، والسعر لا يتجاوز %3. لم يتغير شيء.")
                  .arg(isolate(QStringLiteral("Honey jar")), isolate(QStringLiteral("900\u00A0000\u00A0891\u00A0DA")),
                       isolate(QStringLiteral("100\u00A0000\u00A0000\u00A0DA"))));
}

TEST(FailureToastTest, RefusalsAreWordedAndTheRestSaysNothingWasSaved) {
    const L en(Lang::En), fr(Lang::Fr), ar(Lang::Ar);
    const auto refused = [](Refusal r) { return std::make_exception_ptr(RefusedException(r)); };
    EXPECT_EQ(failureMessage(en, refused(Refusal::PaymentsDontAddUp)), "The amounts do not add up to the total.");
    EXPECT_EQ(failureMessage(fr, refused(Refusal::DiscountTooLarge)), QString::fromUtf8("La remise dépasse le montant."));
    EXPECT_EQ(failureMessage(en, std::make_exception_ptr(std::runtime_error("disk I/O error"))),
              "Something went wrong. Nothing was saved.");
    EXPECT_EQ(failureMessage(fr, std::make_exception_ptr(42)), QString::fromUtf8("Une erreur est survenue. Rien n'a été enregistré."));
    EXPECT_EQ(failureMessage(ar, nullptr), QString::fromUtf8("حدث خطأ. لم يُحفظ شيء."));
    // Every code has a sentence of its own in each language, different from the general one,
    // and a text for the log.
    for (const L* l : {&en, &fr, &ar}) {
        const QString general = failureMessage(*l, nullptr);
        for (int code = 0; code <= static_cast<int>(lastRefusal); ++code) {
            const QString message = refusalMessage(*l, static_cast<Refusal>(code));
            EXPECT_FALSE(message.trimmed().isEmpty()) << code;
            EXPECT_NE(message, general) << code;
        }
    }
    for (int code = 0; code <= static_cast<int>(lastRefusal); ++code)
        EXPECT_NE(refusalText(static_cast<Refusal>(code)), "refused") << code;
    // A sale with returns names them, in each language.
    const auto withReturns = std::make_exception_ptr(RefusedException(
        Refusal::SaleHasReturns, QStringLiteral("cancel its returns first: AV-2026-0007"), {"AV-2026-0007"}));
    EXPECT_EQ(failureMessage(en, withReturns), "Cancel its returns first: AV-2026-0007");
    EXPECT_EQ(failureMessage(fr, withReturns), QString::fromUtf8("Annulez d'abord ses retours : AV-2026-0007"));
    EXPECT_EQ(failureMessage(ar, withReturns), QString::fromUtf8("ألغِ مرتجعاته أولا: ") + isolate("AV-2026-0007"));
    EXPECT_EQ(refusalMessage(en, Refusal::PaidByVoucher),
              "A document paid with a voucher cannot be cancelled. Make a credit note instead.");
    EXPECT_EQ(refusalMessage(fr, Refusal::StoreCreditSpent),
              QString::fromUtf8("Le bon de cet avoir a été utilisé : l'avoir ne peut pas être annulé."));
}

TEST(FailureToastTest, ShownAsAnErrorNotice) {
    test::useLook(Lang::En);
    QWidget window;
    window.resize(400, 300);
    window.show();
    Toast* shown = failureToast(&window, std::make_exception_ptr(RefusedException(Refusal::EmptyCart)));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isError());
    EXPECT_EQ(shown->message(), "The cart is empty.");
    EXPECT_EQ(failureToast(nullptr, std::make_exception_ptr(std::runtime_error("x"))), nullptr);
    shown->dismiss();
}

// A failure after a future that no step handled reaches the same notice, on the widget the chain
// was continued on (or its nearest widget): a step that throws is never lost.
TEST(FailureToastTest, AFailureNobodyHandledAfterAFutureIsShownOnItsWidget) {
    test::useLook(Lang::En);
    QWidget window;
    window.resize(400, 300);
    window.show();
    QObject* helper = new QObject(&window);  // a non-widget context finds the window above it
    const auto shownError = [&window](const QString& message) {
        return test::waitUntil([&] {
            for (Toast* t : window.findChildren<Toast*>())
                if (t->isError() && t->message() == message) return true;
            return false;
        });
    };
    continueOn(&window, QtFuture::makeReadyFuture(1)).then([](int) { throw RefusedException(Refusal::EmptyCart); });
    EXPECT_TRUE(shownError("The cart is empty."));
    continueOn(helper, QtFuture::makeReadyFuture()).then([] { throw std::runtime_error("disk I/O error"); });
    EXPECT_TRUE(shownError("Something went wrong. Nothing was saved."));
    for (Toast* t : window.findChildren<Toast*>()) t->dismiss();
}
