#pragma once

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace platform {

class Navigator;

// How a dialog comes in; every transition fades in as well.
enum class DialogTransition { Fade, SlideFromRight, SlideFromBottom, SlideFromTop, Scale };

// Where a dialog sits: centred, or across the foot of the navigator (a bottom sheet), touching its
// bottom edge and centred side to side.
enum class DialogPlacement { Centre, Foot };

// The widest a dialog's card grows, whatever the window: lines of text past it are hard to read.
// It is the width of the widest cards (a bottom sheet, a video card), and leaves the dialogs that
// their screens size in parts of the window as they are at 1280 wide.
inline constexpr int kReadableDialogWidth = 720;

struct DialogOptions {
    QColor barrierColor = QColor(0, 0, 0, 138); // black at 54 %
    // A tap on the barrier or Escape closes the dialog with no result.
    bool barrierDismissible = true;
    DialogTransition transition = DialogTransition::Fade;
    int transitionMs = 150;
    // Margin kept free around the dialog when the navigator is small (above it only, at the foot).
    int margin = 8;
    DialogPlacement placement = DialogPlacement::Centre;
    // The share of the navigator's height the dialog may take at most; a bottom sheet keeps to
    // 9/16 and scrolls what it holds beyond that.
    double maxHeightFactor = 1.0;
    // The widest the dialog may be; the overlay fits it inside the margins too. A card wider by
    // design raises it; a dialog that shows a page or a video sized by the window lifts it
    // (QWIDGETSIZE_MAX).
    int maxWidth = kReadableDialogWidth;
    QString name = QStringLiteral("dialog");
};

// The base of every dialog of the program: a modal dialog route's widget that dims the page below
// with the barrier and centres the dialog. It alone bounds the dialog's width: the dialog asks
// for its width (its size hint, or a fixed width), the overlay caps it at the options' maxWidth and
// at the room inside the margins. For the keyboard it behaves the same for all dialogs:
// when it comes in, its default control has the focus (the one marked with setDefaultControl, else
// a default push button, else its first control in reading order); Tab stays inside it; nothing
// behind it takes the focus while it is up (a press on what lies outside its barrier gives the focus
// back to the dialog); Escape closes it where its barrier may (the navigator's filter); and when it
// closes, the focus goes back to where it was before it came (the navigator's pop).
class DialogOverlay final : public QWidget {
    Q_OBJECT
public:
    DialogOverlay(QWidget* dialog, const DialogOptions& options, QWidget* parent = nullptr);
    ~DialogOverlay() override;

    // Whether a dialog's barrier is up in the window `widget` is in. Nothing is to draw above it:
    // a widget stacked over the window's navigators hides meanwhile. It learns of each change by
    // the window's dynamic property kChangedProperty changing (a QDynamicPropertyChangeEvent to
    // the window), and asks again from the event loop, once the change is complete.
    static bool isShownIn(const QWidget* widget);
    static constexpr const char* kChangedProperty = "platformDialogsChanged";

    // The overlay that holds `widget`, or nullptr.
    static DialogOverlay* of(const QWidget* widget);
    // The dialog that has the keyboard in `window`: the last one to come of those still up.
    static DialogOverlay* topmost(const QWidget* window);
    // Marks `control` as the one its dialog focuses when it comes in: the safe choice where another
    // one loses work.
    static void setDefaultControl(QWidget* control);
    // The control that setDefaultControl marked, else the default push button, else the first one in
    // reading order; nullptr when the dialog has no control.
    QWidget* defaultControl() const;

    QWidget* dialog() const { return m_dialog; }
    // Where the dialog sits in the overlay once it has come in.
    QRect dialogGeometry() const;
    bool isDismissed() const { return m_dismissed; }
    // Closes the dialog, ending its route with `result`. Only the first call counts.
    void dismiss(const QVariant& result = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tellWindow() const;
    void layoutDialog();
    void startTransition();
    void focusDefault();
    void keepFocusInside(QWidget* now);

    QPointer<QWidget> m_dialog;
    DialogOptions m_options;
    double m_progress = 1.0; // of the entry transition
    bool m_transitionStarted = false;
    bool m_dismissed = false;
    QGraphicsOpacityEffect* m_fade = nullptr;
    // The control inside the dialog that last had the focus: where it goes back to after a press
    // outside the dialog.
    QPointer<QWidget> m_lastFocus;
    bool m_guarding = false;
    // The window's focus changes, watched while the overlay is whole: the focus leaves its children
    // during ~QWidget, when it is no overlay any more.
    QMetaObject::Connection m_focusWatch;
};

// The navigator a dialog for `context` goes on: the nearest one around it, else the root one.
Navigator* dialogNavigatorFor(const QWidget* context);

// Pushes a modal dialog route over the nearest navigator and ends with its result when it closes
// (null when it was dismissed or there is no navigator). `build` creates the dialog's widget.
QCoro::Task<QVariant> showDialog(const QWidget* context, std::function<QWidget*()> build, DialogOptions options = {});

}
