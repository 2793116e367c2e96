/*
 * Switches the page between a see-through look, where a key colour vanishes, and a solid or tinted
 * dark page. BackColour, Opacity, FontColour and SeeThrough in AppState are shared by these
 * functions, which read them at the call, so they must be set first.
 */
#include "window/SeeThrough.h"

#include "pages/PagePainter.h"
#include "pages/WelcomePage.h"
#include "window/MouseHook.h"

#include <cstdlib>

namespace tav {

void ApplyLayered(App& app, int alpha) {
    app.host.windowEffects().applyColourKey(app.state.BackColour, alpha);
}

void ApplyBackground(App& app) {
    app.host.canvas().setBackColour(app.state.BackColour);
    ApplyLayered(app, app.state.Opacity);
}

Colour KeyColourFor(Colour text) {
    // Blue is the high byte of the colour: black text, 0x000000, gives the key 0x040000.
    const auto blue = static_cast<Colour>(std::abs(colourBlue(text) - 4));
    return (text & 0x00FFFFu) | (blue << 16);
}

void ApplyTint(App& app) {
    const AppState& s = app.state;
    const bool tinted = !s.SeeThrough && s.Reading.TintedPage;
    app.host.windowEffects().setBackgroundAlpha(kDarkPageBack, tinted ? s.Reading.TintAlpha : 255);
}

void ToggleSeeThrough(App& app) {
    AppState& s = app.state;
    Canvas& canvas = app.host.canvas();
    // The key stays BackColour: the dark page simply no longer matches it.
    canvas.setBackColour(s.SeeThrough ? kDarkPageBack : s.BackColour);
    s.FontColour = s.SeeThrough ? kDarkPageText : 0;
    canvas.setTextColour(s.FontColour);
    ApplyLayered(app, s.Opacity);
    ShowWelcomePage(app);
    if (RepaintCurrentPage(app))
        ReinstallMouseHook(app);
    // Up to here SeeThrough still names the mode being left, which the colour choices above depend
    // on. ApplyTint needs the new mode, so it must follow the flip.
    s.SeeThrough = !s.SeeThrough;
    ApplyTint(app);
    app.host.setMenuItemText(MenuItem::SeeThrough, s.SeeThrough ? "取消透明" : "设置透明..");
}

} // namespace tav
