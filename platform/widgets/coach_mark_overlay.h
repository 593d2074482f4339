#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QPainterPath;
class QPushButton;
class QVBoxLayout;

namespace platform {

// One step of a tutorial: the widget to highlight and what to say about it.
struct CoachMarkStep {
    enum class Shape { RoundedRect, Circle };
    enum class Placement { Below, Above, Auto }; // Auto: the side with more room

    QString name; // identifies the step in the signals ("menu-key")
    // The widget to highlight. targetLookup, when set, is asked instead each time the step comes up,
    // for a target that exists only later (an entry of a drawer that opens on the previous step).
    QPointer<QWidget> target;
    std::function<QWidget*()> targetLookup;
    // Shown in the description box above the Skip and Next buttons; the overlay takes ownership.
    QWidget* content = nullptr;
    Shape shape = Shape::RoundedRect;
    int padding = 8; // room between the target and the edge of the hole
    qreal radius = 10; // corner radius of a rounded hole
    Placement placement = Placement::Below; // falls back to the other side when there is no room
    int margin = 20; // gap between the hole and the description box
    // false: Next (or a click on the target) only emits its signal and the owner calls next() when
    // ready, for instance after opening the drawer that holds the next target.
    bool advanceOnNext = true;
};

// A tutorial over a whole window: the window is dimmed except for a hole around the current step's
// target, and a description box beside the hole holds the step's content with "Skip" and "Next".
// A click on the target counts as Next. Tab stays on the two buttons. The back keys (Escape, the
// mouse's back button) are not the overlay's: they go on to the window's back handling, whose owner
// decides what back means while the tutorial runs (dismiss() it, say). Steps whose target is missing
// or hidden when they come up are passed over; the overlay follows the window's and the target's
// size and position. It ends with exactly one of finished() (after the last step, also when no step
// could be shown), skipped() or dismissed(), and then closes itself (set Qt::WA_DeleteOnClose to
// have it deleted). Connect the signals before start().
//
//   auto* tour = new CoachMarkOverlay(window());
//   tour->setAttribute(Qt::WA_DeleteOnClose);
//   CoachMarkStep menu;
//   menu.name = u"menu-key"_s;
//   menu.target = menuButton;
//   menu.content = new QLabel(text);
//   menu.advanceOnNext = false; // the owner opens the drawer, then calls tour->next()
//   tour->addStep(std::move(menu));
//   CoachMarkStep entry;
//   entry.targetLookup = [drawer] { return drawer->evaluationEntry(); }; // exists once the drawer is open
//   ...
//   connect(tour, &CoachMarkOverlay::nextClicked, ...);
//   tour->start();
class CoachMarkOverlay : public QWidget {
    Q_OBJECT
public:
    // `host` is normally the window; the overlay becomes its child and covers it.
    explicit CoachMarkOverlay(QWidget* host);
    ~CoachMarkOverlay() override;

    // Returns the index of the step.
    int addStep(CoachMarkStep step);
    int stepCount() const { return int(m_steps.size()); }
    // The step on screen; -1 before start() and after the end.
    int currentIndex() const { return m_current; }
    QString currentName() const;
    bool isRunning() const { return m_running; }

    void setSkipText(const QString& text);
    void setNextText(const QString& text);
    void setDimColor(const QColor& color);
    void setBoxColor(const QColor& color);
    void setBoxRadius(qreal radius);
    void setMaximumBoxWidth(int width);
    // For styling (font, colours) by the owner.
    QPushButton* skipButton() const { return m_skip; }
    QPushButton* nextButton() const { return m_next; }
    QWidget* descriptionBox() const { return m_box; }

    // The hole's bounding rectangle in the overlay's (= the host's) coordinates; empty when no step shows.
    QRect holeRect() const { return m_hole; }

public Q_SLOTS:
    // Shows the first step whose target can be seen.
    void start();
    // Moves to the following step whose target can be seen, or finishes after the last.
    void next();
    void skip();
    // Ends the tutorial without it being finished or skipped: it was only put away.
    void dismiss();

Q_SIGNALS:
    void stepShown(int index, const QString& name);
    void nextClicked(int index, const QString& name);
    void targetClicked(int index, const QString& name);
    void finished();
    void skipped();
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStep(int from);
    void requestNext(bool viaTarget);
    enum class Ending { Finished, Skipped, Dismissed };
    void end(Ending ending);
    QWidget* resolveTarget(const CoachMarkStep& step) const;
    bool canShow(const QWidget* target) const;
    void watchTarget(QWidget* target);
    void unwatchTarget();
    void relayout();
    // Hidden while a dialog's barrier is up in the window (nothing draws above it), back after.
    void followDialogs();
    QPainterPath holePath() const;

    QPointer<QWidget> m_host;
    QList<CoachMarkStep> m_steps;
    int m_current = -1;
    bool m_running = false;
    bool m_underDialog = false;
    bool m_waiting = false; // Next was asked for a step that advances only when the owner says so
    bool m_pressInHole = false;
    QPointer<QWidget> m_target;
    QList<QPointer<QWidget>> m_watched;
    QRect m_hole;
    QColor m_dim { 0, 0, 0, 204 };
    int m_maxBoxWidth = 360;

    QWidget* m_box = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QPushButton* m_skip = nullptr;
    QPushButton* m_next = nullptr;
};

}
