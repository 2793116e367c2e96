/*
 * Builds a synthetic Chinese novel in memory: paragraphs are put together as UTF-8 from fixed word
 * tables, then converted one by one to the chosen encoding and appended to the book. A single
 * seeded random stream feeds the headings, paragraphs, sentences and words in call order, so
 * adding, dropping or reordering a draw changes everything after it for a given seed. Chapter and
 * paragraph lengths are counted in characters before encoding, while the end of the book is
 * decided by its encoded bytes. The parser at the end turns a name into one of the encodings.
 */
#include "BookGenerator.h"

#include "host/text/GbkCodec.h"
#include "host/text/IconvConverter.h"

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

// The same words in Traditional characters (OpenCC s2tw, each in Big5 and as
// long as its Simplified form), entry for entry, so that a Big5 book follows
// the same draws as the GBK one.
constexpr std::string_view kWordsTraditional[] = {
    "的",   "了",     "是",   "我",   "你",   "他",   "她",   "它",   "們",   "這",   "那",   "在",   "有",
    "不",   "就",     "也",   "都",   "還",   "又",   "只",   "很",   "最",   "太",   "被",   "把",   "讓",
    "給",   "對",     "從",   "向",   "往",   "到",   "說",   "看",   "想",   "聽",   "走",   "跑",   "來",
    "去",   "出",     "進",   "回",   "過",   "起",   "下",   "上",   "中",   "裡",   "外",   "前",   "後",
    "左",   "右",     "大",   "小",   "多",   "少",   "長",   "短",   "高",   "低",   "快",   "慢",   "好",
    "壞",   "新",     "舊",   "冷",   "熱",   "天",   "地",   "人",   "心",   "手",   "眼",   "頭",   "身",
    "臉",   "口",     "門",   "山",   "水",   "火",   "風",   "雲",   "雨",   "雪",   "月",   "日",   "年",
    "時",   "刻",     "夜",   "劍",   "刀",   "血",   "氣",   "力",   "道",   "法",   "魔",   "神",   "仙",
    "妖",   "王",     "皇",   "帝",   "一",   "二",   "三",   "十",   "百",   "千",   "萬",   "個",   "些",
    "點",   "次",     "種",   "樣",   "聲",   "陣",   "片",   "我們", "你們", "他們", "她們", "自己", "什麼",
    "怎麼", "為什麼", "這個", "那個", "這裡", "那裡", "時候", "已經", "還是", "可是", "但是", "因為", "所以",
    "如果", "雖然",   "然後", "於是", "突然", "忽然", "頓時", "終於", "似乎", "彷彿", "果然", "竟然", "居然",
    "不過", "只是",   "而且", "甚至", "一直", "一起", "一下", "一眼", "一聲", "一道", "一股", "一般", "一樣",
    "起來", "出來",   "過來", "下去", "回去", "知道", "覺得", "看著", "看到", "聽到", "感覺", "發現", "出現",
    "開始", "繼續",   "離開", "回到", "點頭", "搖頭", "皺眉", "微笑", "冷笑", "苦笑", "沉默", "嘆息", "驚訝",
    "憤怒", "平靜",   "淡淡", "緩緩", "慢慢", "輕輕", "靜靜", "緊緊", "身體", "身影", "目光", "眼神", "聲音",
    "臉色", "心中",   "心裡", "腦海", "面前", "身後", "四周", "遠處", "天空", "大地", "山峰", "森林", "城市",
    "宗門", "弟子",   "師父", "長老", "掌門", "少年", "少女", "老者", "男子", "女子", "眾人", "對方", "敵人",
    "朋友", "兄弟",   "父親", "母親", "修煉", "修為", "境界", "突破", "靈氣", "真氣", "丹藥", "法寶", "功法",
    "劍法", "實力",   "力量", "氣息", "威壓", "戰鬥", "攻擊", "防禦", "速度", "時間", "地方", "東西", "事情",
    "問題", "辦法",   "消息", "秘密", "機會", "危險", "安全", "世界", "天下", "江湖", "皇宮", "大殿", "房間",
    "院子", "街道",   "客棧", "酒樓", "馬車", "寶劍", "長劍", "光芒", "火焰", "雷電", "寒冰", "黑暗", "光明",
    "生命", "死亡",   "命運", "未來", "過去", "現在", "今天", "明天", "昨天", "晚上", "早上", "中午", "片刻",
    "半晌", "許久",   "不久", "立刻", "馬上", "隨即", "頓時", "微微", "淡然", "冷冷", "狠狠", "默默", "不由",
    "不禁", "忍不住", "說道", "問道", "笑道", "喝道", "低聲", "大聲", "輕聲", "開口", "回答", "解釋", "明白",
    "清楚", "相信",   "懷疑", "擔心", "害怕", "希望", "可能", "應該", "必須", "能夠", "願意", "打算", "準備",
    "決定", "選擇",   "結果", "原來", "其實", "當然", "確實", "真的", "一定", "絕對", "完全", "非常", "十分",
    "極其", "無比",   "不少", "很多", "所有", "每個", "任何", "其他", "別人", "大家", "彼此", "之間", "之後",
    "之前", "以後",   "以前", "同時", "瞬間", "剎那", "轟",   "砰",   "嗯",   "哼",   "哈哈", "呵呵", "啊",
    "吧",   "呢",     "嗎",   "啦",   "嘛",
};

