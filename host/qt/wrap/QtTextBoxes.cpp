#include "QtTextBoxes.h"

#include "AdvanceCache.h"
#include "CharMetrics.h"
#include "LineBreaker.h"
#include "QtFonts.h"
#include "host/text/TextEncoding.h"
#include "host/text/Unicode.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace tav {
namespace {

// A box as the template "edit_copy" makes it: 宋体 at 9 points.
const std::string kTemplateFace = "宋体";
constexpr int kTemplatePoints = 9;

// Measured afresh when a font's stored measures are read: Chinese and Latin
// glyphs, punctuation and a space, whose advances change with the hinting.
constexpr char16_t kProbes[] = {u'中', u'。', u'，', u'“', u'a', u'W', u'i', u'1', u' '};

// Measures are stored this long after the last layout that measured new ones.
constexpr int kSaveDelayMs = 2000;

bool sameEntry(const CharMetrics::Entry& a, const CharMetrics::Entry& b) {
    return a.advance == b.advance && a.negativeRightBearing == b.negativeRightBearing && a.kind == b.kind &&
           a.han == b.han && a.breakAfterIdeograph == b.breakAfterIdeograph;
}

// A text ends at its first NUL character: a NUL byte, or for UTF-16 a zero unit.
std::string_view untilNul(std::string_view text, TextEncoding encoding = TextEncoding::Utf8) {
    if (encoding != TextEncoding::Utf16Le && encoding != TextEncoding::Utf16Be)
        return text.substr(0, std::min(text.size(), text.find('\0')));
    for (std::size_t at = 0; at + 1 < text.size(); at += 2)
        if (text[at] == 0 && text[at + 1] == 0)
            return text.substr(0, at);
    return text;
}

std::size_t digestOf(const TextArena::Text& text) {
    return std::hash<std::u16string_view>()(text.view());
}

} // namespace

struct QtTextBoxes::Box {
    int width = 0;
    std::string face = kTemplateFace;
    int points = kTemplatePoints;
    Colour colour = kAutomaticColour;
    bool visible = false;
    TextArena::Text text;     // while laid out, read lately, or without a source
    TextArena::Bytes pending; // the bytes given, until the layout decodes them
    TextEncoding encoding = TextEncoding::Utf8;
    std::size_t units = 0;  // of the text, also once it has gone
    std::size_t digest = 0; // of the text laid out, to know it again
    TextSource source;
    bool lost = false;   // the source could not give the text again
    bool recent = false; // in m_recent
    LineStarts lines;
    std::shared_ptr<Job> job; // the layout that will make `lines` current

    // The text went and comes only from the source: such a layout runs on
    // the boxes' own thread.
    bool needsSource() const { return text.empty() && pending.empty() && units > 0; }

    int wrapWidth() const { return std::max(1, width - kInnerMargins); }
};

// One layout of one box. Whoever claims it first (a worker, or the caller's
// thread in a query) runs it; the others wait for `done`.
struct QtTextBoxes::Job {
    Job(Box& b, std::shared_ptr<CharMetrics> m)
        : box(b), metrics(std::move(m)), done(finished.get_future().share()) {}
    Box& box;
    std::shared_ptr<CharMetrics> metrics;
    std::atomic<bool> claimed{false};
    std::atomic<bool> cancel{false};
    bool keep = false; // the text stays after the layout: the box is a recent one
    std::promise<void> finished;
    std::shared_future<void> done;

    bool isDone() const { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
};

QtTextBoxes::QtTextBoxes(int workerThreads, std::string cacheDirectory)
    // Buffers kept for the chunks in work: their bytes, their texts and the
    // recent texts. Without workers, a box at a time.
    : m_texts(workerThreads > 0 ? static_cast<std::size_t>(workerThreads) + 3 : 1),
      m_workers(std::max(0, workerThreads)), m_cacheDirectory(std::move(cacheDirectory)) {
    if (m_workers > 0) {
        m_pool.setMaxThreadCount(m_workers);
        m_pool.setExpiryTimeout(-1); // keep the threads and their font caches
    }
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDelayMs);
    QObject::connect(&m_saveTimer, &QTimer::timeout, [this] { saveMeasures(); });
}

QtTextBoxes::~QtTextBoxes() {
    for (auto& box : m_boxes)
        cancelLayout(*box);
    m_pool.waitForDone();
    saveMeasures();
}

QtTextBoxes::Box* QtTextBoxes::find(BoxId id) {
    if (id < 1 || static_cast<std::size_t>(id) > m_boxes.size())
        return nullptr;
    return m_boxes[static_cast<std::size_t>(id) - 1].get();
}

