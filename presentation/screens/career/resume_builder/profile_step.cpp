/*
 * Builds the contact form of the resume wizard and saves it to the student's profile. Each field
 * is tied to a string key: the constructor fills it from the shared record, and each edit goes
 * through edited(), which checks the field and passes the text on to the owner of the record and
 * to ProfileProvider. Saving runs the checks first, then waits for the provider and calls the
 * next-step action only after success. The photo takes its own path: a picked file is shown and
 * recorded at once, but handed to the provider only with the save.
 */
#include "presentation/screens/career/resume_builder/profile_step.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/profile_provider.h"
#include "build_settings.h"
#include "core/utils/input_sanitizer.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/busy_focus.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/network_image.h"
#include "platform/widgets/painted_button.h"
#include "presentation/screens/career/resume_builder/form_style.h"
#include "presentation/screens/career/resume_builder/form_text_area.h"
#include "presentation/screens/career/resume_builder/form_text_field.h"
#include "presentation/widgets/custom_scaffold_widget.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kPhotoSize = 100;
constexpr int kCameraSize = 32;
const QColor kPhotoGrey(0xE0, 0xE3, 0xE7);
const QColor kPersonGrey(0x9E, 0xA4, 0xAC);

// The photo from a file on this computer, cropped to the circle; the grey person icon when there
// is none or it cannot be read.
class CirclePicture final : public QWidget {
public:
    // Reads the file once, here; painting only scales the result. An empty path, a missing file or
    // a directory is not opened, and a file Qt cannot decode leaves m_image null, so these cases
    // all end in the same grey circle.
    CirclePicture(const QString& path, QWidget* parent, bool personIcon = true)
        : QWidget(parent)
        , m_personIcon(personIcon)
    {
        setObjectName(u"profileImage"_s);
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            QImageReader reader(path);
            // Applies the orientation stored in the file's metadata, without which many phone
            // photos would lie on their side.
            reader.setAutoTransform(true);
            m_image = reader.read();
        }
    }
    bool hasPicture() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        p.setClipPath(circle);
        if (m_image.isNull()) {
            p.fillRect(rect(), kPhotoGrey);
            if (m_personIcon)
                platform::MaterialIcons::paint(
                    p, QRectF(rect()), platform::MaterialIcons::person, height() * 0.55, kPersonGrey);
            return;
        }
        // Covers the circle instead of fitting inside it: a 400x200 picture in a 100x100 widget is
        // scaled to 200x100, and the target starts at x = (100 - 200) / 2 = -50, so the middle
        // shows and the clip cuts off both sides.
        const QSize cover = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - cover.width()) / 2, (height() - cover.height()) / 2), cover);
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
    bool m_personIcon;
};

