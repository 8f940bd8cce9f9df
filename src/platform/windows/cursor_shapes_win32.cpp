/*
 * Maps the shell's pointer shapes to Windows' predefined cursor ids without loading anything.
 */
#include "platform/windows/cursor_shapes_win32.h"

namespace vc::platform::win {

LPCWSTR system_cursor_id(CursorShape shape) {
    switch (shape) {
        case CursorShape::Arrow:
            break;
        case CursorShape::IBeam:
            return IDC_IBEAM;
        case CursorShape::Hand:
            return IDC_HAND;
        case CursorShape::ResizeEW:
            return IDC_SIZEWE;
        case CursorShape::ResizeNS:
            return IDC_SIZENS;
        case CursorShape::ResizeNWSE:
            return IDC_SIZENWSE;
        case CursorShape::ResizeNESW:
            return IDC_SIZENESW;
    }
    // Reached by Arrow and by a value outside the enumeration, so that the caller gets a usable id
    // in either case.
    return IDC_ARROW;
}

}  // namespace vc::platform::win
