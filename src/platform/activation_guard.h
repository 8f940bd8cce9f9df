#pragma once

// Keeps the test modes' window from ever being activated, whatever the window system or the user tries.
namespace vc::platform {

// For the calling thread's windows, until the process ends; call before the shell makes its window. Windows: a
// WH_CBT hook that refuses every activation. Linux: nothing; X has no such hook, and the shell already maps that
// window without taking the focus (focus_on_show off).
void refuse_window_activation();

}  // namespace vc::platform
