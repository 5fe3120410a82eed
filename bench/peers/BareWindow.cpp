// The floor under the launcher's start: a bare Qt Widgets window of the launcher's size
// (frameless, one label) that starts, paints once and ends. bench_launcher_start times it
// beside the launcher.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {

class TBareWindow final : public QLabel {
public:
    TBareWindow() : QLabel(QStringLiteral(u"启动测速"))
    {
        setWindowFlags(Qt::FramelessWindowHint);
        resize(867, 461); // the default skin's window
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (m_painted)
            return;
        m_painted = true;
        std::fputs("painted\n", stderr);
        std::fflush(stderr);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TBareWindow window;
    window.show();
    return app.exec();
}
