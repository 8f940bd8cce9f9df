#pragma once

namespace vc::platform {

// Starts `program` with `argv` (null-terminated), its standard input and output on /dev/null, and reaps it on a
// thread of its own, so that nothing of ours waits for it. `search_path` looks the program up in PATH. A `keep_fd`
// of 0 or more stays open in the child under the same number. True when it started.
bool spawn_detached(const char* program, char* const argv[], bool search_path, int keep_fd = -1);

}  // namespace vc::platform
