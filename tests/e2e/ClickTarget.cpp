// A plain window that records the clicks it receives, for the end-to-end tests
// of click-through: click_target X Y W H COLOUR FILE opens a window titled
// "click-target" filled with COLOUR at X,Y and appends "press X Y" (window
// coordinates) to FILE for each button press.
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QWidget>

namespace {

class Target final : public QWidget {
public:
    explicit Target(QString file) : m_file(std::move(file)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        QFile out(m_file);
        if (!out.open(QIODevice::Append))
            return;
        const QPoint at = event->position().toPoint();
        out.write(QStringLiteral("press %1 %2\n").arg(at.x()).arg(at.y()).toUtf8());
    }

private:
    QString m_file;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7)
        return 2;
    Target target(args[6]);
    target.setWindowTitle(QStringLiteral("click-target"));
    target.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    QPalette palette = target.palette();
    palette.setColor(QPalette::Window, QColor(args[5]));
    target.setPalette(palette);
    target.setAutoFillBackground(true);
    target.setGeometry(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt());
    target.show();
    return app.exec();
}