BoxId QtTextBoxes::copyTemplate() {
    m_boxes.push_back(std::make_unique<Box>());
    return static_cast<BoxId>(m_boxes.size());
}

void QtTextBoxes::setWidth(BoxId id, int pixels) {
    Box* box = find(id);
    if (!box || box->width == pixels)
        return;
    cancelLayout(*box);
    box->width = pixels;
    queueLayout(*box);
}

void QtTextBoxes::setCharFormat(BoxId id, const std::string& face, int points, Colour colour) {
    Box* box = find(id);
    if (!box)
        return;
    box->colour = colour; // the colour does not move a line break
    if (box->face == face && box->points == points)
        return;
    cancelLayout(*box);
    box->face = face;
    box->points = points;
    queueLayout(*box);
}

void QtTextBoxes::setVisible(BoxId id, bool visible) {
    if (Box* box = find(id))
        box->visible = visible;
}

void QtTextBoxes::setText(BoxId id, std::string_view text, TextEncoding encoding, TextSource source) {
    Box* box = find(id);
    if (!box)
        return;
    cancelLayout(*box);
    forget(*box);
    const std::string_view bytes = untilNul(text, encoding);
    // First, so that their memory can be used again at once.
    box->text = {};
    box->pending = {};
    box->units = 0;
    box->lost = false;
    box->encoding = encoding;
    box->source = std::move(source);
    try {
        if (box->source) {
            // Decoded by the layout, on a worker where there is one.
            box->pending = m_texts.allocateBytes(bytes.size(), false);
            if (!bytes.empty())
                std::memcpy(box->pending.data(), bytes.data(), bytes.size());
        } else {
            box->text = decode(bytes, encoding);
            box->units = box->text.size();
        }
    } catch (const std::bad_alloc&) {
        box->pending = {}; // out of memory: the box stays empty rather than fail
    }
    queueLayout(*box);
}

TextArena::Text QtTextBoxes::decode(std::string_view bytes, TextEncoding encoding) {
    try {
        // No encoding gives more UTF-16 units than it has bytes: one pass
        // into room for that many, no counting pass first.
        TextArena::Text text = m_texts.allocate(bytes.size(), false);
        text.shrink(DecodeToUtf16Into(bytes, encoding, text.data()));
        return text;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool QtTextBoxes::ensureText(Box& box) {
    settle(box);
    if (!box.text.empty() || box.units == 0) {
        if (box.source)
            touch(box);
        return true;
    }
    if (!fetchText(box))
        return false;
    touch(box);
    return true;
}

bool QtTextBoxes::fetchText(Box& box) {
    if (!box.source || box.lost)
        return false;
    std::string bytes;
    bool given = false;
    try {
        given = box.source(bytes);
    } catch (...) {
        given = false;
    }
    TextArena::Text text = given ? decode(untilNul(bytes, box.encoding), box.encoding) : TextArena::Text();
    // Lines laid out over another text would cut this one anywhere, and
    // another text is no part of this book.
    if (text.size() != box.units || digestOf(text) != box.digest) {
        box.lost = true;
        return false;
    }
    box.text = std::move(text);
    return true;
}

void QtTextBoxes::touch(Box& box) {
    if (box.recent)
        m_recent.erase(std::find(m_recent.begin(), m_recent.end(), &box));
    m_recent.push_back(&box);
    box.recent = true;
    while (m_recent.size() > kRecentTexts) {
        Box* old = m_recent.front();
        m_recent.pop_front();
        old->recent = false;
        if (old->source && !old->job)
            old->text = {};
    }
}

void QtTextBoxes::forget(Box& box) {
    if (!box.recent)
        return;
    m_recent.erase(std::find(m_recent.begin(), m_recent.end(), &box));
    box.recent = false;
}

bool QtTextBoxes::holdsText(BoxId id) {
    Box* box = find(id);
    if (!box)
        return false;
    settle(*box);
    return !box->text.empty();
}

bool QtTextBoxes::laidOut(BoxId id) {
    Box* box = find(id);
    return !box || !box->job || box->job->isDone();
}

bool QtTextBoxes::waitLaidOut(BoxId id, int timeoutMs) {
    Box* box = find(id);
    if (!box || !box->job)
        return true;
    // Nobody has it: laid out here by settle.
    if (box->job->claimed.load() &&
        !helpUntilDone(*box->job,
                       std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs))))
        return false;
    settle(*box);
    return true;
}

