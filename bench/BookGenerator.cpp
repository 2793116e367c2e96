#include "BookGenerator.h"

#include "host/text/GbkCodec.h"

#include <string_view>
#include <vector>

namespace tav {
namespace {

// Common words and single characters of modern fiction; every one is in GBK.
constexpr std::string_view kWords[] = {
    "的",   "了",     "是",   "我",   "你",   "他",   "她",   "它",   "们",   "这",   "那",   "在",   "有",
    "不",   "就",     "也",   "都",   "还",   "又",   "只",   "很",   "最",   "太",   "被",   "把",   "让",
    "给",   "对",     "从",   "向",   "往",   "到",   "说",   "看",   "想",   "听",   "走",   "跑",   "来",
    "去",   "出",     "进",   "回",   "过",   "起",   "下",   "上",   "中",   "里",   "外",   "前",   "后",
    "左",   "右",     "大",   "小",   "多",   "少",   "长",   "短",   "高",   "低",   "快",   "慢",   "好",
    "坏",   "新",     "旧",   "冷",   "热",   "天",   "地",   "人",   "心",   "手",   "眼",   "头",   "身",
    "脸",   "口",     "门",   "山",   "水",   "火",   "风",   "云",   "雨",   "雪",   "月",   "日",   "年",
    "时",   "刻",     "夜",   "剑",   "刀",   "血",   "气",   "力",   "道",   "法",   "魔",   "神",   "仙",
    "妖",   "王",     "皇",   "帝",   "一",   "二",   "三",   "十",   "百",   "千",   "万",   "个",   "些",
    "点",   "次",     "种",   "样",   "声",   "阵",   "片",   "我们", "你们", "他们", "她们", "自己", "什么",
    "怎么", "为什么", "这个", "那个", "这里", "那里", "时候", "已经", "还是", "可是", "但是", "因为", "所以",
    "如果", "虽然",   "然后", "于是", "突然", "忽然", "顿时", "终于", "似乎", "仿佛", "果然", "竟然", "居然",
    "不过", "只是",   "而且", "甚至", "一直", "一起", "一下", "一眼", "一声", "一道", "一股", "一般", "一样",
    "起来", "出来",   "过来", "下去", "回去", "知道", "觉得", "看着", "看到", "听到", "感觉", "发现", "出现",
    "开始", "继续",   "离开", "回到", "点头", "摇头", "皱眉", "微笑", "冷笑", "苦笑", "沉默", "叹息", "惊讶",
    "愤怒", "平静",   "淡淡", "缓缓", "慢慢", "轻轻", "静静", "紧紧", "身体", "身影", "目光", "眼神", "声音",
    "脸色", "心中",   "心里", "脑海", "面前", "身后", "四周", "远处", "天空", "大地", "山峰", "森林", "城市",
    "宗门", "弟子",   "师父", "长老", "掌门", "少年", "少女", "老者", "男子", "女子", "众人", "对方", "敌人",
    "朋友", "兄弟",   "父亲", "母亲", "修炼", "修为", "境界", "突破", "灵气", "真气", "丹药", "法宝", "功法",
    "剑法", "实力",   "力量", "气息", "威压", "战斗", "攻击", "防御", "速度", "时间", "地方", "东西", "事情",
    "问题", "办法",   "消息", "秘密", "机会", "危险", "安全", "世界", "天下", "江湖", "皇宫", "大殿", "房间",
    "院子", "街道",   "客栈", "酒楼", "马车", "宝剑", "长剑", "光芒", "火焰", "雷电", "寒冰", "黑暗", "光明",
    "生命", "死亡",   "命运", "未来", "过去", "现在", "今天", "明天", "昨天", "晚上", "早上", "中午", "片刻",
    "半晌", "许久",   "不久", "立刻", "马上", "随即", "顿时", "微微", "淡然", "冷冷", "狠狠", "默默", "不由",
    "不禁", "忍不住", "说道", "问道", "笑道", "喝道", "低声", "大声", "轻声", "开口", "回答", "解释", "明白",
    "清楚", "相信",   "怀疑", "担心", "害怕", "希望", "可能", "应该", "必须", "能够", "愿意", "打算", "准备",
    "决定", "选择",   "结果", "原来", "其实", "当然", "确实", "真的", "一定", "绝对", "完全", "非常", "十分",
    "极其", "无比",   "不少", "很多", "所有", "每个", "任何", "其他", "别人", "大家", "彼此", "之间", "之后",
    "之前", "以后",   "以前", "同时", "瞬间", "刹那", "轰",   "砰",   "嗯",   "哼",   "哈哈", "呵呵", "啊",
    "吧",   "呢",     "吗",   "啦",   "嘛",
};

// Short titles for chapter headings.
constexpr std::string_view kTitleWords[] = {
    "初入", "江湖", "风起", "云涌", "血战", "归来", "秘境", "重逢", "夜雨", "孤城", "剑心", "天命",
    "故人", "离别", "破晓", "星辰", "惊变", "余波", "暗流", "对决", "问心", "长歌", "雪落", "山河",
};

// ASCII the web novels carry now and then: product names, chat slang, numbers.
constexpr std::string_view kAscii[] = {
    "QQ",  "VIP",   "OK",  "iPhone", "CEO", "NPC", "BOSS", "PK",
    "DNA", "Wi-Fi", "GPS", "App",    "A4",  "3D",  "KTV",  "UFO",
};

// splitmix64: tiny, fast and the same everywhere, so a seed names a book.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    int between(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <std::size_t N> std::string_view pick(const std::string_view (&list)[N]) {
        return list[between(0, static_cast<int>(N) - 1)];
    }

private:
    std::uint64_t m_state;
};

