/*
 * Carries out the host calls that need more than a stored value: control sizes, event handling,
 * waiting, time and dialogs. Dialogs answer at once and leave a trace that callers can read back.
 */
#include "tools/ToolHost.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <utility>

namespace tav {

ToolHost::ToolHost(std::string runDirectory, Canvas* canvas, int layoutThreads)
    : m_runDirectory(std::move(runDirectory)), m_canvas(canvas), m_boxes(layoutThreads) {
    // uptimeMs() and wait() read this clock, whose elapsed time is undefined until it is started.
    m_clock.start();
}

void ToolHost::setControlWidth(Control c, int pixels) {
    m_controls.setWidth(c, pixels);
    // Only the built-in canvas follows; one passed to the constructor keeps its own size.
    if (c == Control::Canvas)
        m_nullCanvas.setSize(pixels, m_nullCanvas.height());
}

void ToolHost::setControlHeight(Control c, int pixels) {
    m_controls.setHeight(c, pixels);
    if (c == Control::Canvas)
        m_nullCanvas.setSize(m_nullCanvas.width(), pixels);
}

void ToolHost::processPendingEvents() {
    QCoreApplication::processEvents();
    if (m_onPending)
        m_onPending();
}

void ToolHost::wait(int milliseconds) {
    const std::int64_t end = uptimeMs() + milliseconds;
    while (uptimeMs() < end) {
        processPendingEvents();
        QThread::msleep(static_cast<unsigned long>(std::min<std::int64_t>(10, end - uptimeMs())));
    }
}

LocalTime ToolHost::localTime() const {
    // One reading serves all the fields, so they agree even at midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
            now.time().second()};
}

MessageResult ToolHost::messageBox(const std::string& text, int style, const std::string& title) {
    m_messages.push_back({text, style, title, m_onTop});
    // Only the low four bits of the style pick the answer.
    return (style & 0xF) == msgbox::kYesNo ? MessageResult::Yes : MessageResult::Ok;
}

std::optional<std::string> ToolHost::openFileDialog(const std::string&, const std::string&,
                                                    const std::string&, const std::string&) {
    ++m_fileDialogs;
    // Takes the queued answer out, so the next dialog is cancelled unless another is queued.
    return std::exchange(m_fileAnswer, std::nullopt);
}

} // namespace tav
