/*
 * Reinstalls the mouse observer only when a loaded book was repainted.
 */
#include "reader/PageRefresh.h"

#include "pages/PagePainter.h"
#include "window/MouseHook.h"

namespace tav {

void RefreshPage(App& app) {
    if (RepaintCurrentPage(app))
        ReinstallMouseHook(app);
}

} // namespace tav
