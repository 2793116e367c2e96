#pragma once

namespace tav {

// How many threads lay books out beside the GUI thread: one per processor
// this process may run on but one (the GUI thread's, which reads the book and
// lays boxes out itself while it waits for them), at least one, at most
// kMostLayoutThreads. Each holds a chunk's text and its own copy of the
// glyphs it lays out, and past four the loader's own reading of the file is
// what a load waits for.
inline constexpr int kMostLayoutThreads = 4;
int LayoutThreadCount();

} // namespace tav
