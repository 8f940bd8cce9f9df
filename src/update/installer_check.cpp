/*
 * Checks an installer on disk against its release by hashing it piece by piece while counting
 * bytes. The path form opens the file and hands it to the held form.
 */
#include "update/installer_check.h"

#include "platform/crypto.h"
#include "unicode/case.h"
#include "update/hex.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vc::update {
namespace {

constexpr std::size_t kChunk = 65536;

}  // namespace

bool verify_installer_file(platform::HeldFile& file, const Release& release) {
    std::vector<std::uint8_t> buffer(kChunk);
    platform::Sha256 hash;
    std::uint64_t total = 0;
    for (;;) {
        // One byte past the size is allowed, to tell a longer file from one of exactly that size.
        const std::uint64_t allowed = release.size - total + 1;
        // For a size of 100 the first read asks for 101 bytes. If 100 arrive, the next asks for 1
        // and must find the end.
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, allowed));
        const auto got = file.read(std::span(buffer.data(), want));
        if (!got) return false;
        if (*got == 0) break;
        total += *got;
        // Leaving here keeps total at or below release.size, so the subtraction above cannot wrap.
        if (total > release.size) return false;
        hash.update(std::span(buffer.data(), *got));
    }
    // The file ended early.
    if (total != release.size) return false;
    return unicode::equal_ignoring_ascii_case(hex_encode(hash.finish()), release.sha256);
}

bool verify_installer_file(const std::filesystem::path& path, const Release& release) {
    auto file = platform::HeldFile::open(path);
    if (!file) return false;
    return verify_installer_file(*file, release);
}

}  // namespace vc::update