// Characters in a UTF-8 text that holds only ASCII and three-byte characters.
int charCount(std::string_view utf8) {
    int n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Every GB2312 character (rows 0xB0-0xF7), as UTF-8.
std::vector<std::string> Gb2312Characters() {
    std::vector<std::string> characters;
    for (int row = 0xB0; row <= 0xF7; ++row)
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            const char gbk[2] = {static_cast<char>(row), static_cast<char>(cell)};
            std::string utf8 = GbkToUtf8(std::string_view(gbk, 2));
            if (utf8.size() == 3 && utf8 != "\xEF\xBF\xBD")
                characters.push_back(std::move(utf8));
        }
    return characters;
}

class Writer {
public:
    explicit Writer(const BookOptions& options)
        : m_options(options), m_random(options.seed), m_rare(Gb2312Characters()) {}

    std::string run() {
        std::string out;
        out.reserve(m_options.targetBytes + 4096);
        int chapter = 1;
        int untilHeading = 0;
        while (out.size() < m_options.targetBytes) {
            std::string paragraph;
            if (untilHeading <= 0) {
                paragraph = heading(chapter++);
                untilHeading = m_random.between(2500, 6000);
            } else {
                paragraph = body();
                untilHeading -= charCount(paragraph);
            }
            paragraph += m_options.crlf ? "\r\n" : "\n";
            out += m_options.gbk ? Utf8ToGbkText(paragraph) : paragraph;
        }
        return out;
    }

private:
    std::string heading(int chapter) {
        std::string h = "第" + std::to_string(chapter) + "章 ";
        for (int i = m_random.between(1, 3); i > 0; --i)
            h += m_random.pick(kTitleWords);
        return h;
    }

    std::string body() {
        std::string p = m_options.fullWidthIndent ? "　　" : "";
        const int length = m_random.between(50, 400);
        const bool quoted = m_random.chance(30);
        const bool withAscii = m_random.chance(m_options.asciiPercent);
        if (quoted)
            p += "“";
        int n = 0;
        for (int i = 0; n < length; ++i) {
            std::string s = sentence(withAscii && i == 0);
            n += charCount(s);
            p += s;
        }
        if (quoted)
            p += "”";
        return p;
    }

    std::string sentence(bool withAscii) {
        std::string s;
        const int clauses = m_random.between(1, 4);
        const int asciiClause = withAscii ? m_random.between(0, clauses - 1) : -1;
        for (int c = 0; c < clauses; ++c) {
            for (int w = m_random.between(3, 10); w > 0; --w)
                s += m_random.between(1, 1000) <= m_options.rarePermille && !m_rare.empty()
                         ? m_rare[static_cast<std::size_t>(
                               m_random.between(0, static_cast<int>(m_rare.size()) - 1))]
                         : std::string(m_random.pick(kWords));
            if (c == asciiClause)
                s += ascii();
            if (c + 1 < clauses)
                s += m_random.chance(85) ? "，" : "、";
        }
        static constexpr std::string_view kEnds[] = {"。", "。", "。", "。", "！",
                                                     "？", "……", "。", "！", "——"};
        s += m_random.pick(kEnds);
        return s;
    }

    std::string ascii() {
        if (m_random.chance(50))
            return std::to_string(m_random.between(1, 9999));
        std::string word(m_random.pick(kAscii));
        return m_random.chance(30) ? " " + word + " " : word;
    }

    BookOptions m_options;
    Random m_random;
    std::vector<std::string> m_rare;
};

} // namespace

std::string GenerateBook(const BookOptions& options) {
    return Writer(options).run();
}

} // namespace tav
