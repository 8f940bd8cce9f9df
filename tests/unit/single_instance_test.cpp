/*
 * Claims one name twice and expects the second claim to find the first, while another name stays
 * free.
 */
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vc::platform {
namespace {

TEST(SingleInstance, SecondClaimOfTheSameNameFindsTheFirst) {
    // The random number keeps test runs at the same time from sharing a name.
    const std::string name = "VESKORAChatTest" + std::to_string(std::random_device{}());
    EXPECT_EQ(claim_single_instance(name), InstanceClaim::First);
    EXPECT_EQ(claim_single_instance(name), InstanceClaim::AlreadyRunning);
    EXPECT_EQ(claim_single_instance(name + "Other"), InstanceClaim::First);
}

}  // namespace
}  // namespace vc::platform
