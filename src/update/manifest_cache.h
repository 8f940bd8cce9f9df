#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vc::update {

// The last manifest that passed verification after a fresh download: its validators make the next request
// conditional, and its bytes are what a 304 answer stands for.
struct ManifestCache {
    std::string etag;           // empty when the server sent none
    std::string last_modified;  // empty when absent
    std::vector<std::uint8_t> manifest;   // exactly as received
    std::vector<std::uint8_t> signature;  // the signature file as received

    bool operator==(const ManifestCache&) const = default;
};

}  // namespace vc::update
