/*
 * Lays out the camera controls once and afterwards only shows, hides or resizes them to match the
 * camera object. Clicks and list choices are passed to that object and change nothing here
 * directly; its changed signal leads back to refresh, which reads its whole state again. Changes
 * of the window's measures take the same path. refresh can therefore run at any time and any
 * number of times, and it replaces the live picture only when the camera closes or another one
 * opens.
 */
#include "presentation/screens/face_register_verification/face_camera_part.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/screen_size_config.h"
#include "platform/ui/choice_list_style.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/painted_button.h"
#include "presentation/screens/face_register_verification/face_page.h"
#include "presentation/screens/face_register_verification/face_page_camera.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kGap = 10;
constexpr int kTopGap = 5;
constexpr double kPreviewShare = 0.45;
// Large enough to make a circle of any square.
constexpr double kPreviewCornerRadius = 1000;
constexpr double kTextSize = 16;

platform::TextStyle partText(const QColor& color)
{
    return platform::TextStyle { {}, {}, kTextSize, color };
}

// A raised, rounded button with a one-line label, as the camera part's two buttons are.
class PartButton final : public platform::PaintedButton {
public:
    PartButton(const QString& label, const QColor& background, const QColor& foreground, QWidget* parent = nullptr)
        : PaintedButton(label, parent)
        , m_background(background)
        , m_foreground(foreground)
    {
        setText(label);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        platform::applyScaledStyle(this, [foreground] { return partText(foreground); });
    }

    QSize sizeHint() const override
    {
        // Adds 16 px at each side and 10 px above and below the label, with a height of at least
        // 36: a font height of 18 gives 38, one of 14 gives 36.
        const QFontMetrics fm(font());
        return QSize(fm.horizontalAdvance(text()) + 2 * 16, qMax(36, fm.height() + 2 * 10));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The larger inset at the bottom leaves room for the shadow, which is moved down by 1.5 px
        // and so ends half a pixel inside the widget.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -2);
        const double radius = box.height() / 2;
        QPainterPath shadow;
        shadow.addRoundedRect(box.translated(0, 1.5), radius, radius);
        p.fillPath(shadow, QColor(0, 0, 0, 60));
        QColor background = m_background;
        // Down is tested first, because a pressed button is usually hovered as well.
        if (isDown())
            background = background.darker(115);
        else if (isHovered())
            background = background.lighter(108);
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        p.fillPath(path, background);
        // The ring lies 2 px inside the edge, so its radius shrinks by 2 as well; qMax keeps it
        // from going negative on a very low button.
        if (showsFocusRing())
            paintFocusRing(p, box.adjusted(2, 2, -2, -2), qMax(0.0, radius - 2), m_foreground);
        p.setFont(font());
        p.setPen(m_foreground);
        p.drawText(box, Qt::AlignCenter, text());
    }

private:
    QColor m_background;
    QColor m_foreground;
};

// The list of presets, with the arrow that says it opens (a styled list draws none of its own).
class ResolutionList final : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The styled list is drawn first, so the arrow ends up on top of it.
        QComboBox::paintEvent(event);
        QPainter p(this);
        // The arrow takes 70 % of the height but at least 12 px: a list 36 high gets an arrow of
        // 25.
        const int side = qMax(12, int(height() * 0.7));
        const QPixmap arrow = platform::MaterialIcons::pixmap(
            platform::MaterialIcons::arrowDropDown, side, Qt::black, devicePixelRatioF());
        p.drawPixmap(QPoint(width() - side - 4, (height() - side) / 2), arrow);
    }
};

QWidget* fixedGap(int height)
{
    // Made without a parent; the layout it is added to hands it to the widget that the layout
    // manages.
    auto* gap = new QWidget;
    gap->setFixedHeight(height);
    return gap;
}

}

