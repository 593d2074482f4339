#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

// QApplication and one 1280x720 window. Reports the same start-up markers as the program on stderr
// (main entered, QApplication made, first paint pass started, first frame), in milliseconds of the
// monotonic clock and of processor time used, and exits after the first frame (or stays open with --stay, to be
// measured for memory).
namespace {
void mark(const char* event)
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    timespec cpu {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "VELMORA_BENCH %s %.3f %.3f\n", event, double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6,
        double(cpu.tv_sec) * 1000.0 + double(cpu.tv_nsec) / 1e6);
    std::fflush(stderr);
}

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
        // Measured like the program: the first paint pass starts, then once it and its flush have run.
        const bool firstPaint = e->type() == QEvent::Paint && !m_reported;
        if (firstPaint)
            mark("paint_started");
        const bool result = QWidget::event(e);
        if (firstPaint) {
            m_reported = true;
            QTimer::singleShot(0, this, [this] {
                mark("first_frame");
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
    mark("main_entered");
    QApplication app(argc, argv);
    mark("application_ready");
    Window w(app.arguments().contains(QStringLiteral("--stay")));
    w.show();
    return app.exec();
}
