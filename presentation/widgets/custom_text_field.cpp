#include "presentation/widgets/custom_text_field.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "app/constants/app_colors.h"
#include "build_settings.h"
#include "platform/ui/focus_node.h"
#include "platform/ui/text_editing_controller.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

CustomTextField::CustomTextField(const Options& options, QWidget* parent)
    : LineInputField(options, parent)
    , m_keyboardType(options.keyboardType)
    , m_suggestions { BuildSettings::EMAIL_DOMAIN().toLower() }
{
    setObjectName(u"customTextField"_s);
    m_blurTimer = new QTimer(this);
    m_blurTimer->setSingleShot(true);
    m_blurTimer->setInterval(kBlurDelayMs);
    connect(m_blurTimer, &QTimer::timeout, this, [this] {
        if (!focusNode()->hasFocus())
            removeOverlay();
    });
    connect(controller(), &platform::TextEditingController::changed, this, &CustomTextField::onTextChanged);
    connect(focusNode(), &platform::FocusNode::focusChanged, this, &CustomTextField::onFocusChanged);
    editor()->installEventFilter(this);
}

CustomTextField::~CustomTextField()
{
    // The base widget loses the focus while it is destroyed, after this part of it is gone: its
    // focus change must not reach this part's slot.
    disconnect(focusNode(), nullptr, this, nullptr);
    removeOverlay();
}

void CustomTextField::onTextChanged()
{
    if (!isEmailField())
        return;
    const QString text = controller()->text();
    const qsizetype at = text.lastIndexOf(u'@');
    if (focusNode()->hasFocus() && at >= 0) {
        const QString typedDomain = text.mid(at + 1).toLower();
        if (!m_suggestions.contains(typedDomain)) {
            m_filtered.clear();
            for (const QString& s : m_suggestions)
                if (s.startsWith(typedDomain))
                    m_filtered << s;
            showOverlay();
            return;
        }
    }
    removeOverlay();
}

void CustomTextField::onFocusChanged(bool hasFocus)
{
    if (!isEmailField())
        return;
    if (hasFocus) {
        m_blurTimer->stop();
        onTextChanged();
    } else {
        m_blurTimer->start();
    }
}

void CustomTextField::showOverlay()
{
    removeOverlay();
    QWidget* host = window();
    if (!host || host == this)
        return;
    m_overlay = new EmailSuggestionOverlay(m_filtered, host);
    m_overlay->setObjectName(u"emailSuggestions"_s);
    connect(m_overlay, &EmailSuggestionOverlay::picked, this, &CustomTextField::pickSuggestion);
    // Placed once, where the field is now: right under it, as wide as it.
    const QPoint bottomLeft = mapTo(host, QPoint(0, height()));
    m_overlay->setGeometry(QRect(bottomLeft, QSize(width(), m_overlay->sizeHint().height())));
    m_overlay->show();
    m_overlay->raise();
}

void CustomTextField::removeOverlay()
{
    if (m_overlay) {
        m_overlay->hide();
        m_overlay->deleteLater();
    }
    m_overlay = nullptr;
}

void CustomTextField::pickSuggestion(const QString& suggestion)
{
    const QString text = controller()->text();
    const qsizetype at = text.indexOf(u'@');
    const QString completed = (at >= 0 ? text.left(at) : text) + u'@' + suggestion;
    controller()->setText(completed, int(completed.size()));
    if (options().onChanged)
        options().onChanged(completed);
    removeOverlay();
}

bool CustomTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor() && event->type() == QEvent::KeyPress && m_overlay) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Down:
            m_overlay->moveHighlight(1);
            return true;
        case Qt::Key_Up:
            m_overlay->moveHighlight(-1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const int index = m_overlay->highlighted();
            if (index >= 0 && index < m_overlay->suggestions().size()) {
                pickSuggestion(m_overlay->suggestions().at(index));
                return true;
            }
            break;
        }
        case Qt::Key_Escape:
            removeOverlay();
            return true;
        default:
            break;
        }
    }
    return LineInputField::eventFilter(watched, event);
}

EmailSuggestionOverlay::EmailSuggestionOverlay(const QStringList& suggestions, QWidget* parent)
    : QWidget(parent)
    , m_suggestions(suggestions)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 90));
    setGraphicsEffect(shadow);
}

int EmailSuggestionOverlay::itemHeight() const
{
    return QFontMetrics(CustomTextWidget::bodyTextNormal(AppColors::blackPearl).font()).height() + 24;
}

QSize EmailSuggestionOverlay::sizeHint() const
{
    // An empty list still shows its (empty) box.
    return QSize(200, qMax(8, int(m_suggestions.size()) * itemHeight()));
}

QRect EmailSuggestionOverlay::itemRect(int index) const
{
    return QRect(0, index * itemHeight(), width(), itemHeight());
}

void EmailSuggestionOverlay::moveHighlight(int step)
{
    if (m_suggestions.isEmpty())
        return;
    m_highlighted = qBound(0, m_highlighted + step, int(m_suggestions.size()) - 1);
    update();
}

void EmailSuggestionOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::white);
    const platform::TextStyle style = CustomTextWidget::bodyTextNormal(AppColors::blackPearl);
    p.setFont(style.font());
    for (int i = 0; i < m_suggestions.size(); ++i) {
        const QRect r = itemRect(i);
        if (i == m_highlighted)
            p.fillRect(r, AppColors::creamColor.darker(104));
        p.setPen(style.color);
        p.drawText(r.adjusted(16, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, m_suggestions.at(i));
    }
}

void EmailSuggestionOverlay::mousePressEvent(QMouseEvent* event)
{
    // On press, not release: the field keeps the focus and the pick arrives before any blur.
    event->accept();
    for (int i = 0; i < m_suggestions.size(); ++i) {
        if (itemRect(i).contains(event->position().toPoint())) {
            Q_EMIT picked(m_suggestions.at(i));
            return;
        }
    }
}

void EmailSuggestionOverlay::mouseMoveEvent(QMouseEvent* event)
{
    for (int i = 0; i < m_suggestions.size(); ++i) {
        if (itemRect(i).contains(event->position().toPoint()) && i != m_highlighted) {
            m_highlighted = i;
            update();
        }
    }
}
