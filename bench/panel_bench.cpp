#include "app/app.h"
#include "app/frame.h"
#include "app/theme_actions.h"
#include "bench_shell.h"
#include "panel/panel_navigation.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vc;

enum class Page { Connection, Chat, Overlay, Design };

// One frame with the settings panel open on a page and the pointer resting over the page; the glyphs are in the
// atlas after the first frame, as while the panel stays open.
void panel_frame(benchmark::State& state) {
    const Page page = static_cast<Page>(state.range(0));
    bench::BenchShell shell;
    app::App app;
    app.run_mode = app::RunMode::Normal;
    app.fonts = render::make_font_set(1.0f);
    app.settings.youtube_enabled = app.settings.kick_enabled = true;
    app.panel_open = true;
    switch (page) {
    case Page::Connection: panel::go_to_tab(app, panel::PanelTab::Connection); break;
    case Page::Chat: panel::go_to_tab(app, panel::PanelTab::Chat); break;
    case Page::Overlay: panel::go_to_page(app, panel::SettingsPage::Overlay); break;
    case Page::Design: {
        // A custom theme, so the editor is drawn below the list.
        settings::Theme theme;
        theme.name = "Mine";
        app::add_custom_theme(app, theme);
        panel::go_to_page(app, panel::SettingsPage::Design);
        break;
    }
    }
    shell.input_state.pointer = {200, 300};
    shell.clock = 1.0;
    (void)app::frame(app, shell);
    for (auto _ : state) {
        shell.clock += 1.0 / 60;
        benchmark::DoNotOptimize(app::frame(app, shell));
    }
    if (!app.probes.panel_drawn || !app.panel_open) state.SkipWithError("the panel was not drawn");
}
BENCHMARK(panel_frame)->ArgName("page")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
