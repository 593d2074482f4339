#include "app/providers/screen_size_config.h"

#include <QTimer>

void ScreenSizeConfig::init(QWidget* context)
{
    m_context = context;
    // Several layouts in one frame need one read at its end.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        if (!m_context)
            return;
        const QSize size = m_context->window()->size();
        m_width = size.width();
        m_height = size.height();
        notifyListeners();
    });
}
