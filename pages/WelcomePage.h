#pragma once

#include "state/App.h"

namespace tav {

// Paints the page shown when no book is open: a title and a short guide. Also
// gives FontSize (10) and FontName ("宋体") their fallbacks when still unset.
void ShowWelcomePage(App& app);

} // namespace tav
