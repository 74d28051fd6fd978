// Drawing cost of a pop-up menu: preparing it and painting all its items with and without gradients.
#include <algorithm>

#include <benchmark/benchmark.h>

#include "ui/menu/MenuFont.h"
#include "ui/menu/MenuItemPainter.h"
#include "ui/menu/MenuMetrics.h"
#include "platform/CairoHolders.h"

namespace {

using namespace telvara;

// Six items covering the paint cases: a default item, '&' accelerators, a checked item, a
// separator and tab-separated accelerator text.
Menu SampleMenu()
{
    return Menu{{MenuCommand(1, "显示主窗口", kMenuDefault), MenuCommand(2, "检查更新(&U)"),
                 MenuCommand(3, "弹出提示(&P)", kMenuChecked), MenuSeparatorItem(), MenuCommand(4, "关于(&A)..."),
                 MenuCommand(5, "退出(&X)\tAlt+F4")}};
}

void PrepareTrayMenu(benchmark::State& state)
{
    MenuFont font;
    for (auto _ : state) {
        // Built afresh each round because PrepareMenu fills itemData, so every round prepares an
        // unprepared menu.
        Menu menu = SampleMenu();
        PrepareMenu(menu, font);
        benchmark::DoNotOptimize(menu.items[0].itemData);
    }
}
BENCHMARK(PrepareTrayMenu)->Unit(benchmark::kMicrosecond);

void PaintTrayMenu(benchmark::State& state)
{
    MenuFont font;
    Menu menu = SampleMenu();
    PrepareMenu(menu, font);
    const MenuPalette palette = MakeMenuPalette();
    MenuSettings settings;
    // The argument comes from Arg(0) and Arg(1): 0 paints without gradients, 1 with them.
    settings.showGradient = state.range(0) != 0;
    const MenuLook look{palette, settings, font, 32, true};
    int width = 0;
    for (const MenuItem& item : menu.items)
        width = std::max(width, MeasureMenuItem(item.itemData).width);
    SurfacePtr surface = MakeImageSurface(width, 200);
    ContextPtr cr(cairo_create(surface.get()));
    for (auto _ : state) {
        int top = 0;
        for (size_t i = 0; i < menu.items.size(); ++i) {
            const int height = MeasureMenuItem(menu.items[i].itemData).height;
            MenuItemState itemState;
            // Only the second item is drawn selected, so each round paints the selected look once.
            itemState.selected = i == 1;
            // Rows stack downward: with heights 20 and 8 the first row spans 0 to 20 and the
            // second 20 to 28.
            DrawMenuItem(cr.get(), menu.items[i], {0, top, width, top + height}, itemState, look);
            top += height;
        }
        // Flushing inside the loop makes the surface finish its drawing within the timed round.
        cairo_surface_flush(surface.get());
    }
}
BENCHMARK(PaintTrayMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
