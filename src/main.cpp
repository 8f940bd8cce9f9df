#include "settings/settings.h"

int main() {
    const vc::settings::Settings settings = vc::settings::Settings::load(vc::settings::settings_path());
    (void)settings;
    return 0;
}
