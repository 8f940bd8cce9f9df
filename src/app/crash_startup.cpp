#include "app/pending.h"

namespace vc::app {

void run_crash_startup(App&) {}
void install_crash_hook() {}

}  // namespace vc::app
