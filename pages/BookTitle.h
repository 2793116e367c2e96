#pragma once

#include <string>

namespace tav {

// The file name between the last "/" and the last "." of a path:
//   "/home/u/书/小说.txt" -> "小说";  "/a.b/c" -> "Error" (no "." after the last "/");
//   "小说.txt" -> "" (no "/" at all).
std::string BookTitleFromPath(const std::string& path);

// The decimal text of n, with "0" in front up to width characters: (12, 5) -> "00012".
std::string PadNumber(int n, int width);

} // namespace tav
