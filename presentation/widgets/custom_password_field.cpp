#include "presentation/widgets/custom_password_field.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

#include "platform/ui/screen_util.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/input_frame.h"

using namespace Qt::StringLiterals;

namespace {
// Hidden characters show as "*", at once (no delay showing the last one typed).
class AsteriskStyle final : public QProxyStyle {
public:
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* ret) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};
}

CustomPasswordField::CustomPasswordField(const Options& options, QWidget* parent)
    : LineInputField(options, parent)
    , m_obscure(options.obscureText)
{
    setObjectName(u"customPasswordField"_s);
    auto* style = new AsteriskStyle;
    style->setParent(editor());
    editor()->setStyle(style);
    m_eye = new QPushButton;
    m_eye->setObjectName(u"passwordToggle"_s);
    m_eye->setFlat(true);
    m_eye->setFocusPolicy(Qt::NoFocus);
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setStyleSheet(u"QPushButton { border: none; background: transparent; padding: 0; }"_s);
    frame()->setSuffix(m_eye);
    connect(m_eye, &QPushButton::clicked, this, [toggle = options.onToggle] {
        if (toggle)
            toggle();
    });
    setObscureText(m_obscure);
    applyMetrics();
}

void CustomPasswordField::setObscureText(bool obscure)
{
    m_obscure = obscure;
    editor()->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
    updateEye();
}

void CustomPasswordField::applyMetrics()
{
    LineInputField::applyMetrics();
    if (m_eye)
        updateEye();
}

void CustomPasswordField::updateEye()
{
    // 7 width units, in the field's colour.
    const double size = platform::ScreenUtil::w(7);
    m_eye->setFont(platform::MaterialIcons::font(size));
    m_eye->setText(
        QString(QChar(m_obscure ? platform::MaterialIcons::visibility : platform::MaterialIcons::visibilityOff)));
    QPalette p = m_eye->palette();
    p.setColor(QPalette::ButtonText, options().color);
    m_eye->setPalette(p);
    m_eye->setStyleSheet(
        u"QPushButton { border: none; background: transparent; padding: 0; color: %1; }"_s.arg(options().color.name()));
    m_eye->setFixedSize(int(size) + 8, int(size) + 8);
}
