#include "host/qt/MainWindow.h"

#include "host/qt/ProgramIcon.h"
#include "host/qt/QtCanvas.h"
#include "host/qt/QtListSurface.h"
#include "host/qt/X11Connection.h"
#include "host/qt/common/FixedWindowSize.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWindow>

namespace tav {
namespace {

QString firstLocalFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

} // namespace

MainWindow::MainWindow() : m_canvas(new QtCanvas(this)), m_list(new QtListSurface(m_canvas)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Tavrelo"));
    setWindowIcon(ProgramIcon());
    // On X11 the window has an alpha channel and draws the page's key colour
    // transparent, which a compositing manager shows; without one the window's
    // shape cuts the key out. A compositor may start or stop at any time, so
    // the channel is there from the start.
    if (LiveX11Connection())
        setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    SetFixedWindowGeometry(*this, QRect(50, 50, 400, 500));
    m_canvas->setGeometry(0, 0, 400, 500);
}

std::uint32_t MainWindow::nativeId() const {
    const QWindow* handle = windowHandle();
    return handle && handle->handle() ? static_cast<std::uint32_t>(handle->winId()) : 0;
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange)
        emit activationChanged(isActiveWindow());
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The reader decides: it saves its place, then destroys the window itself.
    event->ignore();
    emit closeRequested();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!firstLocalFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    // Of several files dropped at once, the first is opened.
    const QString path = firstLocalFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    emit fileDropped(path);
}

} // namespace tav
