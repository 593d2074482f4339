/*
 * Carries a face check from the button press to the learning browser. The panel's button starts
 * takePicture, which hands verify to the provider as the work to run; verify makes sure the
 * service settings are present, takes and crops a picture, then lets an exempt address through or
 * has the provider compare the picture with the registered one. Both successful ways replace the
 * whole route stack. Page and providers can disappear while a coroutine waits, so guarded pointers
 * are tested after each co_await. The loading state lives in the provider, and refresh copies it
 * to the panel.
 */
#include "presentation/screens/face_register_verification/face_verification_page.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/face_settings.h"
#include "app/providers/face_verification_provider.h"
#include "app/providers/login_provider.h"
#include "app/providers/settings_provider.h"
#include "build_settings.h"
#include "core/data/shared_preferences_provider.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/vle/verification_flow_page.h"
#include "presentation/screens/face_register_verification/face_page_camera.h"
#include "presentation/screens/face_register_verification/face_panel.h"
#include "presentation/screens/face_register_verification/face_settings_bar.h"
#include "presentation/widgets/custom_dialog.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcFaceVerificationPage, "velmora.face.verification.page")

FaceVerificationPage::FaceVerificationPage(QWidget* parent)
    : FacePage(u"faceVerificationPage"_s, parent)
{
    // Looked up without listening by the page itself: it is created on the first visit and
    // outlives the page; the panel follows it.
    FaceVerificationProvider& provider = AppProvider::registry().of<FaceVerificationProvider>();
    // The click handler drops the returned task; the coroutine still runs on to its end.
    m_panel = new FacePanel(
        verifyText, platform::MaterialIcons::verified, [this] { takePicture(); }, this);
    pageLayout()->addWidget(m_panel);
    connect(&provider, &platform::ChangeNotifier::changed, this, &FaceVerificationPage::refresh);
    // The signal reports later changes only, so this call picks up a verification that is already
    // running when the page is built.
    refresh();
}

void FaceVerificationPage::showEvent(QShowEvent* event)
{
    FacePage::showEvent(event);
    // Qt sends a show event again whenever a hidden page reappears; the flag keeps the request to
    // one for each page object.
    if (m_opened)
        return;
    m_opened = true;
    // The zero timer starts the request from the event loop, after the show event is done. With
    // the page as context object, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { getFaceIDKeys(); });
}

void FaceVerificationPage::refresh()
{
    m_panel->setLoading(AppProvider::registry().of<FaceVerificationProvider>().isLoading(), loadingText);
}

bool FaceVerificationPage::isExemptEmail(const QString& email)
{
    const QString exempt = BuildSettings::FACE_EXEMPT_EMAIL().trimmed().toLower();
    // Without this return, an empty login field would equal an empty setting and count as exempt.
    if (exempt.isEmpty())
        return false;
    // A setting of " ABC " becomes "abc" and gives "Abc" as the second form. The typed text is
    // compared as it stands, so "ABC" matches neither.
    const QString capitalised = exempt.left(1).toUpper() + exempt.mid(1);
    return email == exempt || email == capitalised;
}

QCoro::Task<> FaceVerificationPage::getFaceIDKeys()
{
    QPointer<FaceVerificationPage> self(this);
    // The caller drops the task, so exceptions are turned into a dialog here. A failure the fetch
    // returns as a value gets the red bar instead; both are skipped once the page is gone.
    try {
        const std::optional<QString> failure = co_await fetchFaceServiceSettings();
        if (failure && self)
            showFaceSettingsFailure(this, *failure);
    } catch (const std::exception& e) {
        const QString failure = QString::fromUtf8(e.what());
        if (self)
            CustomDialog::show(
                this, u"Failed to retrieve configuration settings: "_s + failure, platform::AlertKind::Info, [] {},
                u"Settings Error"_s);
    }
}

void FaceVerificationPage::showErrorDialog(const QString& message, const QString& title)
{
    // The empty callback means that closing the dialog triggers no further step, so the student
    // stays here and can try again.
    showPageErrorDialog(message, title, [] {});
}

QCoro::Task<> FaceVerificationPage::takePicture()
{
    // Passes verify as a member pointer instead of calling it, so that the provider controls the
    // start. The provider's task is returned as it is, which is why no co_await appears here.
    return AppProvider::registry().of<FaceVerificationProvider>().runVerification(this, &FaceVerificationPage::verify);
}