// The round camera button at the photo's lower right.
class CameraButton final : public platform::PaintedButton {
public:
    explicit CameraButton(QWidget* parent)
        : platform::PaintedButton(u"Choose a photo"_s, parent)
    {
        setObjectName(u"cameraButton"_s);
        setFixedSize(kCameraSize, kCameraSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 2 pixel pen is centred on the outline, so one pixel of it falls outside the circle;
        // without the inset the widget's edge would cut the white ring.
        const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(isDown() ? FormStyle::accentColor.darker(120) : FormStyle::accentColor);
        p.drawEllipse(circle);
        platform::MaterialIcons::paint(p, circle, platform::MaterialIcons::photoCamera, 17, Qt::white);
        if (showsFocusRing())
            paintFocusRing(p, circle, circle.width() / 2, FormStyle::accentColor);
    }
};

// The validator belongs to parent and goes with it. The pattern needs no anchors, as
// QRegularExpressionValidator matches the whole input.
QRegularExpressionValidator* limit(const QString& pattern, QObject* parent)
{
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

}

ProfileStep::ProfileStep(
    std::shared_ptr<ResumeRecord> record, ResumeFieldChanged onChanged, ResumeStepAction onNext, QWidget* parent)
    : QWidget(parent)
    , m_data(std::move(record))
    , m_onChanged(std::move(onChanged))
    , m_onNext(std::move(onNext))
{
    setObjectName(u"profileStep"_s);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* icon = new QLabel(content);
    icon->setPixmap(platform::MaterialIcons::pixmap(
        platform::MaterialIcons::person, 22, FormStyle::accentColor, devicePixelRatioF()));
    heading->addWidget(icon);
    auto* title = new QLabel(u"Contact & Profile Details"_s, content);
    title->setObjectName(u"stepTitle"_s);
    FormStyle::text(17, 700).applyTo(title);
    heading->addWidget(title);
    heading->addStretch(1);
    column->addLayout(heading);

    m_photoFrame = new QWidget(content);
    m_photoFrame->setObjectName(u"photoFrame"_s);
    // Four pixels larger than the photo: the camera button starts at 104 - 32 = 72 and ends at
    // 104, slightly past the photo's edge at 100.
    m_photoFrame->setFixedSize(kPhotoSize + 4, kPhotoSize + 4);
    auto* camera = new CameraButton(m_photoFrame);
    camera->move(m_photoFrame->width() - kCameraSize, m_photoFrame->height() - kCameraSize);
    connect(camera, &QAbstractButton::clicked, this, [this] { pickProfileImage(); });
    showProfileImage();
    column->addWidget(m_photoFrame, 0, Qt::AlignHCenter);

    // Label and flag are captured by value, because the check is called long after this
    // constructor has returned.
    const auto filtered = [](const QString& label, bool allowUrls) {
        return [label, allowUrls](const QString& text) { return sanitizeAndValidateInput(text, label, allowUrls); };
    };
    column->addWidget(addLineField(u"Full Name"_s, u"name"_s, filtered(u"Full Name"_s, false)));
    column->addWidget(addLineField(u"Email Address"_s, u"email"_s, &ProfileStep::validateEmail));
    FormTextField* linkedIn = addLineField(u"LinkedIn URL"_s, u"linkedinUrl"_s, &ProfileStep::validateLinkedIn);
    linkedIn->editor()->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    column->addWidget(linkedIn);

    auto* phone = new QHBoxLayout;
    phone->setSpacing(12);
    // The three phone fields get no check function; their validators and lengths limit the typing
    // instead. Four characters leave room for a code such as +971, the plus included.
    FormTextField* country = addLineField(u"Country Code"_s, u"countryCode"_s, {});
    country->editor()->setValidator(limit(u"\\+?[0-9]*"_s, country->editor()));
    country->editor()->setMaxLength(4);
    country->editor()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    FormTextField* city = addLineField(u"City Code"_s, u"cityCode"_s, {});
    city->editor()->setValidator(limit(u"[0-9]*"_s, city->editor()));
    city->editor()->setMaxLength(4);
    city->editor()->setInputMethodHints(Qt::ImhDigitsOnly);
    FormTextField* number = addLineField(u"Phone Number"_s, u"contactNumber"_s, {});
    number->editor()->setValidator(limit(u"[0-9]*"_s, number->editor()));
    number->editor()->setMaxLength(11);
    number->editor()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    phone->addWidget(country, 2);
    phone->addWidget(city, 2);
    phone->addWidget(number, 4);
    column->addLayout(phone);

    column->addWidget(addLineField(u"Address"_s, u"address"_s, filtered(u"Address"_s, false)));
    auto* bio = new FormTextArea(
        u"Bio / Summary"_s, m_data->text(u"bio"_s), 3, [this](const QString& text) { edited(u"bio"_s, text); },
        filtered(u"Bio / Summary"_s, false), content);
    bio->setObjectName(u"field_bio"_s);
    // A Field sets exactly one of line and area; validateForm() relies on it, as it calls area
    // whenever line is null.
    m_fields.append({ u"bio"_s, nullptr, bio });
    column->addWidget(bio);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FormStyle::cardWrapper(content));
    m_actions = FormStyle::stepActionButtons([this] { handleSaveAndNext(); }, u"Save & Next"_s);
    layout->addWidget(m_actions);
    m_saving = FormStyle::savingIndicator(this);
    layout->addWidget(m_saving, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // "Save & Next" pressed from the keyboard: the indicator holds the focus while it saves, so that
    // a failed save leaves the student at the buttons instead of the form's first field.
    platform::keepFocusWhileBusy(m_actions, m_saving);
    // As tall as the buttons it stands in for: the form does not shrink under a scrolled view.
    m_saving->setMinimumHeight(m_actions->sizeHint().height());

    // The refresh() that follows is needed as well: the provider may already be busy when the step
    // opens, with no change to report.
    connect(&provider(), &platform::ChangeNotifier::changed, this, &ProfileStep::refresh);
    refresh();
}

ProfileProvider& ProfileStep::provider() const
{
    return AppProvider::registry().of<ProfileProvider>();
}

// Makes one line field, filled from the record, and enters it in m_fields for edited() and
// validateForm(). The controller gets its text before any field listens to it. The field has no
// parent yet, so the caller must add it to a layout.
FormTextField* ProfileStep::addLineField(
    const QString& label, const QString& key, std::function<std::optional<QString>(const QString&)> validator)
{
    auto* controller = new platform::TextEditingController(this);
    controller->setText(m_data->text(key));
    LineInputOptions options;
    options.labelText = label;
    options.controller = controller;
    options.validator = std::move(validator);
    options.onChanged = [this, key](const QString& text) { edited(key, text); };
    auto* field = new FormTextField(options);
    field->setObjectName(u"field_"_s + key);
    m_fields.append({ key, field, nullptr });
    return field;
}

// Checks the edited field so that its message follows the typing, then passes the text on
// untrimmed and even when the check failed: the record may hold invalid text, and only the save is
// held back by it.
void ProfileStep::edited(const QString& key, const QString& text)
{
    for (const Field& field : std::as_const(m_fields)) {
        if (field.key != key)
            continue;
        if (field.line)
            field.line->validate();
        else if (field.area)
            field.area->validate();
    }
    if (m_onChanged)
        m_onChanged(key, QJsonValue(text));
    // The resume record and the profile are kept by different providers, so both must hear of the
    // edit.
    provider().updateField(key, text);
}

bool ProfileStep::validateForm()
{
    bool valid = true;
    // validate() stands left of && so that it runs even after a failure; the other way round, the
    // first bad field would keep those after it from showing their messages.
    for (const Field& field : std::as_const(m_fields))
        valid = (field.line ? field.line->validate() : field.area->validate()) && valid;
    return valid;
}

std::optional<QString> ProfileStep::validateEmail(const QString& text)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    if (std::optional<QString> filtered = sanitizeAndValidateInput(value, u"Email Address"_s, true))
        return filtered;
    // The last label of the domain may be longer than four letters: the institution's own
    // addresses end in one.
    static const QRegularExpression pattern(u"^[\\w.\\-]+@([\\w-]+\\.)+[\\w-]{2,}$"_s);
    // The domain needs at least one dot and two characters after the last one, so a bare host name
    // or a one-letter ending fails.
    if (!pattern.match(value).hasMatch())
        return u"Enter a valid email address."_s;
    return std::nullopt;
}