// The camera is kept as a reference and used by the click handlers and refresh, so it must outlive
// this widget.
FaceCameraPart::FaceCameraPart(FacePageCamera& camera, QWidget* parent)
    : QWidget(parent)
    , m_camera(camera)
{
    setObjectName(u"faceCameraPart"_s);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content grows to the viewport's size, which gives the stretches at the top and bottom of
    // the column space to centre the controls; when the content is higher than the viewport, it
    // scrolls instead.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);

    m_topGap = fixedGap(kTopGap);
    column->addWidget(m_topGap);
    m_previewGap = fixedGap(kGap);
    column->addWidget(m_previewGap);
    m_previewBox = new QWidget;
    m_previewBox->setObjectName(u"faceCameraPreviewBox"_s);
    auto* previewLayout = new QVBoxLayout(m_previewBox);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_previewBox, 0, Qt::AlignHCenter);
    column->addWidget(fixedGap(kGap));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    row->addStretch(1);
    m_resolutions = new ResolutionList;
    m_resolutions->setObjectName(u"resolutionList"_s);
    m_resolutions->setAccessibleName(u"Resolution"_s);
    m_resolutions->setView(new QListView);
    // Each item carries its preset as an int, which is read back when the user picks an item and
    // searched for in refresh.
    for (platform::ResolutionPreset preset : platform::resolutionPresets())
        m_resolutions->addItem(platform::qualifiedName(preset), int(preset));
    platform::styleChoiceList(m_resolutions, platform::ChoiceListColours::light(), 10,
        u"QComboBox { background: white; border: 1px solid grey; border-radius: 10px; padding: 4px 8px; }"
        u"QComboBox::drop-down { border: none; width: 24px; }"_s);
    // Only the font follows the window's scaling; the sheet colours the list.
    const auto listFont = [list = m_resolutions] { list->setFont(partText(Qt::black).font()); };
    // Applied once by hand, as the signal only tells of later changes. The list is the
    // connection's context, so the connection ends with it.
    listFont();
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, m_resolutions, listFont);
    // activated is sent only when the user chooses an item, not when refresh calls
    // setCurrentIndex, so following the camera's preset does not send a request back to it.
    connect(m_resolutions, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_resolutions->itemData(index);
        m_camera.onResolutionChange(
            value.isValid() ? std::optional(platform::ResolutionPreset(value.toInt())) : std::nullopt);
    });
    row->addWidget(m_resolutions);
    m_switch = new PartButton(switchCameraText, AppColors::primaryColor, AppColors::white);
    m_switch->setObjectName(u"switchCameraButton"_s);
    connect(m_switch, &QAbstractButton::clicked, this, [this] { m_camera.switchCamera(); });
    row->addWidget(m_switch);
    row->addStretch(1);
    column->addLayout(row);

    // Sits in the same column as the controls; refresh shows it only when there is no camera to
    // list.
    m_noCameraBox = new QWidget;
    auto* none = new QVBoxLayout(m_noCameraBox);
    none->setContentsMargins(0, kGap, 0, 0);
    none->setSpacing(kGap);
    m_noCamera = new QLabel(FacePageCamera::noCameraText);
    m_noCamera->setObjectName(u"noCameraText"_s);
    m_noCamera->setAlignment(Qt::AlignHCenter);
    m_noCamera->setWordWrap(true);
    platform::applyScaledStyle(m_noCamera, [] { return partText(AppColors::white); });
    none->addWidget(m_noCamera);
    m_recheck = new PartButton(recheckText, AppColors::white, Qt::black);
    m_recheck->setObjectName(u"recheckCamerasButton"_s);
    connect(m_recheck, &QAbstractButton::clicked, this, [this] { m_camera.fetchCameras(); });
    none->addWidget(m_recheck, 0, Qt::AlignHCenter);
    column->addWidget(m_noCameraBox);
    column->addStretch(1);
    // Set once the content has its layout, as QScrollArea requires; the scroll area then owns the
    // content.
    m_scroll->setWidget(content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    connect(&camera, &FacePageCamera::changed, this, &FaceCameraPart::refresh);
    connect(&AppProvider::registry().of<ScreenSizeConfig>(), &platform::ChangeNotifier::changed, this,
        &FaceCameraPart::refresh);
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &FaceCameraPart::refresh);
    // The signals only report later changes, so the first state is fetched here.
    refresh();
}

int FaceCameraPart::previewSide() const
{
    // A window 900 high gives a side of 0.45 * 900 = 405.
    return int(std::lround(kPreviewShare * FacePage::windowHeight()));
}

void FaceCameraPart::refresh()
{
    const int count = int(m_camera.cameras().size());
    m_topGap->setVisible(count > 0);

    // An open camera is not enough: until its preview size is known there is nothing to lay out.
    const bool previewShown = m_camera.cameraId() >= 0 && m_camera.previewSize().has_value();
    // A preview belongs to the camera it was built for. When the id goes from 0 to 1, the old one
    // is dropped here and the block below builds the new one in the same pass.
    if (m_preview && (!previewShown || m_previewCameraId != m_camera.cameraId())) {
        // Hidden at once because the deletion waits for the event loop; otherwise the old picture
        // could stay visible beside the new one.
        m_preview->hide();
        m_preview->deleteLater();
        m_preview = nullptr;
    }
    if (previewShown && !m_preview) {
        // When no widget comes back, m_preview stays null, the box stays hidden and the next
        // refresh tries again.
        m_preview = m_camera.buildPreview(kPreviewCornerRadius, m_previewBox);
        m_previewCameraId = m_camera.cameraId();
        if (m_preview)
            m_previewBox->layout()->addWidget(m_preview);
    }
    const int side = previewSide();
    // Set on every pass, so the square follows the window's height even when the preview itself is
    // kept.
    m_previewBox->setFixedSize(side, side);
    m_previewGap->setVisible(previewShown);
    m_previewBox->setVisible(previewShown && m_preview);

    // findData gives -1 for a preset that is not in the list; the selection then stays as it is.
    const int index = m_resolutions->findData(int(m_camera.resolutionPreset()));
    if (index >= 0 && index != m_resolutions->currentIndex())
        m_resolutions->setCurrentIndex(index);
    // With a single camera there is nothing to switch to.
    m_switch->setVisible(count > 1);

    // Said only once a listing has ended: while the first one runs, nothing is known yet.
    m_noCameraBox->setVisible(count == 0 && m_camera.hasListed());
}
