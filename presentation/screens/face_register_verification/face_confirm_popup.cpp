/*
 * Builds and paints the overlay that asks whether a captured photo should be registered. The
 * constructor lays out the box and ties each button to the callback its page handed in; the popup
 * takes no decision itself and does not hide itself after a press. setPhoto reads a picture, lets
 * roundPhoto cut it to a circle, then calls fitBox, because the box's height is worked out here
 * and not left to the layout. A resize runs fitBox again. paintEvent draws the veil, and event
 * ends the presses and wheel turns that reach it.
 */
#include "presentation/screens/face_register_verification/face_confirm_popup.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "platform/ui/text_style.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kBoxWidth = 320;
constexpr int kBoxMargin = 24;
constexpr double kVeilOpacity = 0.5;

// The button comes back without a parent. It gets one when the row it is added to joins the box's
// column layout, so a caller that drops it would leak it.
QPushButton* actionButton(const QString& label, const QColor& color, const QString& name)
{
    auto* button = new QPushButton(label);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(u"QPushButton { border: none; padding: 8px 12px; background: transparent; }"
                          u"QPushButton:hover { background: rgba(0, 0, 0, 16); border-radius: 6px; }"_s);
    platform::applyScaledStyle(button, [color] { return CustomTextWidget::bodyTextNormal(color, 14); });
    return button;
}

// The picture cut to a circle of `side`, filled to cover it.
QPixmap roundPhoto(const QImage& image, int side, qreal dpr)
{
    // The pixmap is allocated in device pixels and then told its ratio, so the painter works in
    // logical units: side 200 at a ratio of 1.5 gives 300 x 300 real pixels, still drawn as 200 x
    // 200.
    QPixmap result(QSize(side, side) * dpr);
    result.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content, and the corners outside the circle are not painted by
    // anything below.
    result.fill(Qt::transparent);
    QPainter p(&result);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    p.setClipPath(circle);
    // Grey goes under the photo and is all that is seen when the image is null.
    p.fillRect(QRectF(0, 0, side, side), QColor(0xE0, 0xE0, 0xE0));
    if (!image.isNull()) {
        // The scaled image is in device pixels, hence the divisions by dpr. A 600 x 400 picture at
        // side 200 and dpr 2 is scaled to cover 400 x 400, which leaves it 600 x 400, or 300 x 200
        // logical. It is drawn from x = (200 - 300) / 2 = -50, so the clip drops 50 on the left
        // and on the right.
        const QImage covered
            = image.scaled(QSize(side, side) * dpr, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QPointF at((side - covered.width() / dpr) / 2, (side - covered.height() / dpr) / 2);
        p.drawImage(QRectF(at, QSizeF(covered.size()) / dpr), covered);
    }
    return result;
}

}

FaceConfirmPopup::FaceConfirmPopup(std::function<void()> onNo, std::function<void()> onYes, QWidget* page)
    : QWidget(page)
{
    setObjectName(u"faceConfirmPopup"_s);
    setAttribute(Qt::WA_NoSystemBackground);

    m_box = new QWidget(this);
    m_box->setObjectName(u"faceConfirmBox"_s);
    m_box->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the white rounded background on the box alone; a bare rule would pass
    // down to the labels and buttons inside.
    m_box->setStyleSheet(u"#faceConfirmBox { background: white; border-radius: 12px; }"_s);
    m_box->setFixedWidth(kBoxWidth);
    auto* column = new QVBoxLayout(m_box);
    column->setContentsMargins(kBoxMargin, kBoxMargin, kBoxMargin, 12);
    column->setSpacing(0);

    auto* title = new QLabel(titleText);
    title->setObjectName(u"faceConfirmTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    platform::applyScaledStyle(title, [] { return CustomTextWidget::headingTextMedium(AppColors::primaryColor, 14); });
    column->addWidget(title);
    column->addSpacing(16);
    m_photo = new QLabel;
    m_photo->setObjectName(u"faceConfirmPhoto"_s);
    m_photo->setFixedSize(photoSide, photoSide);
    column->addWidget(m_photo, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    auto* question = new QLabel(questionText);
    question->setObjectName(u"faceConfirmText"_s);
    question->setWordWrap(true);
    platform::applyScaledStyle(question, [] { return CustomTextWidget::bodyTextNormal(AppColors::blackPearl, 12); });
    column->addWidget(question);
    column->addSpacing(12);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(4);
    actions->addStretch(1);
    m_no = actionButton(u"No"_s, AppColors::red.color(), u"faceConfirmNo"_s);
    m_yes = actionButton(u"Yes"_s, AppColors::primaryColor, u"faceConfirmYes"_s);
    // The callbacks are called unchecked, so both must hold something callable: an empty
    // std::function would throw on the press.
    connect(m_no, &QAbstractButton::clicked, this, [onNo = std::move(onNo)] { onNo(); });
    connect(m_yes, &QAbstractButton::clicked, this, [onYes = std::move(onYes)] { onYes(); });
    actions->addWidget(m_no);
    actions->addWidget(m_yes);
    column->addLayout(actions);

    auto* centred = new QVBoxLayout(this);
    centred->addStretch(1);
    centred->addWidget(m_box, 0, Qt::AlignHCenter);
    centred->addStretch(1);
}

void FaceConfirmPopup::setPhoto(const QString& file)
{
    // The path is kept even when the picture does not read. The page compares it with photoFile()
    // to decide whether to load again, so one unreadable file is not read anew at each refresh.
    m_file = file;
    QImageReader reader(file);
    // Applies the orientation stored in the picture's metadata, which read() would otherwise
    // ignore.
    reader.setAutoTransform(true);
    m_photo->setPixmap(roundPhoto(reader.read(), photoSide, devicePixelRatioF()));
    fitBox();
}

// kBoxWidth includes the margins, so the question has 320 - 2 * 24 = 272 to wrap in. Call this
// after anything that may change the text's size.
void FaceConfirmPopup::fitBox()
{
    // The wrapped question decides the box's height at its fixed width (its text size follows the
    // window); the layout alone would give it one line and squeeze the photo over the text.
    m_box->setFixedHeight(m_box->layout()->totalHeightForWidth(kBoxWidth));
}

void FaceConfirmPopup::resizeEvent(QResizeEvent* event)
{
    fitBox();
    QWidget::resizeEvent(event);
}

void FaceConfirmPopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor veil(Qt::black);
    veil.setAlphaF(kVeilOpacity);
    p.fillRect(rect(), veil);
}

bool FaceConfirmPopup::event(QEvent* event)
{
    // A press on the veil does nothing, and nothing under it gets it either.
    switch (event->type()) {
    // An ignored mouse event would travel on to the parent, here the page. Presses on the plain
    // parts of the white box climb up to this widget in the same way and end here too, while the
    // buttons handle their own.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}