QString ProfileStep::linkedInMessage()
{
    return u"Enter a valid LinkedIn URL (e.g. "_s + BuildSettings::LINKEDIN_HOST() + u"/in/username)"_s;
}

std::optional<QString> ProfileStep::validateLinkedIn(const QString& text)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    if (std::optional<QString> filtered = sanitizeAndValidateInput(value, u"LinkedIn URL"_s, true))
        return filtered;
    // The host is escaped so that its dots match only dots. Scheme, www and a closing slash are
    // optional, but the path must be one of the four kinds plus a single name: host/in/jane-doe
    // passes, while host/in/ alone or a query after the name fails.
    const QRegularExpression pattern(u"^(https?://)?(www\\.)?"_s
            + QRegularExpression::escape(BuildSettings::LINKEDIN_HOST())
            + u"/(in|company|pub|profile)/[a-zA-Z0-9_-]+/?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    if (!pattern.match(value).hasMatch())
        return linkedInMessage();
    return std::nullopt;
}

QWidget* ProfileStep::buildProfileImageWidget()
{
    if (m_pickedImage)
        return new CirclePicture(*m_pickedImage, m_photoFrame);
    const QString address = ProfileProvider::convertDriveUrl(m_data->text(u"profilePic"_s));
    if (!address.startsWith(u"http://") && !address.startsWith(u"https://"))
        return new CirclePicture(address, m_photoFrame); // empty, or a photo picked in an earlier visit
    auto* image = new platform::NetworkImage(m_photoFrame);
    image->setObjectName(u"profileImage"_s);
    image->setFit(platform::NetworkImage::Fit::Cover);
    image->setClip(platform::NetworkImage::Clip::Circle);
    auto* loading = new CirclePicture(QString(), nullptr, false);
    // Replaces the name set by CirclePicture's constructor, so that the placeholder is not found
    // as "profileImage".
    loading->setObjectName(u"profileImageLoading"_s);
    auto* ring = new platform::CircularProgressIndicator(FormStyle::accentColor, loading);
    ring->setStrokeWidth(2.5);
    ring->setFixedSize(26, 26);
    auto* centre = new QVBoxLayout(loading);
    centre->addWidget(ring, 0, Qt::AlignCenter);
    image->setLoadingPlaceholder(loading);
    image->setErrorPlaceholder(
        platform::MaterialIcons::icon(platform::MaterialIcons::person, 64, kPersonGrey), 0.55, kPhotoGrey);
    image->setUrl(QUrl(address));
    return image;
}

