#pragma once

#include "LineStarts.h"
#include "TextArena.h"
#include "host/api/TextBoxes.h"

#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav {

class CharMetrics;

// The hidden wrapping text boxes, without widgets: a box keeps its text as
// UTF-16 and where each display line starts (LineStarts), nothing laid out.
//
// A box given a source keeps its text only while it is laid out and while it
// is one of the few whose lines were read last (kRecentTexts: the page's
// chunk and its neighbours); the rest of a book is its line starts alone, and
// a line's text or a search takes the chunk from the source again, decoded
// anew and checked to be as long as the text laid out. A text the source can
// no longer give reads as empty lines, and is not asked for again. Such a
// box's bytes are decoded by its layout, on a worker where there is one.
//
// Lines break as QTextLayout breaks them (see LineBreaker) with the box's
// font from MakeFont and a wrap width of the box width less 10 pixels, the
// inner margins of a rich-edit box; so a line drawn at x = 18 on a canvas 8
// pixels wider than the box ends inside it. CR LF, CR and LF each end a
// paragraph; the break belongs to no line's text.
//
// Offsets (findText, lineOfOffset) count UTF-16 units of the box's text, where
// CR LF counts two. A text ends at its first NUL byte.
//
// A box is laid out when a query first needs its lines, on the calling thread.
// With worker threads, setText queues the box's layout instead, workers take
// queued layouts, and a query of a box not laid out yet runs its layout itself,
// or, when a worker has it, runs other queued layouts meanwhile; the lines are
// the same whichever thread lays a box out. Workers cost memory (each thread
// loads its own copy of the glyphs it measures, or which QTextLayout lays out),
// so there are none unless asked for; the reader asks for LayoutThreadCount().
// A layout that needs its text from the source again (a new width or font
// for a box that let its text go) runs on the calling thread, as sources are
// called there only. Must be destroyed while the QGuiApplication exists.
//
// Given a cache directory, each font's measured characters are read from it
// when the font is first used (AdvanceCache), provided a few characters
// measured afresh agree with the stored ones (the font may render otherwise
// now, say with other hinting settings), and written back a while after a
// layout measured new ones, and when the boxes go.
class QtTextBoxes : public TextBoxes {
public:
    explicit QtTextBoxes(int workerThreads = 0, std::string cacheDirectory = {});
    ~QtTextBoxes() override;
    QtTextBoxes(const QtTextBoxes&) = delete;
    QtTextBoxes& operator=(const QtTextBoxes&) = delete;

    BoxId copyTemplate() override;
    void setWidth(BoxId box, int pixels) override;
    void setCharFormat(BoxId box, const std::string& face, int points, Colour colour) override;
    void setVisible(BoxId box, bool visible) override;
    void setText(BoxId box, std::string_view text, TextEncoding encoding = TextEncoding::Utf8,
                 TextSource source = {}) override;

    bool laidOut(BoxId box) override;
    bool waitLaidOut(BoxId box, int timeoutMs) override;
    int lineCount(BoxId box) override;
    std::string lineText(BoxId box, int k) override;
    int findText(BoxId box, const std::string& text) override;
    int lineOfOffset(BoxId box, int offset) override;
    int lineStartOffset(BoxId box, int k) override;

    // The line starts of a box, for checks and benchmarks; empty for an unknown box.
    std::vector<std::int32_t> lineStarts(BoxId box);

    // Writes the measures of every font that measured new characters since it
    // was read or last written; without a cache directory, nothing.
    void saveMeasures();

    // Device pixels to a logical pixel on the screen the text is shown on. The
    // measures are kept, and cached on disk, for each ratio apart: moving to
    // another screen never reuses widths measured for another ratio.
    void setPixelRatio(double ratio) { m_ratio = ratio; }
    double pixelRatio() const { return m_ratio; }

    // Every line is at most this many characters long as lineText returns it.
    static constexpr int kMaxLineChars = 8187;
    // The wrap width is the box width less the box's inner margins.
    static constexpr int kInnerMargins = 10;
    // Boxes with a source that keep their text after their lines were read.
    static constexpr std::size_t kRecentTexts = 3;

    // Whether the box holds its text now (for checks and benchmarks).
    bool holdsText(BoxId box);

private:
    struct Box;
    struct Job;
    struct FontMetrics {
        std::string face;
        int points = 0;
        double ratio = 1;
        std::shared_ptr<CharMetrics> metrics;
        std::string cacheKey;  // empty without a cache directory
        std::size_t saved = 0; // characters known when last read or written
        bool measured = true;  // the characters come measured (from the cache, or stored since)
    };

    Box* find(BoxId id);
    // Makes the box's lines current, laying it out here if nobody has started.
    void settle(Box& box);
    // Before the box's text or format changes: stops its layout.
    void cancelLayout(Box& box);
    void queueLayout(Box& box);
    std::shared_ptr<Job> claimQueued();
    // Lays out queued boxes while a worker has the job, until it is done or
    // the deadline (if any) passes; true when it is done.
    bool helpUntilDone(Job& job, std::optional<std::chrono::steady_clock::time_point> deadline);
    void run(Job& job);
    static void layout(Box& box, CharMetrics& metrics, const std::atomic<bool>& cancel);
    // Decodes bytes into a text of the arena; empty when memory runs out.
    TextArena::Text decode(std::string_view bytes, TextEncoding encoding);
    // The box's text is there: laid out, and taken from its source if it was
    // let go; false when the source could not give it.
    bool ensureText(Box& box);
    // Takes the text from the box's source; false when it cannot.
    bool fetchText(Box& box);
    // The text was read: the box is the most recent one, and the least recent
    // beyond kRecentTexts let their texts go.
    void touch(Box& box);
    void forget(Box& box);
    std::shared_ptr<CharMetrics> metricsFor(const std::string& face, int points);
    // Fills a new font's table from the cache when the cache still holds.
    void readMeasures(FontMetrics& font);
    bool hasUnsavedMeasures() const;

    TextArena m_texts; // outlives the boxes, whose texts it holds
    std::vector<std::unique_ptr<Box>> m_boxes;
    std::deque<Box*> m_recent; // boxes with a source holding their text for queries, the newest last
    std::deque<std::shared_ptr<Job>> m_queue; // in the order queued; the caller's thread only
    std::vector<FontMetrics> m_fonts;         // measured fonts, the one used last at the back
    int m_workers;
    QThreadPool m_pool;
    std::string m_cacheDirectory;
    double m_ratio = 1;
    QTimer m_saveTimer;
};

} // namespace tav
