/*
 * Runs the reader's window, dialogs and message loop on Qt. Signals from the window, its canvas
 * and the signal watcher are passed to the event sink, while the methods act on the widgets. Text
 * crosses this border as GBK and is a QString on the Qt side. The main window and the canvas are
 * real widgets; other controls are kept here as rectangles and visibility flags. loadMainWindow
 * shows the window, runMessageLoop then handles events, and endProgram sets the exit code and may
 * come before the loop starts.
 */
#include "host/qt/QtHost.h"

#include "host/qt/MainWindow.h"
#include "host/qt/QtCanvas.h"
#include "host/qt/QtText.h"
#include "host/qt/SignalWatcher.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

namespace tav {

QtHost::QtHost(std::string runDirectory)
    : m_runDirectory(std::move(runDirectory)), m_window(std::make_unique<MainWindow>()) {
    m_clock.start();
    // Hiding or closing the last window must not end the loop by itself; endProgram does that with
    // its own exit code.
    QApplication::setQuitOnLastWindowClosed(false);
    // The designed places of the controls that have no widget of their own yet.
    m_geometry[Control::ListSurface] = QRect(6, 20, 200, 450);
    m_geometry[Control::ListTemplate] = QRect(368, 104, 24, 24);
    m_geometry[Control::ListBar] = QRect(205, 20, 16, 450);
    // Starts out of sight: top -30 plus height 22 puts its lower edge at -8, above the top of the
    // area.
    m_geometry[Control::EditTemplate] = QRect(8, -30, 400, 22);

    MainWindow* window = m_window.get();
    // The window is the context object of these connections, so they end with it. The sink is
    // tested at each signal because events can arrive while none is set.
    QObject::connect(window, &MainWindow::closeRequested, window, [this] {
        if (m_sink)
            m_sink->onCloseRequested();
    });
    QObject::connect(window, &MainWindow::fileDropped, window, [this](const QString& path) {
        if (m_sink)
            m_sink->onFileDropped(ToGbk(path));
    });
    QObject::connect(window->canvas(), &QtCanvas::leftPressed, window, [this](int x, int y) {
        if (m_sink)
            m_sink->onCanvasLeftPress(x, y);
    });
    QObject::connect(window->canvas(), &QtCanvas::rightPressed, window, [this](int x, int y) {
        if (m_sink)
            m_sink->onCanvasRightPress(x, y);
    });
    m_signals = new SignalWatcher(window);
    // A request to end the process takes the same way as closing the window, so the reader can
    // save its place first.
    QObject::connect(m_signals, &SignalWatcher::endRequested, window, [this] {
        if (m_sink)
            m_sink->onCloseRequested();
    });
}

QtHost::~QtHost() = default;

void QtHost::loadMainWindow() {
    // Shown before the sink is told, so the handler already has a visible window to work with.
    m_window->show();
    if (m_sink)
        m_sink->onMainWindowCreated();
}

int QtHost::runMessageLoop() {
    // The program may have ended before the loop began, for example from onMainWindowCreated.
    // QApplication::exit has no effect then, so starting the loop would leave it running with
    // nothing to stop it.
    if (m_ended)
        return m_exitCode;
    m_looping = true;
    const int code = QApplication::exec();
    m_looping = false;
    return m_ended ? m_exitCode : code;
}

void QtHost::destroyMainWindow() {
    // The window is hidden, not deleted: this can be called from a handler of the window's own
    // signal, and canvas() must still give a live object until the host is destroyed.
    m_window->hide();
    endProgram(0);
}

void QtHost::endProgram(int exitCode) {
    // The end is recorded before the loop is told, so runMessageLoop returns this code whether it
    // is running now or called later.
    m_ended = true;
    m_exitCode = exitCode;
    if (m_looping)
        QApplication::exit(exitCode);
}

// Creates an empty rectangle for a control that has none, which suits the setters. The const
// getters use find instead and answer 0 for such a control.
QRect& QtHost::geometryOf(Control c) { return m_geometry[c]; }

int QtHost::controlWidth(Control c) const {
    switch (c) {
    case Control::MainWindow:
        return m_window->width();
    case Control::Canvas:
        return m_window->canvas()->width();
    default: {
        auto it = m_geometry.find(c);
        return it == m_geometry.end() ? 0 : it->second.width();
    }
    }
}

int QtHost::controlHeight(Control c) const {
    switch (c) {
    case Control::MainWindow:
        return m_window->height();
    case Control::Canvas:
        return m_window->canvas()->height();
    default: {
        auto it = m_geometry.find(c);
        return it == m_geometry.end() ? 0 : it->second.height();
    }
    }
}

void QtHost::setControlWidth(Control c, int pixels) {
    switch (c) {
    case Control::MainWindow:
        m_window->resize(pixels, m_window->height());
        break;
    case Control::Canvas:
        // The canvas keeps its drawing across a resize and fills new area with its background
        // colour.
        m_window->canvas()->resize(pixels, m_window->canvas()->height());
        break;
    default:
        geometryOf(c).setWidth(pixels);
    }
}

void QtHost::setControlHeight(Control c, int pixels) {
    switch (c) {
    case Control::MainWindow:
        m_window->resize(m_window->width(), pixels);
        break;
    case Control::Canvas:
        m_window->canvas()->resize(m_window->canvas()->width(), pixels);
        break;
    default:
        geometryOf(c).setHeight(pixels);
    }
}

void QtHost::setControlVisible(Control c, bool visible) {
    switch (c) {
    case Control::MainWindow:
        m_window->setVisible(visible);
        break;
    case Control::Canvas:
        m_window->canvas()->setVisible(visible);
        break;
    default:
        // Only recorded, since these controls have no widget here to show or hide.
        m_visible[c] = visible;
    }
}

void QtHost::setWindowTitle(const std::string& title) { m_window->setWindowTitle(FromGbk(title)); }

void QtHost::setAlwaysOnTop(bool onTop) {
    m_onTop = onTop;
    // Changing the flag on the native window updates the window manager's state
    // without unmapping the window, as QWidget::setWindowFlags would.
    if (QWindow* handle = m_window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    else
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

void QtHost::processPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtHost::wait(int milliseconds) {
    // Events go on being handled during the wait, so sink handlers can run before this returns and
    // callers must expect changed state. The loop is also the timer's receiver, so a timer
    // outliving it calls nothing.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

LocalTime QtHost::localTime() const {
    // The clock is read once, so the date and the time belong together even at midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().month(), now.date().day(), now.time().hour(), now.time().minute(), now.time().second()};
}

Canvas& QtHost::canvas() { return *m_window->canvas(); }

MessageResult QtHost::messageBox(const std::string& text, int style, const std::string& title) {
    QMessageBox box(m_window.get());
    box.setWindowTitle(title.empty() ? QStringLiteral("信息：") : FromGbk(title));
    box.setText(FromGbk(text));
    box.setIcon((style & msgbox::kErrorIcon) ? QMessageBox::Critical : QMessageBox::NoIcon);
    // The low four bits choose the buttons and the icon is a separate flag, so kYesNo with
    // kErrorIcon gives Yes and No under the error icon. An unlisted choice gets Ok alone.
    switch (style & 0xF) {
    case msgbox::kOkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case msgbox::kYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
    }
    // A message must be seen even when the reader sits above everything else.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Closing the box with Escape counts as Cancel or No where that button is present, and as Ok
    // when it is the sole button.
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return MessageResult::Cancel;
    case QMessageBox::Yes:
        return MessageResult::Yes;
    case QMessageBox::No:
        return MessageResult::No;
    default:
        return MessageResult::Ok;
    }
}

std::optional<std::string> QtHost::openFileDialog(const std::string& title, const std::string& initialName,
                                                  const std::string& filter,
                                                  const std::string& initialDirectory) {
    // "label|pattern|label|pattern" becomes Qt's "label (pattern);;label (pattern)".
    // The initial name, a pattern list such as "*.txt;*.epub", comes first so the
    // dialog opens showing every kind of book at once.
    QStringList filters;
    // With "*.txt;*.epub" the first filter reads "*.txt;*.epub (*.txt *.epub)", as Qt separates
    // patterns by spaces. A plain file name without "*" adds no filter.
    const QString patterns = FromGbk(initialName);
    if (patterns.contains(QLatin1Char('*')))
        filters << QStringLiteral("%1 (%2)").arg(patterns, QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' ')));
    const QStringList parts = FromGbk(filter).split(QLatin1Char('|'));
    // Takes whole pairs, so a last label without a pattern is left out: "Text|*.txt|All" gives one
    // filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));

    QFileDialog dialog(m_window.get(), FromGbk(title), QString::fromUtf8(GbkToUtf8(initialDirectory)));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Cancelling gives nullopt, which the caller can tell apart from a path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ToGbk(dialog.selectedFiles().constFirst());
}

} // namespace tav