void ProfileStep::showProfileImage()
{
    if (m_photo)
        m_photo->deleteLater();
    m_photo = buildProfileImageWidget();
    m_photo->setGeometry(0, 0, kPhotoSize, kPhotoSize);
    // A child added to a parent already on screen stays hidden until it is shown.
    m_photo->show();
    // New children are stacked on top; unlowered, the photo would cover the camera button and take
    // its clicks.
    m_photo->lower();
}

// Shows the picture and puts its path into the record without saving the profile:
// handleSaveAndNext() hands m_pickedImage to the provider later. Without a path the present photo
// stays.
QCoro::Task<> ProfileStep::pickProfileImage()
{
    QPointer<ProfileStep> self(this);
    platform::FileDialogOptions options;
    options.title = u"Choose a profile photo"_s;
    options.extensions = { u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s, u"bmp"_s, u"webp"_s };
    options.filterName = u"Images"_s;
    const std::optional<QString> path = co_await platform::FileDialog::openFile(this, options);
    // The step may be destroyed while the dialog is open, so self is tested before any member is
    // touched.
    if (!self || !path)
        co_return;
    m_pickedImage = *path;
    showProfileImage();
    if (m_onChanged)
        m_onChanged(u"profilePic"_s, QJsonValue(*path));
}

QCoro::Task<> ProfileStep::handleSaveAndNext()
{
    if (!validateForm())
        co_return;
    QPointer<ProfileStep> self(this);
    ProfileProvider& profile = provider();
    const bool saved = co_await profile.saveProfileInfo(m_data, m_pickedImage);
    // The step can be gone by the time the save ends, for example after a chip led to another one.
    if (!self)
        co_return;
    if (saved) {
        platform::SnackBar::show(this, { u"Profile updated successfully!"_s });
        // Leads to the next step, which takes this one's place: nothing of it is touched after.
        const ResumeStepAction next = m_onNext;
        if (next)
            next();
        co_return;
    }
    // A failed save keeps the student here with the form as it is. The provider's own message is
    // preferred; the fixed text stands in when that is empty.
    CustomScaffoldWidget::buildErrorSnackbar(
        this, profile.errorMessage().isEmpty() ? u"Failed to update profile."_s : profile.errorMessage());
}

void ProfileStep::refresh()
{
    // The state is asked of the provider rather than kept here, so it also holds for a step built
    // while a save is still running.
    const bool saving = provider().isLoading();
    m_actions->setVisible(!saving);
    m_saving->setVisible(saving);
}
