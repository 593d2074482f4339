/*
 * Runs face registration from the camera button to the final dialog. takePictureMatchWindows takes
 * a picture, crops it, writes it to a private file and puts the path into the shared PopupState;
 * refresh reacts to that by showing the confirm popup. "Yes" starts sendData, which passes the
 * photo and the stored login record to the provider and shows the outcome. The page holds its
 * written photos in m_written, and a photo's file lives only as long as its holder there. Code
 * after a co_await must first check that the page still exists.
 */
#include "presentation/screens/face_register_verification/face_registration_page.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/face_registration_provider.h"
#include "app/routes/app_routes.h"
#include "core/data/preference_keys.h"
#include "core/data/shared_preferences_helper.h"
#include "platform/storage/private_temp_dir.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/face_register_verification/face_confirm_popup.h"
#include "presentation/screens/face_register_verification/face_page_camera.h"
#include "presentation/screens/face_register_verification/face_panel.h"
#include "presentation/screens/face_register_verification/face_settings_bar.h"
#include "app/states/popup_state.h"
#include "presentation/widgets/custom_dialog.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcFaceRegistrationPage, "velmora.face.registration.page")

namespace {

// The state belongs to the app's registry, not to the page, so what is put into it stays after the
// page has gone unless it is hidden.
PopupState& popupState()
{
    return AppProvider::registry().of<PopupState>();
}

// A new file for a capture's photo, held; none held when none can be made.
platform::OwnedFile writeCapture(const QByteArray& jpeg)
{
    const QString dir = FaceRegistrationPage::capturesDir();
    if (dir.isEmpty())
        return {};
    // The name carries the time in milliseconds. If temp_display_1000.jpg is taken, the next tries
    // are temp_display_1000_1.jpg, temp_display_1000_2.jpg and so on, up to _99.
    const QString stem = dir + u"/temp_display_"_s + QString::number(QDateTime::currentMSecsSinceEpoch());
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString path
            = attempt == 0 ? QString(stem + u".jpg"_s) : QString(stem + u'_' + QString::number(attempt) + u".jpg"_s);
        QFile file(path);
        // Never over a file that is there already, whoever made it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a taken name is worth another try. Any other failure, such as a folder that
            // cannot be written to, would meet the next name as well.
            if (file.exists())
                continue;
            return {};
        }
        // Ours from here on: a photo that cannot be written whole goes with its holder.
        platform::OwnedFile capture(path);
        // Set while the file is still empty, before any of the photo is in it.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // QFile buffers its writes, so a full count from write() alone does not show that the
        // bytes were handed over; a full disk may only come to light in flush().
        const bool written = file.write(jpeg) == jpeg.size() && file.flush();
        file.close();
        if (!written)
            return {};
        return capture;
    }
    return {};
}

}

FaceRegistrationPage::FaceRegistrationPage(QWidget* parent)
    : FacePage(u"faceRegistrationPage"_s, parent)
{
    FaceRegistrationProvider& provider = AppProvider::registry().of<FaceRegistrationProvider>();
    m_panel = new FacePanel(
        takePhotoText, platform::MaterialIcons::cameraAlt, [this] { takePictureMatchWindows(); }, this);
    pageLayout()->addWidget(m_panel);
    // Neither callback touches the popup widget. They change PopupState, and its change signal
    // brings refresh, which hides the widget. A photo refused with "No" keeps its holder until a
    // later sending ends or the page goes.
    m_popup = new FaceConfirmPopup([] { popupState().hidePopup(); },
        [this] {
            // The path is copied out before hidePopup, which may clear it. The sending is only
            // started here: the popup is hidden while it is still under way.
            const std::optional<QString> file = popupState().imageFile();
            if (file)
                sendData(*file);
            popupState().hidePopup();
        },
        this);
    m_popup->hide();
    connect(&provider, &platform::ChangeNotifier::changed, this, &FaceRegistrationPage::refresh);
    // The provider is shared, so the signal names the page it is meant for and other pages'
    // failures are passed over.
    connect(&provider, &FaceRegistrationProvider::faceSettingsFailed, this,
        [this](const QWidget* page, const QString& failure) {
            if (page == this)
                showFaceSettingsFailure(this, failure);
        });
    connect(&popupState(), &platform::ChangeNotifier::changed, this, &FaceRegistrationPage::refresh);
    // Takes over the state as it stands: the provider may already be loading when the page is
    // built, and no change signal would tell of it.
    refresh();
}

