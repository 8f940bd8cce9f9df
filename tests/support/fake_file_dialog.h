#pragma once

#include "app/app.h"
#include "app/theme_actions.h"
#include "platform/file_dialog.h"

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The file dialog of theme import and export, played by the test on the dialog's own thread.
namespace vc::test {

// A dialog that records what it was asked and gives a scripted answer once the test opens its gate.
class FakeDialog {
public:
    explicit FakeDialog(app::FileDialogAnswer answer) : state_(std::make_shared<State>()) {
        state_->answer = std::move(answer);
        state_->gate = state_->open.get_future().share();
    }
    ~FakeDialog() { release(); }

    platform::FileDialogRunner runner() const {
        return [state = state_](const platform::FileDialogRequest& request) {
            {
                std::lock_guard lock(state->mutex);
                state->requests.push_back(request);
            }
            state->gate.wait();
            return state->answer;
        };
    }
    void release() {
        std::call_once(state_->released, [&] { state_->open.set_value(); });
    }
    std::vector<platform::FileDialogRequest> requests() const {
        std::lock_guard lock(state_->mutex);
        return state_->requests;
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<platform::FileDialogRequest> requests;
        app::FileDialogAnswer answer;
        std::promise<void> open;
        std::shared_future<void> gate;
        std::once_flag released;
    };
    std::shared_ptr<State> state_;
};

// Frames until the dialog's answer was taken; false when none came within five seconds.
inline bool collect_dialog_answer(app::App& app) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (app.theme_dialog_rx) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        app::collect_theme_dialog_answer(app);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace vc::test
