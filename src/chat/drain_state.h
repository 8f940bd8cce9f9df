#pragma once

namespace vc::chat {

// What the last drain of the worker events left behind.
struct DrainState {
    bool backlog = false;  // it stopped at its per-frame limit, so events may still be waiting
};

}  // namespace vc::chat