// Only a popup showing one of this page's own photos is hidden. The registry is asked with find
// because the state may already be gone. Hiding may call refresh on this page, which still works
// here, since child widgets are deleted only after this body has run.
FaceRegistrationPage::~FaceRegistrationPage()
{
    // The popup does not outlive the page: a photo left in it would wait there for the next visit.
    // The photos themselves go with their holders.
    if (auto* popup = AppProvider::registry().find<PopupState>();
        popup && popup->isVisible() && popup->imageFile() && writtenFiles().contains(*popup->imageFile()))
        popup->hidePopup();
}

QStringList FaceRegistrationPage::writtenFiles() const
{
    QStringList paths;
    for (const platform::OwnedFile& file : m_written)
        paths << file.path();
    return paths;
}

QString FaceRegistrationPage::capturesDir()
{
    const QString base = platform::privateTempDir();
    if (base.isEmpty())
        return {};
    QString dir = QDir(base).filePath(u"captures"_s);
    // mkpath also succeeds when the folder is already there, so its permissions are set again on
    // each call. The owner's execute right is what lets the folder be entered on Unix systems.
    if (!QDir().mkpath(dir))
        return {};
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

// Derives everything shown from the provider and PopupState and keeps no state of its own, so it
// can run after any change to either, in any order.
void FaceRegistrationPage::refresh()
{
    const bool loading
        = AppProvider::registry().of<FaceRegistrationProvider>().registrationState() == RegistrationState::loading;
    m_panel->setLoading(loading, loadingText);
    const PopupState& popup = popupState();
    const bool shown = popup.isVisible() && popup.imageFile().has_value();
    // Loaded only when the path differs. Otherwise each change of the provider would decode the
    // same picture again.
    if (shown && m_popup->photoFile() != *popup.imageFile())
        m_popup->setPhoto(*popup.imageFile());
    if (shown) {
        // The popup is in no layout, so it is sized to the page and raised above the panel and
        // camera part by hand before it is shown.
        m_popup->setGeometry(rect());
        m_popup->raise();
    }
    m_popup->setVisible(shown);
}

void FaceRegistrationPage::resizeEvent(QResizeEvent* event)
{
    FacePage::resizeEvent(event);
    m_popup->setGeometry(rect());
}

QCoro::Task<> FaceRegistrationPage::takePictureMatchWindows()
{
    // The page can be deleted while the camera works. After the co_await no member may be used
    // until self has been checked.
    QPointer<FaceRegistrationPage> self(this);
    if (!camera().isInitialized() || camera().cameraId() < 0) {
        showPageErrorDialog(cameraNotInitializedText, cameraErrorTitle);
        co_return;
    }
    const platform::CameraResult<QByteArray> picture = co_await camera().takePicture();
    if (!self)
        co_return;
    QString error;
    const std::optional<QByteArray> square
        = picture.ok() ? FacePageCamera::cropImageToSquareInMemory(*picture.value, &error) : std::nullopt;
    // An empty path stands for a failure at any of the three steps: taking, cropping or writing.
    // The log line below names the first one that failed.
    platform::OwnedFile capture = square ? writeCapture(*square) : platform::OwnedFile();
    if (capture.path().isEmpty()) {
        qCDebug(lcFaceRegistrationPage).noquote() << u"[FaceRegistrationPage] no photo: "_s
                + (!picture.ok()  ? picture.failure.description
                        : !square ? error
                                  : u"it could not be written"_s);
        showPageErrorDialog(captureFailedText, cameraErrorTitle);
        co_return;
    }
    const QString path = capture.path();
    // The holder must be stored before the popup is shown. If it stayed in this function, the file
    // would be removed on return, while the popup still refers to its path. The path is copied
    // first because the move empties the holder.
    m_written.push_back(std::move(capture));
    popupState().showPopup(path);
}

// photoPath is taken by value because the coroutine goes on after the button's callback, and the
// string it passed, have gone. Without a stored login response that parses as a JSON object
// nothing is sent.
QCoro::Task<> FaceRegistrationPage::sendData(QString photoPath)
{
    QPointer<FaceRegistrationPage> self(this);
    const std::optional<QString> stored = SharedPreferencesHelper::getString(PreferenceKeys::loginResponse);
    if (!stored || stored->isEmpty())
        co_return;
    const QJsonDocument record = QJsonDocument::fromJson(stored->toUtf8());
    if (!record.isObject())
        co_return;
    const QString storedToken = SharedPreferencesHelper::authToken();
    // An empty stored token is passed on as no token, so the provider need not tell the two apart.
    const std::optional<QString> token = storedToken.isEmpty() ? std::nullopt : std::optional<QString>(storedToken);
    const QPointer<QWidget> context(this);
    const QJsonObject loginRecord = record.object();
    QCoro::Task<FaceOutcome> registering
        = AppProvider::registry().of<FaceRegistrationProvider>().sendData(context, photoPath, loginRecord, token);
    const FaceOutcome outcome = co_await std::move(registering);
    if (!self) // the page took its photos with it
        co_return;
    showOutcome(outcome);
    // The photo sent goes, and the others but the one the popup shows.
    std::erase_if(m_written, [&photoPath](const platform::OwnedFile& file) { return file.path() == photoPath; });
    cleanupTempFiles();
}

void FaceRegistrationPage::showOutcome(const FaceOutcome& outcome)
{
    if (outcome.kind == FaceOutcome::Kind::passed) {
        showSuccessDialog();
        return;
    }
    // Only a passed registration and an outcome that carries a dialog show something here; other
    // kinds end without a message.
    if (outcome.kind != FaceOutcome::Kind::dialog)
        return;
    // The provider's state waits for the dialog: it outlives this page, and so does the timer.
    QPointer<FaceRegistrationProvider> provider(&AppProvider::registry().of<FaceRegistrationProvider>());
    CustomDialog::showNextTurn(
        provider, this, outcome.message, outcome.alert,
        [provider] {
            if (provider)
                provider->dialogClosed();
        },
        outcome.title,
        // No dialog to wait for: nothing holds the state any more.
        [provider] {
            if (provider)
                provider->setRegistrationState(RegistrationState::idle);
        });
}

void FaceRegistrationPage::showSuccessDialog()
{
    // Guarded pointers, because the user may press OK much later, when provider or navigator may
    // be gone.
    QPointer<FaceRegistrationProvider> provider(&AppProvider::registry().of<FaceRegistrationProvider>());
    // The navigator is taken now: the dialog itself sits on it while it is shown.
    QPointer<platform::Navigator> nav(platform::Navigator::of(this));
    CustomDialog::show(
        this, FaceRegistrationProvider::successText, platform::AlertKind::Success,
        [provider, nav] {
            if (provider)
                provider->setRegistrationState(RegistrationState::idle);
            // Inside the VLE tab's flow the Home tab takes the flow (this page, this dialog) off
            // the screen and deletes it, so the tab changes only once this press has been
            // handled; a new dashboard is pushed only on the app's own navigator, which outlives
            // the tab change.
            const bool onRoot = nav && nav == platform::Navigator::root();
            // Bound to the application and not to the page: a timer whose context is the page
            // would be dropped along with it.
            QTimer::singleShot(0, QCoreApplication::instance(), [nav, onRoot] {
                AppProvider::registry().of<DashboardProvider>().setIndex(0);
                // The navigator is checked a second time because setIndex may just have deleted
                // it. On the root navigator the dashboard replaces all routes; on a nested one the
                // change of tab is the whole step.
                if (onRoot && nav)
                    nav->pushNamedAndRemoveUntil(AppRoutes::dashboard, platform::removeAllRoutes);
            });
        },
        u"Success"_s);
}

// Erasing a holder removes its file. With a.jpg and b.jpg held and the popup showing b.jpg, only
// a.jpg goes; with no popup visible both go.
void FaceRegistrationPage::cleanupTempFiles()
{
    // Visibility is asked first, since a hidden popup might still carry the path of its last photo
    // and would keep that file alive.
    const std::optional<QString> shown = popupState().isVisible() ? popupState().imageFile() : std::nullopt;
    std::erase_if(m_written, [&shown](const platform::OwnedFile& file) { return !shown || *shown != file.path(); });
}