// Short titles for chapter headings.
constexpr std::string_view kTitleWords[] = {
    "初入", "江湖", "风起", "云涌", "血战", "归来", "秘境", "重逢", "夜雨", "孤城", "剑心", "天命",
    "故人", "离别", "破晓", "星辰", "惊变", "余波", "暗流", "对决", "问心", "长歌", "雪落", "山河",
};

// The titles in Traditional characters, the same way.
constexpr std::string_view kTitleWordsTraditional[] = {
    "初入", "江湖", "風起", "雲湧", "血戰", "歸來", "秘境", "重逢", "夜雨", "孤城", "劍心", "天命",
    "故人", "離別", "破曉", "星辰", "驚變", "餘波", "暗流", "對決", "問心", "長歌", "雪落", "山河",
};

// ASCII the web novels carry now and then: product names, chat slang, numbers.
constexpr std::string_view kAscii[] = {
    "QQ",  "VIP",   "OK",  "iPhone", "CEO", "NPC", "BOSS", "PK",
    "DNA", "Wi-Fi", "GPS", "App",    "A4",  "3D",  "KTV",  "UFO",
};

// splitmix64: tiny, fast and the same everywhere, so a seed names a book.
class Random {
public:
    // Any seed will do, zero included, since the state moves on before the first output is
    // computed.
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        // The state only steps by a constant, wrapping modulo 2^64, which is well defined for
        // unsigned integers; the shifts and multiplications below scramble a copy and never feed
        // back into it.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    int between(int lo, int hi) {
        // Takes exactly one draw. For between(3, 10) the remainder modulo 8 is 0 to 7, giving 3 to
        // 10. hi must not be below lo: with hi = lo - 1 the divisor would be zero.
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // Spends a draw even when the outcome is certain: 0 is never true, because the lowest value is
    // 1, and 100 is always true. With 5, the values 1 to 5 out of 100 succeed.
    bool chance(int percent) { return between(1, 100) <= percent; }
    // The array length comes from the argument's type. Two tables of equal length give the same
    // index for the same draw, which the Simplified and Traditional tables depend on.
    template <std::size_t N> std::string_view pick(const std::string_view (&list)[N]) {
        return list[between(0, static_cast<int>(N) - 1)];
    }

private:
    std::uint64_t m_state;
};

// Characters in a UTF-8 text that holds only ASCII and three-byte characters.
int charCount(std::string_view utf8) {
    int n = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "的" is E7 9A 84: only E7
    // counts, so the result is 1.
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Every GB2312 character (rows 0xB0-0xF7), as UTF-8.
std::vector<std::string> Gb2312Characters() {
    std::vector<std::string> characters;
    // Walks 72 rows of 94 cells, 6,768 byte pairs, in ascending order. The order matters, because
    // a rare character is chosen by its index in this list.
    for (int row = 0xB0; row <= 0xF7; ++row)
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            const char gbk[2] = {static_cast<char>(row), static_cast<char>(cell)};
            std::string utf8 = GbkToUtf8(std::string_view(gbk, 2));
            // U+FFFD, the replacement character, is itself three bytes in UTF-8, so the length
            // test alone would let it into the list.
            if (utf8.size() == 3 && utf8 != "\xEF\xBF\xBD")
                characters.push_back(std::move(utf8));
        }
    return characters;
}

