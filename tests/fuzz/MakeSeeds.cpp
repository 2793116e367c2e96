// Writes the seed inputs of the fuzz targets: small archives, well-formed and
// hostile, into <directory>/zip_reader and <directory>/epub.
#include "tests/book/zip/RawZip.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using tav::test::BuildRawZip;
using tav::test::RawEntry;

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string ncx(const std::vector<std::pair<std::string, std::string>>& points) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ncx><docTitle><text>书</text></docTitle>"
        "<navMap>\r\n";
    for (const auto& [label, src] : points)
        text += "<navPoint><navLabel><text>" + label + "</text></navLabel><content src=\"" + src +
                "\"/></navPoint>\r\n";
    return text + "</navMap></ncx>\r\n";
}

std::string chapter(const std::string& heading) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<html><body>\r\n<h1>" + heading + "</h1>\r\n" +
           repeat("<p>山路弯弯，云雾缭绕。</p>\r\n", 80) + "</body></html>\r\n";
}

// The entries of a small, well-formed EPUB 2 book.
std::vector<RawEntry> book() {
    return {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml", "<container/>", true},
        {"OEBPS/toc.ncx",
         ncx({{"封面", "Text/cover.xhtml"}, {"第一章", "Text/ch1.xhtml#a"}, {"第二章", "Text/ch2.xhtml"}}),
         true},
        {"OEBPS/Text/cover.xhtml", "<html><body><img src=\"c.jpg\"/></body></html>", true},
        {"OEBPS/Text/ch1.xhtml", chapter("第一章"), true},
        {"OEBPS/Text/ch2.xhtml", chapter("第二章 前言"), true}};
}

// Many directory records over one block of zeros: far more unpacked than stored.
std::vector<RawEntry> bomb(const std::string& prefix) {
    std::vector<RawEntry> entries{{prefix + "00", std::string(256 << 10, '\0'), true}};
    for (int i = 1; i < 40; ++i)
        entries.push_back({prefix + (i < 10 ? "0" : "") + std::to_string(i), "", false, {}, {}, 0, 0, 0});
    return entries;
}

std::vector<RawEntry> hostileNames() {
    return {{"../escaped.txt", "x"},
            {"..\\escaped.txt", "x"},
            {"a/../../escaped.txt", "x"},
            {"C:/escaped.txt", "x"},
            {"/tmp/escaped.txt", "x"},
            {std::string("ok\0/../escaped.txt", 18), "x"},
            {repeat("n", 300), "x"},
            {repeat("d/", 300) + "x", "x"},
            {"link", "/etc/passwd", false, {}, {}, 0, 0120777},
            {"a.txt", "first"},
            {"a.txt", "second"},
            {"a.txt/b.txt", "under a file"},
            {"ok.txt", "fine"}};
}

void write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path zipSeeds = fs::path(argv[1]) / "zip_reader";
    const fs::path epubSeeds = fs::path(argv[1]) / "epub";
    fs::create_directories(zipSeeds);
    fs::create_directories(epubSeeds);
    // The search: a mode byte, the needle's length and the needle, the book.
    const fs::path searchSeeds = fs::path(argv[1]) / "search";
    fs::create_directories(searchSeeds);
    const std::string lantern = "灯笼", lanternGbk = "\xB5\xC6\xC1\xFD";
    write(searchSeeds / "utf8", std::string("\x01\x06") + lantern + "第一章\r\n挂着灯\r\n笼，灯笼。\r\n" +
                                    repeat("正文，灯笼。\r\n", 20));
    write(searchSeeds / "gbk", std::string("\x00\x06") + lantern + "\xD2\xB5\xC6\xC1\xFD\x40\r\n" +
                                   repeat("\xD5\xFD\xCE\xC4" + lanternGbk + "\r\n", 20));
    write(searchSeeds / "latin", std::string("\x03\x03") + "abc" + repeat("xAbC\r\nａｂｃ\r\nab\nc ", 20));

    const std::string text = repeat("正文。", 3000);
    const std::string wellFormed = BuildRawZip(book());
    const std::vector<std::pair<std::string, std::string>> shared{
        {"book", wellFormed},
        {"hostile-names", BuildRawZip(hostileNames())},
        {"bomb", BuildRawZip(bomb("OEBPS/b"))},
        {"crc-broken", BuildRawZip({{"a.txt", text, true, 0x12345678u}, {"b.txt", "after"}})},
        {"short-data",
         BuildRawZip({{"a.txt", text, false, {}, static_cast<std::uint32_t>(text.size() + 99)}})},
        {"long-stated-size", BuildRawZip({{"a.txt", "tiny", true, {}, 0xFFFFFFF0u}})},
        {"utf8-names", BuildRawZip({{"OEBPS/第一章.xhtml", chapter("第一章"), true, {}, {}, 1u << 11}})},
        {"truncated", wellFormed.substr(0, wellFormed.size() - 30)},
        {"comment", BuildRawZip({{"a.txt", "x"}}, repeat("注释", 50))},
    };
    for (const auto& [name, bytes] : shared) {
        write(zipSeeds / (name + ".zip"), bytes);
        write(epubSeeds / (name + ".epub"), bytes);
    }

    // Books whose navigation or markup is hostile.
    auto climbing = book();
    climbing[2].data = ncx(
        {{"一", "../../../etc/passwd.html"}, {"二", "../OEBPS/Text/ch1.xhtml"}, {"三", "/Text/ch2.xhtml"}});
    write(epubSeeds / "climbing-navigation.epub", BuildRawZip(climbing));

    auto unclosed = book();
    unclosed[4].data = chapter("第一章") + "<" + repeat("w", 3000);
    unclosed[2].data += "<text>src=\"" + repeat("x", 2000);
    write(epubSeeds / "unclosed-markup.epub", BuildRawZip(unclosed));

    auto repeated = book();
    repeated[2].data =
        ncx(std::vector<std::pair<std::string, std::string>>(200, {"第一章", "Text/ch1.xhtml"}));
    write(epubSeeds / "repeated-points.epub", BuildRawZip(repeated));

    auto nested = book();
    nested.push_back({"OEBPS/deeper/toc.ncx", ncx({{"甲", "../Text/ch1.xhtml"}})});
    nested.push_back({".hidden/toc.ncx", ncx({{"乙", "x.html"}})});
    write(epubSeeds / "several-toc.epub", BuildRawZip(nested));

    auto withoutNcx = book();
    withoutNcx.erase(withoutNcx.begin() + 2);
    write(epubSeeds / "without-toc.epub", BuildRawZip(withoutNcx));
    return 0;
}
