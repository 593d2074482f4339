/*
 * Builds a small login form whose two fields write each change into a shared Typed record, and
 * closes the dialog overlay around it with true or false. The result says only which way the
 * dialog was left; the name and password are to be read from the record, which can outlast the
 * widget. The record must not be null, since the constructor reads its texts to fill the fields.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/http_auth_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/dialog_route.h"

using namespace Qt::StringLiterals;

namespace {
void closeWith(QWidget* dialog, bool result)
{
    // The form is not handed its overlay but looks it up when it closes; with no overlay around it
    // the call does nothing.
    if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(dialog))
        overlay->dismiss(result);
}

// Adds a caption and an input to `column`, in that order, and returns the input so that the
// constructor can connect it. The start text is set here, before any textChanged connection
// exists.
QLineEdit* field(const QString& label, const QString& name, const QString& text, QVBoxLayout* column, QWidget* parent)
{
    auto* caption = new QLabel(label, parent);
    caption->setStyleSheet(u"QLabel { color: #444444; font-size: 13px; }"_s);
    column->addWidget(caption);
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setMinimumHeight(34);
    edit->setStyleSheet(u"QLineEdit { border: 1px solid #bdbdbd; border-radius: 4px; padding: 4px 8px;"
                        " font-size: 14px; background: white; color: black; lineedit-password-character: 8226; }"_s);
    column->addWidget(edit);
    return edit;
}
}

HttpAuthDialog::HttpAuthDialog(const QString& host, std::shared_ptr<Typed> typed, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"httpAuthDialog"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumWidth(320);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);

    auto* title = new QLabel(u"Login"_s, this);
    title->setObjectName(u"httpAuthTitle"_s);
    title->setStyleSheet(u"QLabel { color: black; font-size: 18px; font-weight: 600; }"_s);
    column->addWidget(title);
    auto* where = new QLabel(host, this);
    where->setObjectName(u"httpAuthHost"_s);
    where->setTextFormat(Qt::PlainText);
    where->setStyleSheet(u"QLabel { color: #444444; font-size: 14px; }"_s);
    column->addWidget(where);
    column->addSpacing(6);

    m_user = field(u"Username"_s, u"httpAuthUserName"_s, typed->userName, column, this);
    m_pass = field(u"Password"_s, u"httpAuthPassword"_s, typed->password, column, this);
    // The lambdas hold the shared pointer themselves, so the record lives at least as long as the
    // connections. Typing is recorded at once, so the texts are there after Cancel as well.
    connect(m_user, &QLineEdit::textChanged, this, [typed](const QString& text) { typed->userName = text; });
    connect(m_pass, &QLineEdit::textChanged, this, [typed](const QString& text) { typed->password = text; });
    m_pass->setEchoMode(QLineEdit::Password);
    column->addSpacing(8);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const QString look = u"QPushButton { background: transparent; color: %1; border: none; padding: 8px 14px;"
                         " font-size: 14px; font-weight: 600; } QPushButton:hover { background: #eef1f8; }"_s.arg(
                             AppColors::primaryColor.name());
    auto* cancel = new QPushButton(u"Cancel"_s, this);
    cancel->setObjectName(u"httpAuthCancel"_s);
    cancel->setStyleSheet(look);
    auto* ok = new QPushButton(u"Ok"_s, this);
    ok->setObjectName(u"httpAuthOk"_s);
    ok->setStyleSheet(look);
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(this, false); });
    connect(ok, &QPushButton::clicked, this, [this] { closeWith(this, true); });
    // Enter in the user name goes on to the password, as on the login page; there it answers Ok.
    connect(m_user, &QLineEdit::returnPressed, m_pass, [this] { m_pass->setFocus(Qt::TabFocusReason); });
    connect(m_pass, &QLineEdit::returnPressed, this, [this] { closeWith(this, true); });
    // The dialog comes with the focus in the user name, not on the page or the toolbar behind it.
    platform::DialogOverlay::setDefaultControl(m_user);
}

void HttpAuthDialog::paintEvent(QPaintEvent*)
{
    // With the translucent background set in the constructor, only this white shape is painted:
    // the corners outside its 8-pixel radius show what lies behind the dialog.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}
