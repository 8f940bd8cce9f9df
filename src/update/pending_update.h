#pragma once

#include "update/release.h"

#include <filesystem>

namespace vc::update {

// A downloaded installer whose size and digest matched its signed manifest.
struct PendingUpdate {
    Release release;
    std::filesystem::path installer;  // in the update folder
    UpdateClass update_class = UpdateClass::not_newer;
};

}  // namespace vc::update
