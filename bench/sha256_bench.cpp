#include "platform/crypto.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// A 200 MiB download checked as the updater checks a file: one 64 KiB buffer handed in again and again, as a read
// loop refills it. The bytes come from memory, so this measures the hash, not the disk.
void sha256_200mib_in_64kib_pieces(benchmark::State& state) {
    constexpr std::size_t kPiece = 64 * 1024;
    constexpr std::size_t kTotal = 200 * 1024 * 1024;
    std::vector<std::uint8_t> piece(kPiece);
    for (std::size_t i = 0; i < kPiece; ++i) piece[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    for (auto _ : state) {
        vc::platform::Sha256 hash;
        for (std::size_t done = 0; done < kTotal; done += kPiece) hash.update(piece);
        benchmark::DoNotOptimize(hash.finish());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
    // Decimal megabytes, the unit `openssl speed` reports in.
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kTotal) / 1e6,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(sha256_200mib_in_64kib_pieces)->Unit(benchmark::kMillisecond);

}  // namespace