bool QtTextBoxes::helpUntilDone(Job& job, std::optional<std::chrono::steady_clock::time_point> deadline) {
    // A worker has it: lay out boxes queued after it meanwhile, one at a time.
    while (!job.isDone() && (!deadline || std::chrono::steady_clock::now() < *deadline)) {
        if (const std::shared_ptr<Job> other = claimQueued()) {
            run(*other);
            continue;
        }
        if (deadline)
            job.done.wait_until(*deadline);
        else
            job.done.wait();
    }
    return job.isDone();
}

int QtTextBoxes::lineCount(BoxId id) {
    Box* box = find(id);
    if (!box)
        return 0;
    settle(*box);
    return static_cast<int>(box->lines.size());
}

std::string QtTextBoxes::lineText(BoxId id, int k) {
    Box* box = find(id);
    if (!box)
        return {};
    settle(*box);
    if (k < 0 || static_cast<std::size_t>(k) >= box->lines.size() || !ensureText(*box))
        return {};
    const std::size_t next = static_cast<std::size_t>(k) + 1;
    const std::size_t size = box->text.size();
    const std::size_t end =
        next < box->lines.size() ? std::min(size, static_cast<std::size_t>(box->lines.at(next))) : size;
    const std::size_t start = std::min(end, static_cast<std::size_t>(box->lines.at(next - 1)));
    std::u16string_view line = box->text.view().substr(start, end - start);
    // The paragraph break after a paragraph's last line is no part of it.
    if (!line.empty() && line.back() == u'\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == u'\r')
        line.remove_suffix(1);
    std::size_t keep = std::min<std::size_t>(line.size(), kMaxLineChars);
    // A cut never splits a character beyond the first plane.
    if (keep < line.size() && keep > 0 && line[keep - 1] >= 0xD800 && line[keep - 1] <= 0xDBFF)
        --keep;
    return Utf16ToUtf8(line.substr(0, keep));
}

int QtTextBoxes::findText(BoxId id, const std::string& text) {
    Box* box = find(id);
    if (!box)
        return -1;
    const std::u16string needle = Utf8ToUtf16(untilNul(text));
    if (needle.empty() || !ensureText(*box))
        return -1;
    const std::size_t at = box->text.view().find(needle);
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

int QtTextBoxes::lineOfOffset(BoxId id, int offset) {
    Box* box = find(id);
    if (!box)
        return -1;
    settle(*box);
    return static_cast<int>(box->lines.lineOf(offset));
}

int QtTextBoxes::lineStartOffset(BoxId id, int k) {
    Box* box = find(id);
    if (!box)
        return -1;
    settle(*box);
    if (k < 0 || static_cast<std::size_t>(k) >= box->lines.size())
        return -1;
    return box->lines.at(static_cast<std::size_t>(k));
}

std::vector<std::int32_t> QtTextBoxes::lineStarts(BoxId id) {
    Box* box = find(id);
    if (!box)
        return {};
    settle(*box);
    return box->lines.all();
}

void QtTextBoxes::settle(Box& box) {
    const std::shared_ptr<Job> job = box.job;
    if (!job)
        return;
    if (!job->claimed.exchange(true))
        run(*job);
    else
        helpUntilDone(*job, std::nullopt);
    box.job.reset();
    // Left by a layout for a box that has since stopped being a recent one.
    if (box.source && !box.recent && !box.text.empty())
        box.text = {};
    // Restarted by every layout, so the measures are stored once a load is over.
    if (hasUnsavedMeasures())
        m_saveTimer.start();
}

void QtTextBoxes::cancelLayout(Box& box) {
    const std::shared_ptr<Job> job = box.job;
    if (!job)
        return;
    job->cancel = true;
    if (!job->claimed.exchange(true))
        job->finished.set_value(); // nobody started it: nothing to stop
    job->done.wait();
    box.job.reset();
}

void QtTextBoxes::queueLayout(Box& box) {
    if (box.text.empty() && box.pending.empty() && box.units == 0) {
        box.lines = LineStarts();
        return;
    }
    auto job = std::make_shared<Job>(box, metricsFor(box.face, box.points));
    job->keep = box.recent;
    box.job = job;
    // A font measured afresh is measured on one thread only: a worker would
    // load every glyph a second time.
    if (m_workers == 0 || !m_fonts.back().measured || box.needsSource())
        return; // the first query lays it out
    while (!m_queue.empty() && m_queue.front()->claimed)
        m_queue.pop_front();
    m_queue.push_back(job);
    m_pool.start([this, job] {
        if (!job->claimed.exchange(true))
            run(*job);
    });
}

std::shared_ptr<QtTextBoxes::Job> QtTextBoxes::claimQueued() {
    while (!m_queue.empty()) {
        std::shared_ptr<Job> job = std::move(m_queue.front());
        m_queue.pop_front();
        if (!job->claimed.exchange(true))
            return job;
    }
    return nullptr;
}

void QtTextBoxes::run(Job& job) {
    Box& box = job.box;
    if (box.text.empty() && !box.pending.empty()) {
        box.text = decode(box.pending.view(), box.encoding);
        box.units = box.text.size();
        box.digest = digestOf(box.text);
        box.pending = {};
    } else if (box.needsSource() && !fetchText(box)) {
        job.finished.set_value(); // the lines laid out before stay
        return;
    }
    layout(box, *job.metrics, job.cancel);
    if (box.source && !job.keep)
        box.text = {};
    job.finished.set_value();
}

// Runs on a worker or on the caller's thread. Reads the box's text and format,
// which stay unchanged until the job is done, and writes only its lines.
void QtTextBoxes::layout(Box& box, CharMetrics& metrics, const std::atomic<bool>& cancel) {
    std::vector<std::int32_t> lines;
    bool done = false;
    try {
        const QFont font = MakeFont(box.face, box.points);
        lines.reserve(box.text.size() / 16 + 1);
        LineBreaker breaker(metrics, font, box.wrapWidth());
        done = breaker.breakText(box.text.view(), lines, &cancel);
    } catch (...) {
        // Out of memory: the box keeps its text on one line rather than fail.
        lines.clear();
        lines.push_back(0);
        done = true;
    }
    if (!done)
        return; // cancelled: a new layout or an emptied text follows
    box.lines = LineStarts(lines);
}

// The caller's thread keeps the measured fonts; a few, for re-layouts that go
// back and forth between sizes.
std::shared_ptr<CharMetrics> QtTextBoxes::metricsFor(const std::string& face, int points) {
    constexpr std::size_t kKeptFonts = 4;
    auto known = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const FontMetrics& f) {
        return f.face == face && f.points == points && f.ratio == m_ratio;
    });
    FontMetrics font;
    if (known != m_fonts.end()) {
        font = std::move(*known);
        m_fonts.erase(known);
    } else {
        font = {face, points, m_ratio, std::make_shared<CharMetrics>(), {}, 0, true};
        readMeasures(font);
        if (m_fonts.size() >= kKeptFonts) {
            saveMeasures();
            m_fonts.erase(m_fonts.begin());
        }
    }
    m_fonts.push_back(std::move(font));
    return m_fonts.back().metrics;
}

