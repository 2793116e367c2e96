#pragma once

#include "CharMetrics.h"

#include <QFont>

#include <string>
#include <vector>

namespace tav {

// A font's measured characters (CharMetrics) kept between runs in a per-user
// cache directory: measuring a glyph the first time costs FreeType tens of
// microseconds, several thousand of them for a Chinese book, and loading a
// book at start-up would otherwise pay for that every time.
//
// One file per font identity, named by a digest of its key and holding the
// key itself, so a file is only ever used for the font it was written for.
// A file that is damaged, cut short or written for another key reads as
// empty, and the next write replaces it whole (WriteFileAtomic), so two
// readers writing at once leave one complete file.

// The identity of a font's measures: the font as asked for (QFont::key: face,
// pixel size, weight, style and hinting), the font actually found, with a
// digest of its own tables (a font file updated or replaced in place gives
// another key), the Qt version, whose shaping the measures reproduce, and the
// screen's device pixel ratio the text is shown at (a 200 % screen is 2).
std::string AdvanceCacheKey(const QFont& font, double ratio = 1);

// The file for key in dir (both native paths).
std::string AdvanceCachePath(const std::string& dir, const std::string& key);

// The measures stored at path for key; empty when the file is missing,
// damaged, truncated, or written for another key.
std::vector<CharMetrics::Known> ReadAdvanceCache(const std::string& path, const std::string& key);

// Replaces the file at path with the measures for key (in ascending order of
// their characters, as CharMetrics::known gives them), creating its directory
// (mode 0700) when needed; false on failure.
bool WriteAdvanceCache(const std::string& path, const std::string& key,
                       const std::vector<CharMetrics::Known>& known);

// $XDG_CACHE_HOME/Tavrelo, else ~/.cache/Tavrelo; empty when neither is known.
std::string DefaultAdvanceCacheDirectory();

} // namespace tav
