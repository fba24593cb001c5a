/*
 * Checks two display helpers through their return values alone: the order in which IPv4 address
 * texts are listed, and the locale name chosen for a language code.
 */
#include <gtest/gtest.h>

#include "core/display/address_rank.h"
#include "core/display/date_locale.h"

namespace vantrel {
namespace {

TEST(RankAddresses, LocalNetworksFirstInAStableOrder) {
    const QStringList given{"172.16.0.4", "10.0.0.5", "100.64.1.1", "192.168.1.20", "10.0.0.9"};
    EXPECT_EQ(rankAddresses(given), QStringList({"192.168.1.20", "10.0.0.5", "10.0.0.9", "100.64.1.1", "172.16.0.4"}));
    EXPECT_EQ(given.first(), QStringLiteral("172.16.0.4"));  // the input is not changed
    EXPECT_EQ(rankAddresses({}), QStringList());
    // Prefixes are whole: "1.10.0.1" is not a "10." address, "192.1680.1.1" not a "192.168." one.
    EXPECT_EQ(rankAddresses({"1.10.0.1", "192.1680.1.1", "10.1.1.1"}),
              QStringList({"10.1.1.1", "1.10.0.1", "192.1680.1.1"}));
}

TEST(DateLocale, ArabicIsAlgerian) {
    EXPECT_EQ(dateLocale("ar"), QStringLiteral("ar_DZ"));
    EXPECT_EQ(dateLocale("en"), QStringLiteral("en"));
    EXPECT_EQ(dateLocale("fr"), QStringLiteral("fr"));
}

}  // namespace
}  // namespace vantrel
