#pragma once

#include "crash/report.h"

#include <cstdint>
#include <filesystem>
#include <optional>

// The folder of crash reports beside the settings file: writing one, and at start-up dropping the old ones and
// finding the one to offer.
namespace vc::crash {

// Reports older than this are deleted at a start.
inline constexpr std::uint64_t kReportRetentionSeconds = 2'592'000;  // 30 days

// <roaming app data>/VESKORA Chat/crash.
std::filesystem::path crash_dir();

// Scrubs the failure (USERPROFILE, user folders, the channel scrub list) and writes the report as
// crash-<unix_now>.txt in crash_dir(), replacing one of the same second. Every failure is silent: a crashing
// program has no one left to tell.
void write_crash_report(const Failure& failure, std::uint64_t unix_now);
// The same at the system clock's time.
void write_crash_report(const Failure& failure);

// Deletes the reports in `dir` stamped more than the retention before unix_now; nothing when the clock is not
// past 1970 (unix_now 0). Only plain files go: a link or folder with a report's name stays.
void remove_old_reports(const std::filesystem::path& dir, std::uint64_t unix_now);

struct ReportFile {
    std::filesystem::path path;
    std::uint64_t stamp = 0;
};

// The plain report file with the greatest stamp above `seen` (the later listed on equal stamps); none when
// there is no such file or no folder.
std::optional<ReportFile> newest_unseen_report(const std::filesystem::path& dir, std::uint64_t seen);

}  // namespace vc::crash
