#pragma once

// The what's-new card after an update.
namespace vc::update {

struct WhatsNew {};

}  // namespace vc::update
