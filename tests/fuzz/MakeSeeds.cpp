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

    // The package document's road: a spine, an EPUB 3 navigation document,
    // and package files that declare entities or point outside the book.
    const std::string container =
        "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
        "media-type=\"application/oebps-package+xml\"/></rootfiles></container>";
    const std::string opf =
        "<?xml version=\"1.0\"?><package><manifest><item id=\"nav\" href=\"nav.xhtml\" properties=\"nav\"/>"
        "<item id=\"c1\" href=\"Text/ch1.xhtml\"/><item id=\"c2\" href=\"Text/ch2.xhtml\"/></manifest>"
        "<spine><itemref idref=\"c2\"/><itemref idref=\"c1\"/></spine></package>";
    const std::string nav =
        "<html xmlns:epub=\"http://www.idpf.org/2007/ops\"><body><nav epub:type=\"toc\"><ol>"
        "<li><a href=\"Text/ch1.xhtml#a\">一</a></li><li><a href=\"Text/ch2.xhtml\">二</a></li>"
        "</ol></nav></body></html>";
    auto epub3 = book();
    epub3[1].data = container;
    epub3.erase(epub3.begin() + 2);
    epub3.push_back({"OEBPS/content.opf", opf, true});
    epub3.push_back({"OEBPS/nav.xhtml", nav, true});
    write(epubSeeds / "epub3-nav.epub", BuildRawZip(epub3));

    auto entities = epub3;
    entities[entities.size() - 2].data =
        "<?xml version=\"1.0\"?><!DOCTYPE package [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;\"><!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
        opf.substr(opf.find("<package>")) + "&c;&x;";
    entities.back().data = "<!DOCTYPE html SYSTEM \"http://127.0.0.1:9/x.dtd\">" + nav;
    write(epubSeeds / "entities.epub", BuildRawZip(entities));
    return 0;
}
