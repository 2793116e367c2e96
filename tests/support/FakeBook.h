#pragma once

#include "state/App.h"

#include <string>
#include <vector>

namespace tav::test {

// Lays chunks out in the host's boxes as the loader does, without reading a
// file: one box per chunk, ChunkLineStarts, TotalLines, PageCount.
inline void LayOutChunks(App& app, const std::vector<std::string>& chunks, int linesPerPage) {
    AppState& s = app.state;
    TextBoxes& boxes = app.host.textBoxes();
    s.LinesPerPage = linesPerPage;
    s.ChunkBoxes.clear();
    s.ChunkLineStarts.clear();
    int next = 1;
    for (const std::string& text : chunks) {
        const BoxId box = boxes.copyTemplate();
        boxes.setWidth(box, 392);
        boxes.setText(box, text);
        s.ChunkBoxes.push_back(box);
        s.ChunkLineStarts.push_back(next);
        next += boxes.lineCount(box);
    }
    s.TotalLines = next - 1;
    s.PageCount = linesPerPage > 0 ? (s.TotalLines + linesPerPage - 1) / linesPerPage : 0;
}

// "L1\r\nL2\r\n..." numbered from first: lines short enough never to wrap.
inline std::string NumberedLines(int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i)
        text += (i > first ? "\r\n" : "") + ("L" + std::to_string(i));
    return text;
}

} // namespace tav::test
