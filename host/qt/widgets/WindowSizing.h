#pragma once

#include <QSize>
#include <optional>

class QWidget;

namespace tav {

// The smallest window interactive sizing leaves.
inline constexpr int kMinSizingWidth = 100;
inline constexpr int kMinSizingHeight = 100;

// Interactive sizing from the bottom-right corner, in a loop of the reader's
// own that works with or without a window manager: the pointer and the
// keyboard are grabbed, the pointer moves to the corner, and an outline shows
// the size as the pointer moves. A click or Return ends it with the outlined
// size, Escape with none (the window keeps its size). The grabs are released
// however it ends. The window itself is not resized: the caller does that.
std::optional<QSize> SizeInteractively(QWidget& window);

} // namespace tav
