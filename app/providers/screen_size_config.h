#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/ui/change_notifier.h"

// The window's size in logical pixels, for screens that lay out by it. 0 by 0 until the end of the
// first frame, then the size after every layout of the app frame.
class ScreenSizeConfig final : public platform::ChangeNotifier {
    Q_OBJECT
public:
    double width() const { return m_width; }
    double height() const { return m_height; }

    // At the end of the current frame: reads the size of `context`'s window, keeps it and notifies.
    void init(QWidget* context);

private:
    double m_width = 0;
    double m_height = 0;
    QPointer<QWidget> m_context;
    bool m_pending = false;
};
