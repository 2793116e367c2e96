#include "host/qt/MainWindow.h"

#include "host/qt/ProgramIcon.h"
#include "host/qt/QtCanvas.h"
#include "host/qt/QtListSurface.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>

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
    setAcceptDrops(true);
    setGeometry(50, 50, 400, 500);
    m_canvas->setGeometry(0, 0, 400, 500);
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