void QtTextBoxes::readMeasures(FontMetrics& font) {
    if (m_cacheDirectory.empty())
        return;
    const QFont qfont = MakeFont(font.face, font.points);
    font.cacheKey = AdvanceCacheKey(qfont, font.ratio);
    // The probes are measured in any case, so that every file holds them.
    CharMetrics::Measurer measurer(qfont);
    CharMetrics& metrics = *font.metrics;
    metrics.prepare(measurer);
    for (const char16_t c : kProbes)
        metrics.at(c, measurer);

    const std::vector<CharMetrics::Known> stored =
        ReadAdvanceCache(AdvanceCachePath(m_cacheDirectory, font.cacheKey), font.cacheKey);
    const bool holds =
        !stored.empty() && std::all_of(std::begin(kProbes), std::end(kProbes), [&](char16_t c) {
            const auto at = std::lower_bound(stored.begin(), stored.end(), c,
                                             [](const CharMetrics::Known& k, char16_t v) { return k.c < v; });
            return at != stored.end() && at->c == c && sameEntry(at->entry, metrics.at(c, measurer));
        });
    if (holds)
        metrics.adopt(stored);
    // A file that does not hold, or none, is written anew after the next layout.
    font.saved = holds ? metrics.knownCount() : 0;
    font.measured = holds;
}

bool QtTextBoxes::hasUnsavedMeasures() const {
    return std::any_of(m_fonts.begin(), m_fonts.end(), [](const FontMetrics& font) {
        return !font.cacheKey.empty() && font.metrics->knownCount() != font.saved;
    });
}

void QtTextBoxes::saveMeasures() {
    m_saveTimer.stop();
    for (FontMetrics& font : m_fonts) {
        if (font.cacheKey.empty())
            continue;
        const std::size_t known = font.metrics->knownCount();
        if (known == font.saved)
            continue;
        WriteAdvanceCache(AdvanceCachePath(m_cacheDirectory, font.cacheKey), font.cacheKey,
                          font.metrics->known());
        font.saved = known; // a failed write is not tried again until more is measured
        font.measured = true;
    }
}

} // namespace tav
