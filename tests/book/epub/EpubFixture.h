#pragma once

#include "host/fake/FakeHost.h"
#include "host/files/NativePath.h"
#include "state/App.h"
#include "tests/book/zip/ArchiveWriter.h"
#include "tests/book/zip/FileTree.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tav::test {

// One navigation point of a "toc.ncx": its label and content address, both
// UTF-8 as books store them.
struct NavPoint {
    std::string label;
    std::string src;
};

// A navigation file in the shape EPUB 2 writers give it, with CR LF line ends.
inline std::string NcxText(const std::string& docTitle, const std::vector<NavPoint>& points) {
    std::string ncx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                      "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\r\n"
                      "<head><meta name=\"dtb:depth\" content=\"1\"/></head>\r\n"
                      "<docTitle><text>" +
                      docTitle + "</text></docTitle>\r\n<navMap>\r\n";
    int order = 1;
    for (const NavPoint& p : points) {
        const std::string n = std::to_string(order++);
        ncx += "<navPoint id=\"np" + n + "\" playOrder=\"" + n + "\">\r\n<navLabel>\r\n" + p.label +
               "\r\n</navLabel>\r\n<content src=\"" + p.src + "\"/>\r\n</navPoint>\r\n";
    }
    return ncx + "</navMap>\r\n</ncx>\r\n";
}

// A package document: manifest items (id, href, media type, properties) and
// the spine's item ids; toc names the NCX item, as EPUB 2 books do.
struct ManifestItem {
    std::string id;
    std::string href;
    std::string mediaType = "application/xhtml+xml";
    std::string properties;
};
inline std::string OpfText(const std::vector<ManifestItem>& items, const std::vector<std::string>& spine,
                           const std::string& toc = "") {
    std::string opf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
        "version=\"3.0\" unique-identifier=\"id\">\n<metadata/>\n<manifest>\n";
    for (const ManifestItem& i : items)
        opf += "<item id=\"" + i.id + "\" href=\"" + i.href + "\" media-type=\"" + i.mediaType + "\"" +
               (i.properties.empty() ? "" : " properties=\"" + i.properties + "\"") + "/>\n";
    opf += "</manifest>\n<spine" + (toc.empty() ? std::string() : " toc=\"" + toc + "\"") + ">\n";
    for (const std::string& id : spine)
        opf += "<itemref idref=\"" + id + "\"/>\n";
    return opf + "</spine>\n</package>\n";
}

// An EPUB 3 navigation document whose toc lists points (label, href).
inline std::string NavXhtml(const std::vector<NavPoint>& points) {
    std::string nav =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
        "xmlns:epub=\"http://www.idpf.org/2007/ops\">\n<head><title>目录</title></head>\n<body>\n"
        "<nav epub:type=\"landmarks\"><ol><li><a href=\"cover.xhtml\">Cover</a></li></ol></nav>\n"
        "<nav epub:type=\"toc\" id=\"toc\">\n<h1>Contents</h1>\n<ol>\n";
    for (const NavPoint& p : points)
        nav += "<li>\n  <a href=\"" + p.src + "\">" + p.label + "</a>\n</li>\n";
    return nav + "</ol>\n</nav>\n</body>\n</html>\n";
}

// "<text>label</text>", the usual form of a label.
inline std::string Label(const std::string& text) {
    return "<text>" + text + "</text>";
}

// A reader on the fake host whose run directory is a fresh directory holding a
// settings file, with books kept in a separate directory.
struct EpubFixture : ::testing::Test {
    TempDir run;
    TempDir library;
    FakeHost host{run.path()};
    App app{host};

    EpubFixture() { run.write("Ebook.ini", "[窗口]\r\n"); }

    // The GBK path of a book in the library; name is GBK.
    std::string bookPath(const std::string& name) const { return library.path() + "/" + name; }

    // Writes an archive with minizip's writer; returns its GBK path.
    std::string writeBook(const std::string& name, const std::vector<ArchiveWriter::Entry>& entries) {
        const std::string path = bookPath(name);
        ArchiveWriter writer(NativePath(path));
        for (const auto& e : entries)
            writer.add(e);
        EXPECT_TRUE(writer.close());
        return path;
    }

    std::map<std::string, std::string> runTree() const { return FileTree(run.path()); }

    // The names in the run directory whenever the conversion processes events.
    std::set<std::string> namesSeenDuringConversion;
    void watchRunDirectory() {
        host.onPendingEvents([this] {
            std::error_code error;
            for (const auto& e : std::filesystem::directory_iterator(run.path(), error))
                namesSeenDuringConversion.insert(e.path().filename().string());
        });
    }
};

} // namespace tav::test
