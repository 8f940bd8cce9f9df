/*
 * Looks up a process's largest viewable window and keeps a time-stamped list of the damage reports
 * from a window. start() opens an X connection, creates the damage object and hands both to a
 * thread in run(), which appends to presents_ under mutex_ and closes the connection when it ends.
 * The queries read the list under the same mutex, and the waiting ones release it between looks so
 * that the thread can append. The destructor sets stop_ and joins the thread.
 */
#include "present_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>

namespace vc::bench {
namespace {

using namespace std::chrono_literals;

// Gives nothing unless the property holds exactly one CARDINAL of format 32.
std::optional<unsigned long> window_pid(Display* dpy, Window window, Atom pid_atom) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, rest = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> pid;
    if (XGetWindowProperty(dpy, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &rest, &data) ==
            Success &&
        type == XA_CARDINAL && format == 32 && items == 1) {
        // Xlib hands format 32 data back as C longs, eight bytes each on 64-bit Linux, hence the
        // cast to unsigned long.
        pid = *reinterpret_cast<unsigned long*>(data);
    }
    if (data != nullptr) XFree(data);
    return pid;
}

std::optional<Window> viewable_window_of(Display* dpy, pid_t pid) {
    const Atom pid_atom = XInternAtom(dpy, "_NET_WM_PID", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count) == 0) return std::nullopt;
    std::optional<Window> best;
    long best_area = 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // An empty optional compares unequal to every pid, so windows without the property drop
        // out here.
        if (window_pid(dpy, children[i], pid_atom) != static_cast<unsigned long>(pid) ||
            XGetWindowAttributes(dpy, children[i], &attributes) == 0 || attributes.map_state != IsViewable) {
            continue;
        }
        const long area = static_cast<long>(attributes.width) * attributes.height;
        // The strict comparison keeps the first of equal areas: 800x600 followed by 600x800 gives
        // 480000 twice, and the first stays.
        if (area > best_area) best = children[i], best_area = area;
    }
    if (children != nullptr) XFree(children);
    return best;
}

}  // namespace

std::optional<unsigned long> find_program_window(pid_t pid, std::chrono::milliseconds limit) {
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return std::nullopt;
    const auto deadline = Clock::now() + limit;
    // The loop looks at least once, even with a limit of zero.
    std::optional<Window> found;
    while (!(found = viewable_window_of(dpy, pid)) && Clock::now() < deadline) std::this_thread::sleep_for(100ms);
    XCloseDisplay(dpy);
    return found;
}

PresentWatch::~PresentWatch() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
}

std::string PresentWatch::start(unsigned long window) {
    // A display connection of the thread's own: Xlib connections are not shared between threads here.
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return "cannot open the X display";
    int event_base = 0, error_base = 0;
    if (!XDamageQueryExtension(dpy, &event_base, &error_base)) {
        XCloseDisplay(dpy);
        return "the X server has no DAMAGE extension";
    }
    const Damage damage = XDamageCreate(dpy, window, XDamageReportNonEmpty);
    // Xlib buffers requests, so without the flush the creation could sit in this process while
    // early changes went unreported.
    XFlush(dpy);
    thread_ = std::thread([this, dpy, damage, event_base] { run(dpy, damage, event_base); });
    return {};
}

void PresentWatch::run(void* display, unsigned long damage, int event_base) {
    Display* dpy = static_cast<Display*>(display);
    while (!stop_.load()) {
        // The timeout bounds how long a stop goes unnoticed while no events arrive.
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        ::poll(&p, 1, 50);
        // Drains the queue fully, because events Xlib has already read from the socket would not
        // wake poll again.
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type != event_base + XDamageNotify) continue;
            {
                const std::lock_guard lock(mutex_);
                presents_.push_back(Clock::now());
            }
            // Empties the damage region, so that the next change reports anew.
            XDamageSubtract(dpy, damage, None, None);
        }
        XFlush(dpy);
    }
    XCloseDisplay(dpy);
}

std::size_t PresentWatch::count() const {
    const std::lock_guard lock(mutex_);
    return presents_.size();
}

std::optional<Clock::time_point> PresentWatch::first_after(Clock::time_point since,
                                                           std::chrono::milliseconds limit) const {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            // One thread appends steady clock readings, so the list is sorted as the search needs.
            // A stamp equal to `since` is skipped.
            const auto it = std::ranges::upper_bound(presents_, since);
            if (it != presents_.end()) return *it;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(1ms);
    }
}

std::optional<Clock::time_point> PresentWatch::last() const {
    const std::lock_guard lock(mutex_);
    if (presents_.empty()) return std::nullopt;
    return presents_.back();
}

bool PresentWatch::wait_still(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) const {
    const auto called = Clock::now();
    const auto deadline = called + limit;
    for (;;) {
        // With `quiet` at 200 ms, a present 50 ms after the call moves the earliest success to 250
        // ms, while one before the call changes nothing.
        const auto quiet_since = std::max(last().value_or(called), called);
        const auto now = Clock::now();
        if (now - quiet_since >= quiet) return true;
        if (now >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
}

}  // namespace vc::bench
