// Refusals the notice words on its own, in each language, rather than with the general sentence.
#include "app/widgets/failure_toast.h"
#include "core/services/service_errors.h"

#include <gtest/gtest.h>

using namespace vantrel;

TEST(RefusalWords, AJobWithoutADeviceSaysSoInEachLanguage) {
    const auto refused = std::make_exception_ptr(RefusedException(Refusal::JobDeviceMissing));
    const struct {
        Lang lang;
        const char* words;
    } cases[] = {{Lang::En, "Enter the device to repair."},
                 {Lang::Fr, "Saisissez l'appareil à réparer."},
                 {Lang::Ar, "أدخل الجهاز المراد إصلاحه."}};
    for (const auto& c : cases) {
        const L l(c.lang);
        EXPECT_EQ(failureMessage(l, refused), QString::fromUtf8(c.words));
        EXPECT_NE(refusalMessage(l, Refusal::JobDeviceMissing), refusalMessage(l, Refusal::UnknownJobStatus));
    }
}
