#include "platform/crypto.h"
#include "update/hex.h"
#include "update/installer_check.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A 200 MiB installer, the manifest's limit, checked from a file as before an install. Right after writing it the
// file sits in the page cache, so this measures the read loop and the hash, not the disk.
void installer_check_200mib_file(benchmark::State& state) {
    constexpr std::size_t kPiece = 64 * 1024;
    constexpr std::size_t kTotal = 200 * 1024 * 1024;
    std::vector<std::uint8_t> piece(kPiece);
    for (std::size_t i = 0; i < kPiece; ++i) piece[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);

    const fs::path path = fs::temp_directory_path() / "veskora-bench-installer.exe";
    vc::platform::Sha256 hash;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (std::size_t done = 0; done < kTotal; done += kPiece) {
            out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(kPiece));
            hash.update(piece);
        }
        if (!out) {
            state.SkipWithError("cannot write the test installer");
            return;
        }
    }
    vc::update::Release release;
    release.size = kTotal;
    release.sha256 = vc::update::hex_encode(hash.finish());

    for (auto _ : state) {
        if (!vc::update::verify_installer_file(path, release)) {
            state.SkipWithError("the installer did not verify");
            break;
        }
    }
    std::error_code ignored;
    fs::remove(path, ignored);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
    // Decimal megabytes, as the in-memory hash benchmark reports them.
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kTotal) / 1e6,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(installer_check_200mib_file)->Unit(benchmark::kMillisecond);

}  // namespace
