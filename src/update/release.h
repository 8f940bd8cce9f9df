#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vc::update {

// A message the update server wants shown once; id tells which one.
struct Notice {
    std::string id;
    std::string de;
    std::string en;
};

// Release notes per language, already normalised into lines.
struct RawNotes {
    std::vector<std::string> de;
    std::vector<std::string> en;
};

// The newest release as the signed manifest describes it; fields in the manifest's key order.
struct Release {
    std::string version;
    std::string date;
    std::string url;
    std::uint64_t size = 0;
    std::string sha256;
    std::uint32_t build = 0;
    RawNotes changelog;
    std::string severity;
    std::string min_version;
    std::optional<Notice> notice;
};

// How a release compares with the running program.
enum class UpdateClass : std::uint8_t {
    not_newer = 0,
    normal = 1,
    important = 2,
    critical = 3,
};

struct VerifiedRelease {
    Release release;
    UpdateClass update_class = UpdateClass::not_newer;
};

// Not newer: 0. Newer: critical when the running version is below a given min_version or severity is exactly
// "critical", important when it is exactly "important", else normal.
UpdateClass classify_release(const Release& release);

// A copy that shares nothing with the original, for keeping the offered release beyond the check that found it.
VerifiedRelease clone_release(const VerifiedRelease& verified);

// The German or English text; when that one is blank, the other language's.
std::string notice_text(bool german, const Notice& notice);

}  // namespace vc::update
