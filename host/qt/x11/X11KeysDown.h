#pragma once

#include <bitset>

namespace tav {

// The keys held down on the X server's keyboard now, by key code (as
// QKeyEvent::nativeScanCode() reports them on xcb); none off X11.
std::bitset<256> X11KeysDown();

} // namespace tav
