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

// Keeps zero bytes inside piece, so UTF-16 text can be repeated if the caller gives its length;
// gives an empty string when times is zero or less.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Labels and targets go in as they are, without XML escaping, and targets are not checked, so a
// caller can plant whatever path it likes.
std::string ncx(const std::vector<std::pair<std::string, std::string>>& points) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ncx><docTitle><text>书</text></docTitle>"
        "<navMap>\r\n";
    for (const auto& [label, src] : points)
        text += "<navPoint><navLabel><text>" + label + "</text></navLabel><content src=\"" + src +
                "\"/></navPoint>\r\n";
    return text + "</navMap></ncx>\r\n";
}

// The repeated paragraph is 39 bytes of UTF-8, so 80 of them make 3120 bytes of body that deflate
// well.
std::string chapter(const std::string& heading) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<html><body>\r\n<h1>" + heading + "</h1>\r\n" +
           repeat("<p>山路弯弯，云雾缭绕。</p>\r\n", 80) + "</body></html>\r\n";
}

// The entries of a small, well-formed EPUB 2 book.
std::vector<RawEntry> book() {
    // Callers patch entries by index, so the order matters: 1 is the container, 2 toc.ncx, 4 the
    // first chapter. The container names no package document; the seeds that need one replace it.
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
    // The block is 262144 bytes, the same number as the maxBytes the EPUB target sets, while the
    // 40 records stay under its maxEntries of 100. If every record unpacked to the whole block,
    // that would be 10 MiB.
    std::vector<RawEntry> entries{{prefix + "00", std::string(256 << 10, '\0'), true}};
    for (int i = 1; i < 40; ++i)
        entries.push_back({prefix + (i < 10 ? "0" : "") + std::to_string(i), "", false, {}, {}, 0, 0, 0});
    return entries;
}

