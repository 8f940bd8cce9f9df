/*
 * The screenshot preparation here has an empty body and leaves App untouched.
 */
#include "app/pending.h"

namespace vc::app {

void prepare_screenshot(App&, const LaunchOptions&) {}

}  // namespace vc::app
