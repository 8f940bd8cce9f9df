/*
 * On Linux a request to refuse window activation does nothing.
 */
#include "platform/activation_guard.h"

namespace vc::platform {

void refuse_window_activation() {}

}  // namespace vc::platform
