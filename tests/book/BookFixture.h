#pragma once

#include "host/fake/FakeHost.h"
#include "state/App.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {

// A reader on the fake host with a page 400 pixels wide (boxes of 63 columns at
// 10 points) and 20 lines per page, and a directory for book files.
struct BookFixture : ::testing::Test {
    TempDir dir;
    FakeHost host{dir.path()};
    App app{host};

    BookFixture() {
        AppState& s = app.state;
        s.WindowWidth = 400;
        s.WindowHeight = 500;
        s.FontName = "宋体";
        s.FontSize = 10;
        s.LinesPerPage = 20;
        s.ShowTitleBar = true;
    }

    // Writes a book file and returns its path.
    std::string book(const std::string& name, const std::string& bytes) {
        dir.write(name, bytes);
        return dir.file(name);
    }

    // Every display line of the laid-out book, box after box.
    std::vector<std::string> displayLines() {
        std::vector<std::string> lines;
        TextBoxes& boxes = host.textBoxes();
        for (BoxId box : app.state.ChunkBoxes)
            for (int k = 0, n = boxes.lineCount(box); k < n; ++k)
                lines.push_back(boxes.lineText(box, k));
        return lines;
    }

    // The display lines text has in one box of the book's width and font.
    std::vector<std::string> displayLinesOf(const std::string& text) {
        TextBoxes& boxes = host.textBoxes();
        const BoxId box = boxes.copyTemplate();
        boxes.setWidth(box, app.state.WindowWidth - 8);
        boxes.setCharFormat(box, app.state.FontName, app.state.FontSize, kAutomaticColour);
        boxes.setText(box, text);
        std::vector<std::string> lines;
        for (int k = 0, n = boxes.lineCount(box); k < n; ++k)
            lines.push_back(boxes.lineText(box, k));
        return lines;
    }
};

// "prefix1\r\nprefix2..." : count numbered lines joined by breaks.
inline std::string numberedLines(const std::string& prefix, int count,
                                 const std::string& lineBreak = "\r\n") {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? lineBreak : "") + prefix + std::to_string(i);
    return text;
}

} // namespace tav::test
