/*
 * Writes scrubbed crash reports and later walks their folder to delete old ones or find the newest
 * unseen one. The time of a report travels in its file name: writing puts it there, and both scans
 * read it back through the same walk, so neither opens a report.
 */
#include "crash/crash_folder.h"

#include "crash/channel_scrub.h"
#include "platform/crash_hook.h"
#include "platform/os.h"
#include "texts/version.h"
#include "update/check_day.h"

#include <chrono>
#include <functional>
#include <system_error>
#include <vector>

namespace vc::crash {
namespace {

// Each listed entry that is a plain file with a report's name, in listing order; a missing folder lists nothing.
void for_each_report(const std::filesystem::path& dir, const std::function<void(const ReportFile&)>& visit) {
    // With an error code the iterator reports a failure here instead of throwing; a failed step
    // ends the walk and keeps what was visited so far.
    std::error_code error;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        const auto stamp = crash_file_stamp(platform::path_to_utf8(path.filename()));
        if (stamp && platform::is_plain_file(path)) visit(ReportFile{path, *stamp});
    }
}

}  // namespace

std::filesystem::path crash_dir() { return platform::roaming_app_data_dir() / "VESKORA Chat" / "crash"; }

void write_crash_report(const Failure& failure, std::uint64_t unix_now) {
    // Scrubbed before report_text adds the time and the Windows version, so those parts do not
    // pass through the scrub.
    const std::string scrubbed = scrub_error_text(error_text(failure), platform::env_var("USERPROFILE").value_or(""),
                                                  crash_channel_names());
    const std::string report = report_text(scrubbed, unix_now, texts::windows_version());
    const std::filesystem::path dir = crash_dir();
    if (!platform::create_folders(dir)) return;
    (void)platform::write_file_no_follow(dir / crash_file_name(unix_now), report);
}

void write_crash_report(const Failure& failure) {
    write_crash_report(failure, update::unix_seconds(std::chrono::system_clock::now()));
}

void remove_old_reports(const std::filesystem::path& dir, std::uint64_t unix_now) {
    if (unix_now == 0) return;
    // Collected first: deleting while the folder is being listed may skip or repeat entries.
    std::vector<std::filesystem::path> old;
    for_each_report(dir, [&](const ReportFile& report) {
        // A stamp ahead of the clock counts as age 0; the unsigned subtraction would wrap to a
        // huge age and get the newest report deleted.
        const std::uint64_t age = unix_now > report.stamp ? unix_now - report.stamp : 0;
        // A report aged exactly 2,592,000 seconds stays; one second more and it goes.
        if (age > kReportRetentionSeconds) old.push_back(report.path);
    });
    for (const std::filesystem::path& path : old) {
        std::error_code ignored;
        // A file that cannot be removed does not stop the rest.
        std::filesystem::remove(path, ignored);
    }
}

std::optional<ReportFile> newest_unseen_report(const std::filesystem::path& dir, std::uint64_t seen) {
    std::optional<ReportFile> newest;
    for_each_report(dir, [&](const ReportFile& report) {
        // The stamp must be above seen, so with seen at 100 and stamps 100, 120 and 110 the result
        // is 120.
        if (report.stamp > seen && (!newest || report.stamp >= newest->stamp)) newest = report;
    });
    return newest;
}

}  // namespace vc::crash
