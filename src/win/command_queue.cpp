/*
 * Passes commands between threads through one vector guarded by a mutex: push_command appends and
 * wakes the UI, and take_commands swaps the whole list out.
 */
#include "win/command_queue.h"

#include "platform/wake.h"

#include <mutex>

namespace vc::win {

namespace {

struct CommandQueue {
    std::mutex mutex;
    std::vector<AppCommand> commands;
};

CommandQueue& queue() {
    static CommandQueue instance;
    return instance;
}

}  // namespace

void push_command(AppCommand command) {
    CommandQueue& q = queue();
    {
        const std::lock_guard lock(q.mutex);
        q.commands.push_back(command);
    }
    // Woken only after the append, so the command is already there when the UI thread looks, and
    // with the lock released, so it need not wait for this thread.
    platform::wake_ui();
}

std::vector<AppCommand> take_commands() {
    std::vector<AppCommand> taken;
    CommandQueue& q = queue();
    {
        const std::lock_guard lock(q.mutex);
        taken.swap(q.commands);
    }
    return taken;
}

}  // namespace vc::win