// A draw is reduced modulo the table's length, so tables of different lengths would pick unrelated
// entries and the Big5 book would drift away from the GBK one. Only the lengths are checked here;
// the matching order of entries has to be kept by hand.
static_assert(std::size(kWords) == std::size(kWordsTraditional));
static_assert(std::size(kTitleWords) == std::size(kTitleWordsTraditional));

// Converts text with glibc iconv; false when a character has no form in `to`
// (what has one is appended all the same).
class Converter {
public:
    // The target encoding comes first and the source second, the same order as iconv_open.
    Converter(const char* to, const char* from) : m_iconv(to, from) {}

    bool append(std::string_view text, std::string& out) {
        bool whole = true;
        // The handler adds nothing to the output; it only records the failure through the captured
        // reference, so whole is ready to return once run is done.
        out += m_iconv.run<std::string>(text, 1, [&whole](std::string_view, std::string&) {
            whole = false;
            return std::size_t{1};
        });
        return whole;
    }

private:
    detail::Converter m_iconv;
};

// Big5's frequent characters (level 1, 0xA440-0xC67E), as UTF-8.
std::vector<std::string> Big5Characters() {
    std::vector<std::string> characters;
    Converter decode("UTF-8", "BIG5");
    // Rows 0xA4 to 0xC5 give 34 x 157 pairs and row 0xC6 another 63, so 5,401 pairs are tried.
    for (int row = 0xA4; row <= 0xC6; ++row)
        for (int cell = 0x40; cell <= 0xFE; ++cell) {
            // A Big5 second byte lies in 0x40-0x7E or 0xA1-0xFE, so the gap between them is
            // skipped. The last row stops at 0x7E, where level 1 ends.
            if ((cell > 0x7E && cell < 0xA1) || (row == 0xC6 && cell > 0x7E))
                continue;
            const char big5[2] = {static_cast<char>(row), static_cast<char>(cell)};
            // A fresh string for each pair, so that the length test below sees one character and
            // not what was decoded earlier.
            std::string utf8;
            if (decode.append(std::string_view(big5, 2), utf8) && utf8.size() == 3)
                characters.push_back(std::move(utf8));
        }
    return characters;
}

// The UTF-16 names state their byte order, and for these iconv writes no byte-order mark, which is
// why run() puts it in itself. GBK falls to the default along with UTF-8; encode() handles both
// without the iconv converter, so the name returned for them has no effect on the book.
const char* IconvName(BookEncoding encoding) {
    switch (encoding) {
    case BookEncoding::Utf16Le:
        return "UTF-16LE";
    case BookEncoding::Utf16Be:
        return "UTF-16BE";
    case BookEncoding::Big5:
        return "BIG5";
    default:
        return "UTF-8";
    }
}

// Holds the state of one book. The fields are initialised in the order they are declared, and the
// choice of rare characters reads m_traditional, so that field must stay ahead of m_rare.
class Writer {
public:
    explicit Writer(const BookOptions& options)
        : m_options(options), m_traditional(options.encoding == BookEncoding::Big5), m_random(options.seed),
          m_rare(m_traditional ? Big5Characters() : Gb2312Characters()),
          m_encode(IconvName(options.encoding), "UTF-8") {}

    std::string run() {
        std::string out;
        // The loop stops after the paragraph that crosses the target, so the book can run over by
        // most of a paragraph. A body paragraph is at most some 540 characters, about 1,600 bytes
        // at three bytes each, so the spare 4,096 bytes avoid a reallocation at the end.
        out.reserve(m_options.targetBytes + 4096);
        if (m_options.encoding == BookEncoding::Utf16Le)
            out += "\xFF\xFE";
        else if (m_options.encoding == BookEncoding::Utf16Be)
            out += "\xFE\xFF";
        int chapter = 1;
        // Zero makes the very first paragraph a heading.
        int untilHeading = 0;
        // The size is that of the encoded bytes, byte-order mark included. With the same seed and
        // target, a UTF-8 book therefore ends after fewer paragraphs than a GBK one, whose Chinese
        // characters take two bytes instead of three.
        while (out.size() < m_options.targetBytes) {
            std::string paragraph;
            if (untilHeading <= 0) {
                paragraph = heading(chapter++);
                untilHeading = m_random.between(2500, 6000);
            } else {
                paragraph = body();
                // Indent and quotation marks count here, but the line break, added later, does
                // not. The count may fall below zero, as a chapter ends only between paragraphs.
                untilHeading -= charCount(paragraph);
            }
            paragraph += m_options.crlf ? "\r\n" : "\n";
            // A failed conversion discards the whole book instead of returning one with characters
            // left out.
            if (!encode(paragraph, out))
                return {};
        }
        return out;
    }

private:
    bool encode(const std::string& utf8, std::string& out) {
        switch (m_options.encoding) {
        case BookEncoding::Gbk:
            out += Utf8ToGbkText(utf8);
            return true;
        case BookEncoding::Utf8:
            out += utf8;
            return true;
        // UTF-16 in either byte order and Big5 go through iconv; of the branches here, only this
        // one can report a failure.
        default:
            return m_encode.append(utf8, out);
        }
    }

