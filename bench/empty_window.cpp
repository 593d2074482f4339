#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

// QApplication and one 1280x720 window. Reports its first painted frame on stderr, in milliseconds of
// the monotonic clock, and exits after it (or stays open with --stay, to be measured for memory).
namespace {
class Window final : public QWidget {
public:
    explicit Window(bool stay)
        : m_stay(stay)
    {
        resize(1280, 720);
    }

protected:
    bool event(QEvent* e) override
    {
        const bool result = QWidget::event(e);
        // Measured like the program: once the first paint pass and its flush have run.
        if (e->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            QTimer::singleShot(0, this, [this] {
                timespec ts {};
                clock_gettime(CLOCK_MONOTONIC, &ts);
                std::fprintf(
                    stderr, "VELMORA_BENCH first_frame %.3f\n", double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6);
                std::fflush(stderr);
                if (!m_stay)
                    QApplication::quit();
            });
        }
        return result;
    }

private:
    bool m_stay;
    bool m_reported = false;
};
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Window w(app.arguments().contains(QStringLiteral("--stay")));
    w.show();
    return app.exec();
}
