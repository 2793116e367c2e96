#pragma once

#include "host/api/TextBoxes.h"

#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tav {

class CharMetrics;

// The hidden wrapping text boxes, without widgets: a box keeps its text as
// UTF-16 and one int32 start offset per display line, nothing laid out.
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
// Laying out runs in the background: setText queues the box's layout, worker
// threads take queued layouts, and a query of a box not laid out yet runs its
// layout on the calling thread, or, when a worker has it, runs other queued
// layouts meanwhile. One worker and the calling thread so keep two processors
// busy while the loader fills box after box. The lines are the same whichever
// thread lays a box out. Must be destroyed while the QGuiApplication exists.
class QtTextBoxes : public TextBoxes {
public:
    // With workerThreads 0 every layout runs in the first query that needs it.
    explicit QtTextBoxes(int workerThreads = 1);
    ~QtTextBoxes() override;
    QtTextBoxes(const QtTextBoxes&) = delete;
    QtTextBoxes& operator=(const QtTextBoxes&) = delete;

    BoxId copyTemplate() override;
    void setWidth(BoxId box, int pixels) override;
    void setCharFormat(BoxId box, const std::string& face, int points, Colour colour) override;
    void setVisible(BoxId box, bool visible) override;
    void setText(BoxId box, const std::string& text) override;

    int lineCount(BoxId box) override;
    std::string lineText(BoxId box, int k) override;
    int findText(BoxId box, const std::string& text) override;
    int lineOfOffset(BoxId box, int offset) override;

    // The line starts of a box, for checks and benchmarks; empty for an unknown box.
    std::vector<std::int32_t> lineStarts(BoxId box);

    // Every line is at most this many characters long as lineText returns it.
    static constexpr int kMaxLineChars = 8187;
    // The wrap width is the box width less the box's inner margins.
    static constexpr int kInnerMargins = 10;

private:
    struct Box;
    struct Job;
    struct FontContext;

    Box* find(BoxId id);
    // Makes the box's lines current, laying it out here if nobody has started.
    void settle(Box& box);
    // Before the box's text or format changes: stops its layout.
    void cancelLayout(Box& box);
    void queueLayout(Box& box);
    std::shared_ptr<Job> claimQueued();
    void run(Job& job);
    void layout(Box& box, const std::atomic<bool>& cancel);
    std::unique_ptr<FontContext> takeContext(const std::string& face, int points);
    void giveBackContext(std::unique_ptr<FontContext> context);

    std::vector<std::unique_ptr<Box>> m_boxes;
    std::deque<std::shared_ptr<Job>> m_queue; // in the order queued; the caller's thread only
    std::mutex m_contextsMutex;
    std::vector<std::unique_ptr<FontContext>> m_contexts; // idle per-font measurement tables
    int m_workers;
    QThreadPool m_pool;
};

} // namespace tav
