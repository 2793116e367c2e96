#pragma once

#include <QWidget>

namespace tav {

class QtCanvas;

// The main window "窗口": borderless, always on top, class "Tavrelo", the
// canvas filling it. Close requests and dropped files go to the reader.
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    MainWindow();

    QtCanvas* canvas() const { return m_canvas; }

signals:
    void closeRequested();
    void fileDropped(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QtCanvas* m_canvas;
};

} // namespace tav