QCoro::Task<> FaceVerificationPage::verify()
{
    QPointer<FaceVerificationPage> self(this);
    platform::ProviderRegistry& registry = AppProvider::registry();
    QPointer<FaceVerificationProvider> provider(&registry.of<FaceVerificationProvider>());
    QPointer<DashboardProvider> dashboard(&registry.of<DashboardProvider>());
    QPointer<SettingsProvider> settings(&registry.of<SettingsProvider>());
    // Read before the first wait, so that editing the login field later cannot change which
    // address this run tests for exemption.
    const QString email = registry.of<LoginProvider>().emailController().text();
    const QPointer<QWidget> context(this);
    bool unexpected = false;
    try {
        // Settings that are already loaded skip the fetch, and then nothing suspends before the
        // picture is taken.
        if (!settings->faceVerificationUrl() || !settings->faceVerificationKey()) {
            const std::optional<QString> failure = co_await fetchFaceServiceSettings();
            if (failure && self)
                showFaceSettingsFailure(this, *failure);
            // The page is not tested yet because only the settings are read next; its own test
            // follows where it is first needed.
            if (!provider || !settings)
                co_return;
            // The stored settings decide, not the fetch's return value: a reported failure still
            // lets the run go on if both values are now there.
            if (!settings->faceVerificationUrl() || !settings->faceVerificationKey()) {
                if (self)
                    showErrorDialog(u"Could not load verification settings from server. Check your connection."_s,
                        u"Settings Error"_s);
                co_return;
            }
        }
        // From here to the next co_await the page is used without further tests, so it must be
        // alive at this point.
        if (!self || !dashboard)
            co_return;
        const std::optional<QString> registered = dashboard->deviceProfileImage();
        // A missing and an empty registered image end alike, before the camera is used, since
        // there would be nothing to compare with.
        if (!registered || registered->isEmpty()) {
            showErrorDialog(u"Profile image not found. Please contact support."_s, u"Profile Error"_s);
            co_return;
        }
        if (!camera().isInitialized() || camera().cameraId() < 0) {
            showErrorDialog(cameraNotInitializedText, cameraErrorTitle);
            co_return;
        }
        const platform::CameraResult<QByteArray> picture = co_await camera().takePicture();
        if (!provider || !self)
            co_return;
        QString error;
        // The value is dereferenced only for a good capture. A failed capture and a failed crop
        // both leave `square` empty and share the branch below, where the log tells them apart.
        const std::optional<QByteArray> square
            = picture.ok() ? FacePageCamera::cropImageToSquareInMemory(*picture.value, &error) : std::nullopt;
        if (!square) {
            qCDebug(lcFaceVerificationPage).noquote()
                << u"[FaceVerificationPage] no picture: "_s + (picture.ok() ? error : picture.failure.description);
            showErrorDialog(captureFailedText, cameraErrorTitle);
            co_return;
        }

        // Tested only now, so an exempt student also needs a registered image, a ready camera and
        // a usable picture.
        if (isExemptEmail(email)) {
            // No comparison for this student: on as after a passed one.
            QPointer<platform::Navigator> nav(platform::Navigator::of(this));
            // Navigation waits in the callback, which may run after this coroutine has ended; it
            // therefore holds a guarded navigator and does not touch the page.
            registry.of<SharedPreferencesProvider>().saveLoginState([nav] {
                if (nav)
                    nav->pushNamedAndRemoveUntil(VerificationFlowRoutes::vleBrowser, platform::removeAllRoutes);
            });
            co_return;
        }
        const FaceOutcome outcome = co_await provider->checkImageOpenCV(context, *square, *registered);
        if (!self)
            co_return;
        // Only two kinds lead to an action: passed navigates and dialog reports. With another kind
        // the run ends with the page unchanged.
        if (outcome.kind == FaceOutcome::Kind::passed) {
            // The browser becomes the flow's only page: this one goes with the others.
            if (platform::Navigator* nav = platform::Navigator::of(this))
                nav->pushNamedAndRemoveUntil(VerificationFlowRoutes::vleBrowser, platform::removeAllRoutes);
            co_return;
        }
        if (outcome.kind == FaceOutcome::Kind::dialog)
            showPageDialog(outcome.alert, outcome.message, outcome.title);
    } catch (const std::exception& e) {
        qCDebug(lcFaceVerificationPage).noquote()
            << u"[FaceVerificationPage] verification failed: "_s + QString::fromUtf8(e.what());
        unexpected = true;
    }
    // The flag is set in the handler alone, so the general error dialog follows an exception,
    // while each co_return above bypasses it.
    if (!unexpected)
        co_return;
    if (self)
        showErrorDialog(u"An unexpected error occurred. Please try again."_s, u"Verification Error"_s);
}
