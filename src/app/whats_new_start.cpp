#include "app/pending.h"

namespace vc::app {

void prepare_whats_new(App&) {}

}  // namespace vc::app
