#pragma once

#include "support/fake_servers_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace vc::test {

// Tests against the fake_servers program that scripts/wine_net_tests runs beside wine. They skip when its
// addresses are not in the environment, as in a plain run of the unit tests.
class FakeServersTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* http = std::getenv(fake_script::kHttpEnv);
        const char* ws = std::getenv(fake_script::kWsEnv);
        if (http == nullptr || ws == nullptr) {
            GTEST_SKIP() << fake_script::kHttpEnv << " or " << fake_script::kWsEnv
                         << " not set: the fake servers run with scripts/wine_net_tests";
        }
        http_ = http;
        ws_ = ws;
    }

    std::string http_url(std::string_view target) const { return http_ + std::string(target); }
    std::string ws_url(std::string_view target) const { return ws_ + std::string(target); }

private:
    std::string http_;
    std::string ws_;
};

}  // namespace vc::test