    std::string heading(int chapter) {
        std::string h = "第" + std::to_string(chapter) + "章 ";
        // The draws are independent, so a title may repeat a word. A result may look like "第3章
        // 剑心夜雨".
        for (int i = m_random.between(1, 3); i > 0; --i)
            h += m_random.pick(m_traditional ? kTitleWordsTraditional : kTitleWords);
        return h;
    }

    std::string body() {
        std::string p = m_options.fullWidthIndent ? "　　" : "";
        // The length and the two chances are drawn for every paragraph, whatever the options say.
        // The indent takes no draw, so switching it off leaves the stream itself alone.
        const int length = m_random.between(50, 400);
        const bool quoted = m_random.chance(30);
        const bool withAscii = m_random.chance(m_options.asciiPercent);
        if (quoted)
            p += "“";
        int n = 0;
        // Whole sentences are added until the length is reached, so a paragraph can pass its drawn
        // length by most of a sentence. Only the first sentence may carry ASCII, which limits a
        // paragraph to one such insertion.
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
        // -1 matches no clause. The position is drawn only when ASCII is wanted, so the draws that
        // follow shift between the two cases.
        const int asciiClause = withAscii ? m_random.between(0, clauses - 1) : -1;
        for (int c = 0; c < clauses; ++c) {
            for (int w = m_random.between(3, 10); w > 0; --w)
                s += m_random.between(1, 1000) <= m_options.rarePermille && !m_rare.empty()
                         ? m_rare[static_cast<std::size_t>(
                               m_random.between(0, static_cast<int>(m_rare.size()) - 1))]
                         : std::string(m_random.pick(m_traditional ? kWordsTraditional : kWords));
            if (c == asciiClause)
                s += ascii();
            if (c + 1 < clauses)
                s += m_random.chance(85) ? "，" : "、";
        }
        // Repeated entries act as weights: of ten, five are the full stop and two the exclamation
        // mark, while the other three endings appear once each. "……" and "——" count as two
        // characters.
        static constexpr std::string_view kEnds[] = {"。", "。", "。", "。", "！",
                                                     "？", "……", "。", "！", "——"};
        s += m_random.pick(kEnds);
        return s;
    }

    std::string ascii() {
        // Half of the insertions are numbers. Of the words, 30% get a space on both sides, so
        // about 15% of all insertions are spaced.
        if (m_random.chance(50))
            return std::to_string(m_random.between(1, 9999));
        std::string word(m_random.pick(kAscii));
        return m_random.chance(30) ? " " + word + " " : word;
    }

    BookOptions m_options;
    bool m_traditional;
    Random m_random;
    std::vector<std::string> m_rare;
    Converter m_encode;
};

} // namespace

std::string GenerateBook(const BookOptions& options) {
    // A new Writer for each call starts the random stream from the seed again, so earlier calls
    // have no influence on the result.
    return Writer(options).run();
}

// Names must match exactly, in lower case and without a hyphen: "utf-8" and "GBK" are refused. On
// false the caller's encoding keeps its value.
bool ParseBookEncoding(std::string_view name, BookEncoding& encoding) {
    static constexpr std::pair<std::string_view, BookEncoding> kNames[] = {
        {"gbk", BookEncoding::Gbk},         {"utf8", BookEncoding::Utf8}, {"utf16le", BookEncoding::Utf16Le},
        {"utf16be", BookEncoding::Utf16Be}, {"big5", BookEncoding::Big5},
    };
    for (const auto& [n, e] : kNames)
        if (n == name) {
            encoding = e;
            return true;
        }
    return false;
}

} // namespace tav