// Paths that climb with either slash, a drive letter, an absolute path, over-long and very deep
// names, a symbolic link (mode 0120777, its data being the target), a duplicate, and a file that
// is also used as a directory. An ordinary entry comes last, behind all the hostile ones.
std::vector<RawEntry> hostileNames() {
    // The name with a zero byte needs its explicit length of 18; built from the bare literal it
    // would end at "ok".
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

// The directory must exist already. Binary mode keeps line endings as given, and truncation lets a
// second run replace the seeds; the temporary stream closes the file at the end of the statement.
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
    // The length byte is 6 because each of the needle's two characters takes three bytes in UTF-8.
    // The text also holds the needle split by a line break.
    write(searchSeeds / "utf8", std::string("\x01\x06") + lantern + "第一章\r\n挂着灯\r\n笼，灯笼。\r\n" +
                                    repeat("正文，灯笼。\r\n", 20));
    // D2 B5 C6 C1 FD 40 contains the four bytes of lanternGbk from its second byte on, but read in
    // pairs it is three other characters: a match must start on a character boundary.
    write(searchSeeds / "gbk", std::string("\x00\x06") + lantern + "\xD2\xB5\xC6\xC1\xFD\x40\r\n" +
                                   repeat("\xD5\xFD\xCE\xC4" + lanternGbk + "\r\n", 20));
    // "abc" is a literal of its own because a, b and c are hex digits and would be swallowed by
    // the \x03 escape. The text varies the needle by case, by full-width letters and by a line
    // break inside it.
    write(searchSeeds / "latin", std::string("\x03\x03") + "abc" + repeat("xAbC\r\nａｂｃ\r\nab\nc ", 20));

    const std::string text = repeat("正文。", 3000);
    const std::string wellFormed = BuildRawZip(book());
    // Stated sizes differ from the data: text is 27000 bytes, so short-data claims 27099, and
    // long-stated-size claims nearly 4 GiB for four bytes. Cutting 30 bytes removes more than the
    // 22-byte end record, while the 300-byte comment moves that record away from the end of the
    // file.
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
    // Seen from OEBPS, the first target climbs two levels above the archive's root, the second
    // leaves OEBPS and returns to a real chapter, and the third starts at the root.
    climbing[2].data = ncx(
        {{"一", "../../../etc/passwd.html"}, {"二", "../OEBPS/Text/ch1.xhtml"}, {"三", "/Text/ch2.xhtml"}});
    write(epubSeeds / "climbing-navigation.epub", BuildRawZip(climbing));

    auto unclosed = book();
    // Neither the tag here nor the quoted src added after the navigation's end is ever closed, so
    // a scan for the closing character runs to the end of the data.
    unclosed[4].data = chapter("第一章") + "<" + repeat("w", 3000);
    unclosed[2].data += "<text>src=\"" + repeat("x", 2000);
    write(epubSeeds / "unclosed-markup.epub", BuildRawZip(unclosed));

    auto repeated = book();
    // 200 identical points, all leading to one chapter.
    repeated[2].data =
        ncx(std::vector<std::pair<std::string, std::string>>(200, {"第一章", "Text/ch1.xhtml"}));
    write(epubSeeds / "repeated-points.epub", BuildRawZip(repeated));

    auto nested = book();
    // Relative to its own directory this target is OEBPS/Text/ch1.xhtml, a real chapter; relative
    // to the first toc.ncx it would be outside OEBPS. The hidden one names a page the archive
    // lacks.
    nested.push_back({"OEBPS/deeper/toc.ncx", ncx({{"甲", "../Text/ch1.xhtml"}})});
    nested.push_back({".hidden/toc.ncx", ncx({{"乙", "x.html"}})});
    write(epubSeeds / "several-toc.epub", BuildRawZip(nested));

    auto withoutNcx = book();
    // With entry 2 gone and the bare container, the book has neither a toc.ncx nor a package
    // document.
    withoutNcx.erase(withoutNcx.begin() + 2);
    write(epubSeeds / "without-toc.epub", BuildRawZip(withoutNcx));

    // The package document's road: a spine, an EPUB 3 navigation document,
    // and package files that declare entities or point outside the book.
    const std::string container =
        "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
        "media-type=\"application/oebps-package+xml\"/></rootfiles></container>";
    // The spine puts c2 before c1 while the navigation document lists them the other way round, so
    // the two orders can be told apart.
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
    // The package document must stay second to last and the navigation document last: the entities
    // seed below finds them by those places.
    epub3.push_back({"OEBPS/content.opf", opf, true});
    epub3.push_back({"OEBPS/nav.xhtml", nav, true});
    write(epubSeeds / "epub3-nav.epub", BuildRawZip(epub3));

    auto entities = epub3;
    // A document type has to stand between the XML declaration and the root, so the old
    // declaration is cut off at "<package>". The entities nest: a is 10 characters, b six times
    // that, 60, and c 360; x refers to a file outside the book.
    entities[entities.size() - 2].data =
        "<?xml version=\"1.0\"?><!DOCTYPE package [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;\"><!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
        opf.substr(opf.find("<package>")) + "&c;&x;";
    entities.back().data = "<!DOCTYPE html SYSTEM \"http://127.0.0.1:9/x.dtd\">" + nav;
    write(epubSeeds / "entities.epub", BuildRawZip(entities));

    // Settings files: three length bytes, the section, key and value to
    // write (GBK), then the file.
    const fs::path profileSeeds = fs::path(argv[1]) / "profile_writer";
    fs::create_directories(profileSeeds);
    const std::string window = "\xB4\xB0\xBF\xDA",
                      width = "\xB4\xB0\xBF\xDA\xBF\xED\xB6\xC8"; // 窗口, 窗口宽度
    const auto profileSeed = [&](const std::string& name, const std::string& section, const std::string& key,
                                 const std::string& value, const std::string& file) {
        // The braces make a string of exactly three bytes, one per length, so no field may exceed
        // 255 bytes. For new-key they are 4, 8 and 3, counted in GBK bytes.
        write(profileSeeds / name,
              std::string{static_cast<char>(section.size()), static_cast<char>(key.size()),
                          static_cast<char>(value.size())} +
                  section + key + value + file);
    };
    profileSeed("new-key", window, width, "500", "[" + window + "]\r\n" + width + "=400\r\n");
    profileSeed("lone-cr", window, "k", "600", "[" + window + "]\r\n" + width + "=500\r");
    // Section and key differ from the file's only in case; the file has bare line feeds, spaces
    // around the key and no final line break.
    profileSeed("lf-comments", "A", "K", "v", "; note\n[a]\n  k = old \n\n[b]\nx=1");
    profileSeed("gb18030", "S", "k", "\xFE\x56\xAA\xA1\x81\x30\x81\x30", "\xEF\xBB\xBF[s]\r\nk=\xFF\x81\r\n");
    profileSeed("empty", "s", "k", "", "");

    // Books: two bytes that choose piece sizes, then the text.
    const fs::path bookSeeds = fs::path(argv[1]) / "book_decoders";
    fs::create_directories(bookSeeds);
    const std::string gbkLine = "\xB5\xDA\xD2\xBB\xD5\xC2 \xC6\xF0\r\n"; // 第一章 起
    // Strings with zero bytes carry explicit lengths, or they would end at the first zero. The
    // utf16le piece ends in a whole surrogate pair, the utf16be one in a lone high surrogate.
    // utf8-after-ascii has 240 plain bytes before its first other character.
    const std::vector<std::pair<std::string, std::string>> books{
        {"gbk", repeat(gbkLine, 20)},
        {"gb18030-four-byte", repeat("\x95\x32\x82\x36\x81\x30\x81\x30", 40)},
        {"utf8", "\xEF\xBB\xBF" + repeat("第一章 起\r\n正文😀\n", 20)},
        {"utf8-after-ascii", repeat("ascii line\r\n", 20) + "第一章 起\r\n"},
        {"utf16le", "\xFF\xFE" + repeat(std::string("\x2C\x7B\x00\x4E\r\0\n\0\x3D\xD8\x00\xDE", 12), 20)},
        {"utf16be", "\xFE\xFF" + repeat(std::string("\x7B\x2C\x4E\x00\0\r\0\n\xD8\x3D", 10), 20)},
        {"big5", repeat("\xB2\xC4\xA4\x40\xB3\xB9 \xB0\x5F\r\n", 20)},
        {"nul-and-breaks", std::string("\0\r\n\r\r\n\0\x81\r\n\x1A", 12)},
    };
    // In the book decoders' target these two bytes give pieces of 1 + 5 % 64 = 6 and 2 + 3 % 7 = 5
    // bytes; five bytes into gbkLine is the middle of its third character.
    for (const auto& [name, bytes] : books)
        write(bookSeeds / name, std::string("\x05\x03") + bytes);
    return 0;
}
