// "Ebook.ini" and "Bookmark.lst" as this program writes them are, byte for
// byte, what the program wrote when its text was GBK, for everything GBK can
// hold. The golden files in golden/ were written by that program (commit
// dad97a8): this file's writeStateFiles with "..." literals, run on its
// fake host from a scratch main linked against its libraries.
#include "bookmarks/History.h"
#include "host/fake/FakeHost.h"
#include "state/App.h"
#include "state/Settings.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tav {
namespace {

void writeStateFiles(App& app) {
    WriteDefaultSettings(app);
    WriteSetting(app, "字体", "字体名称", "微软雅黑");
    WriteSetting(app, "字体", "字体大小", "12");
    WriteSetting(app, "窗口", "窗口宽度", "420");
    WriteSetting(app, "其他", "自定义底色", "真");
    WriteSetting(app, "热键", "字符键_上一页", "37");
    WriteSetting(app, "其他", "最后目录", "/home/读者/小说·连载—完本/《斗破苍穹》");
    app.state.HistoryRecords = {
        "斗破苍穹|:|/home/读者/小说/斗破苍穹.txt",         "...12.5%|:|A 3-14 9:5:26",
        "歸途（繁體）|:|/home/读者/小说/歸途（繁體）.txt", "...100%|:|M 12-1 23:59:0",
        "第一章·风起|:|/home/读者/小说/第一章·风起.txt",   "...0.0417%|:|A 1-1 0:0:0",
    };
    WriteBookmarkFile(app);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(StateFiles, AreWhatTheGbkProgramWrote) {
    test::TempDir dir;
    FakeHost host(dir.path());
    App app(host);
    writeStateFiles(app);
    for (const char* name : {"Ebook.ini", "Bookmark.lst"}) {
        SCOPED_TRACE(name);
        const std::string golden = readFile(std::string(TAVRELO_GOLDEN_DIR) + "/" + name);
        ASSERT_FALSE(golden.empty());
        EXPECT_EQ(readFile(dir.file(name)), golden);
    }
}

} // namespace
} // namespace tav
