#include "platform/global_hotkeys.h"

#include "platform/linux/readable_wake.h"
#include "platform/wake.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

// Grabs live on a connection of our own, so that the shell's event queue never sees the key presses and the grabs
// end with it. A press wakes the UI thread out of its wait for window events, like a window event would.
namespace vc::platform {
namespace {

constexpr unsigned kCombinationMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

KeySym keysym_for_vk(std::uint32_t vk) {
    if (vk >= 0x41 && vk <= 0x5A) return XK_a + (vk - 0x41);
    if (vk >= 0x30 && vk <= 0x39) return XK_0 + (vk - 0x30);
    if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);
    switch (vk) {
        case 0x13:
            return XK_Pause;
        case 0x23:
            return XK_End;
        case 0x24:
            return XK_Home;
        case 0x2D:
            return XK_Insert;
        case 0x91:
            return XK_Scroll_Lock;
        default:
            return NoSymbol;
    }
}

unsigned x_modifiers(std::uint32_t modifiers) {
    unsigned mask = 0;
    if (modifiers & kModAlt) mask |= Mod1Mask;
    if (modifiers & kModControl) mask |= ControlMask;
    if (modifiers & kModShift) mask |= ShiftMask;
    if (modifiers & kModWin) mask |= Mod4Mask;
    return mask;
}

// XSetErrorHandler is process-wide: while our grabs run, errors of our connection are noted here and everything
// else goes on to whoever handled errors before.
struct ErrorTrap {
    Display* display = nullptr;
    int error = Success;
    XErrorHandler previous = nullptr;
};
ErrorTrap g_trap;

int trap_error(Display* display, XErrorEvent* event) {
    if (display == g_trap.display) {
        if (g_trap.error == Success) g_trap.error = event->error_code;
        return 0;
    }
    return g_trap.previous != nullptr ? g_trap.previous(display, event) : 0;
}

class X11GlobalHotkeys final : public GlobalHotkeys {
public:
    explicit X11GlobalHotkeys(Display* dpy) : dpy_(dpy), root_(DefaultRootWindow(dpy)), numlock_(numlock_mask(dpy)) {
        // Auto-repeat then sends presses without releases in between, which tells a held key from a new press.
        Bool supported = False;
        XkbSetDetectableAutoRepeat(dpy_, True, &supported);
        wake_.emplace(ConnectionNumber(dpy_));
    }
    ~X11GlobalHotkeys() override {
        wake_.reset();  // the watch ends before its descriptor closes
        XCloseDisplay(dpy_);
    }
    X11GlobalHotkeys(const X11GlobalHotkeys&) = delete;
    X11GlobalHotkeys& operator=(const X11GlobalHotkeys&) = delete;

    bool register_hotkey(std::uint32_t id, std::uint32_t modifiers, std::uint32_t vk) override {
        unregister_hotkey(id);
        const KeySym sym = keysym_for_vk(vk);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy_, sym);
        if (code == 0) return false;
        const Grab grab{id, code, x_modifiers(modifiers), (modifiers & kModNoRepeat) != 0};
        // X lets a client grab the same keys twice; Windows does not, and the program relies on that.
        if (std::ranges::any_of(grabs_, [&](const Grab& g) { return g.code == grab.code && g.mask == grab.mask; })) {
            return false;
        }
        if (!grab_all_variants(grab)) {
            ungrab_all_variants(grab);
            XSync(dpy_, False);
            wake_for_queued();
            return false;
        }
        grabs_.push_back(grab);
        wake_for_queued();
        return true;
    }

    void unregister_hotkey(std::uint32_t id) override {
        const auto it = std::ranges::find(grabs_, id, &Grab::id);
        if (it == grabs_.end()) return;
        ungrab_all_variants(*it);
        XFlush(dpy_);
        grabs_.erase(it);
    }

    std::vector<std::uint32_t> take_presses() override {
        std::vector<std::uint32_t> pressed;
        while (XPending(dpy_) > 0) {
            XEvent event;
            XNextEvent(dpy_, &event);
            if (event.type == KeyPress) {
                const unsigned mask = event.xkey.state & kCombinationMask;
                for (Grab& g : grabs_) {
                    if (g.code != event.xkey.keycode || g.mask != mask) continue;
                    if (!(g.no_repeat && g.held)) pressed.push_back(g.id);
                    g.held = true;
                }
            } else if (event.type == KeyRelease) {
                // The grab holds the keyboard until the key goes up, so the release comes here too, whatever
                // modifiers were let go first.
                for (Grab& g : grabs_) {
                    if (g.code == event.xkey.keycode) g.held = false;
                }
            }
        }
        if (wake_) wake_->taken();
        return pressed;
    }

private:
    struct Grab {
        std::uint32_t id = 0;
        KeyCode code = 0;
        unsigned mask = 0;
        bool no_repeat = false;
        bool held = false;
    };

    // A sync reads whatever the server sent meanwhile, a press too, into the queue, where the watch on the connection
    // cannot see it.
    void wake_for_queued() {
        if (XEventsQueued(dpy_, QueuedAlready) > 0) wake_ui();
    }

    // The modifier that NumLock sets on this server (usually Mod2); 0 when no key is NumLock.
    static unsigned numlock_mask(Display* dpy) {
        const KeyCode numlock = XKeysymToKeycode(dpy, XK_Num_Lock);
        XModifierKeymap* map = XGetModifierMapping(dpy);
        unsigned mask = 0;
        if (map != nullptr && numlock != 0) {
            for (int m = 0; m < 8 && mask == 0; ++m) {
                for (int k = 0; k < map->max_keypermod; ++k) {
                    if (map->modifiermap[m * map->max_keypermod + k] == numlock) mask = 1u << m;
                }
            }
        }
        if (map != nullptr) XFreeModifiermap(map);
        return mask;
    }

    // CapsLock and NumLock count as modifiers for a grab; a hotkey must work whichever of them is on.
    std::array<unsigned, 4> variants(unsigned mask) const {
        return {mask, mask | LockMask, mask | numlock_, mask | LockMask | numlock_};
    }

    // Another client's grab of any variant fails ours with BadAccess, which only shows once the server answered.
    bool grab_all_variants(const Grab& grab) {
        XSync(dpy_, False);  // errors of earlier requests are not ours to see
        g_trap = ErrorTrap{dpy_, Success, XSetErrorHandler(trap_error)};
        for (const unsigned mask : variants(grab.mask)) {
            XGrabKey(dpy_, grab.code, mask, root_, False, GrabModeAsync, GrabModeAsync);
        }
        XSync(dpy_, False);
        const int error = g_trap.error;
        XSetErrorHandler(g_trap.previous);
        g_trap = ErrorTrap{};
        return error == Success;
    }

    // Releasing a variant that is not ours does nothing, so a partly failed grab is undone whole.
    void ungrab_all_variants(const Grab& grab) {
        for (const unsigned mask : variants(grab.mask)) XUngrabKey(dpy_, grab.code, mask, root_);
    }

    Display* dpy_;
    Window root_;
    unsigned numlock_;
    std::vector<Grab> grabs_;
    std::optional<ReadableWake> wake_;
};

}  // namespace

std::unique_ptr<GlobalHotkeys> make_global_hotkeys(NativeWindow) {
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return nullptr;
    return std::make_unique<X11GlobalHotkeys>(dpy);
}

}  // namespace vc::platform
