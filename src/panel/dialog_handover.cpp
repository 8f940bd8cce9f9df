/*
 * Stands in for the updater with functions that change nothing and a view holding only defaults.
 */
#include "panel/dialog_handover.h"

namespace vc::panel {

UpdateView update_view(const app::App&) { return {}; }

void install_update_clicked(app::App&) {}
void postpone_update(app::App&, bool) {}
void retry_security_update(app::App&) {}
void retry_install(app::App&) {}
void continue_install(app::App&) {}

}  // namespace vc::panel
