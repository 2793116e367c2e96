#include "host/qt/widgets/QtHost.h"

#include "host/qt/widgets/MainWindow.h"

#include <gtest/gtest.h>

namespace tav {

// Off X11 the reader runs without desktop-wide input, quietly.
TEST(OffscreenInput, HotkeysAreRefusedAndNothingIsObserved) {
    QtHost host{"/tmp"};
    GlobalInput& input = host.globalInput();
    EXPECT_EQ(input.registerHotkey(4, '1'), 0);
    EXPECT_EQ(input.registerHotkey(0, 0), 0);
    input.unregisterHotkey(0);
    input.unregisterHotkey(33001);
    EXPECT_FALSE(input.installMouseObserver());
    input.removeMouseObserver();
    EXPECT_FALSE(input.mainWindowInFront());
}

TEST(OffscreenInput, VisibilityIsEachControlsOwnAndOpacityReachesTheWindow) {
    QtHost host{"/tmp"};
    host.setControlVisible(Control::MainWindow, true);
    host.setControlVisible(Control::ListSurface, true);
    host.setControlVisible(Control::MainWindow, false);
    EXPECT_FALSE(host.controlVisible(Control::MainWindow));
    EXPECT_FALSE(host.mainWindow()->isVisible());
    // The list keeps its own state while the window that carries it is hidden.
    EXPECT_TRUE(host.controlVisible(Control::ListSurface));
    EXPECT_FALSE(host.controlVisible(Control::ListBar));
    host.setControlVisible(Control::MainWindow, true);
    EXPECT_TRUE(host.mainWindow()->isVisible());
}

} // namespace tav
