#include "app/providers/app_provider.h"

#include <QLoggingCategory>

#include <iterator>
#include <stdexcept>
#include <typeindex>

#include "app/providers/activities_provider.h"
#include "app/providers/answer_review_list_provider.h"
#include "app/providers/answer_review_provider.h"
#include "app/providers/attendance_provider.h"
#include "app/providers/career_events_provider.h"
#include "app/providers/career_jobs_provider.h"
#include "app/providers/chat_provider.h"
#include "app/providers/code_and_harassment_provider.h"
#include "app/providers/connectivity_provider.h"
#include "app/providers/courses_model_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/education_provider.h"
#include "app/providers/event_provider.h"
#include "app/providers/exam_report_provider.h"
#include "app/providers/experience_provider.h"
#include "app/providers/face_registration_provider.h"
#include "app/providers/face_verification_provider.h"
#include "app/providers/fee_provider.h"
#include "app/providers/form_requests/batch_change_provider.h"
#include "app/providers/form_requests/campus_change_provider.h"
#include "app/providers/form_requests/file_picker_provider.h"
#include "app/providers/form_requests/form_request_provider.h"
#include "app/providers/form_requests/inquiry_form_provider.h"
#include "app/providers/form_requests/leave_request_provider.h"
#include "app/providers/form_requests/meeting_counseling_provider.h"
#include "app/providers/form_requests/message_provider.h"
#include "app/providers/form_requests/new_card_request_provider.h"
#include "app/providers/form_requests/request_form_provider.h"
#include "app/providers/form_requests/view_request_provider.h"
#include "app/providers/home_provider.h"
#include "app/providers/job_application_provider.h"
#include "app/providers/login_provider.h"
#include "app/providers/navigation_provider.h"
#include "app/providers/notification_provider.h"
#include "app/providers/password_provider.h"
#include "app/providers/permission_provider.h"
#include "app/providers/preview_provider.h"
#include "app/providers/profile_provider.h"
#include "app/providers/quiz_submission_provider.h"
#include "app/providers/resume_builder_provider.h"
#include "app/providers/screen_size_config.h"
#include "app/providers/settings_provider.h"
#include "app/providers/skills_provider.h"
#include "app/providers/student_stores.h"
#include "app/providers/teacher_evaluation_form_provider.h"
#include "app/providers/timetable_main_provider.h"
#include "app/providers/timetable_provider.h"
#include "app/providers/update_provider.h"
#include "app/providers/video_gallery_provider.h"
#include "app/providers/video_provider.h"
#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/vle_dashboard_provider.h"
#include "app/providers/vle/vle_forum_provider.h"
#include "app/providers/vle/vle_home_provider.h"
#include "app/providers/vle/vle_my_courses_provider.h"
#include "app/providers/vle/vle_notification_provider.h"
#include "app/providers/vle/vle_profile_info_provider.h"
#include "app/providers/vle/web_view_model.h"
#include "app/providers/vle/web_view_provider.h"
#include "app/providers/workshop_content_provider.h"
#include "app/providers/workshop_provider.h"
#include "core/api/api_provider.h"
#include "core/api/auth_provider.h"
#include "core/data/session_generation.h"
#include "core/data/shared_preferences_helper.h"
#include "core/data/shared_preferences_provider.h"
#include "core/notifiers/authentication_notifier.h"
#include "core/notifiers/theme_notifier.h"
#include "platform/ui/provider_registry.h"
#include "app/providers/checkbox_provider.h"
#include "app/states/popup_state.h"

Q_LOGGING_CATEGORY(lcAppProvider, "velmora.providers")

namespace {

// A provider of the table: its type, and how the registry creates it (on its first lookup).
struct ProviderRow {
    std::type_index type;
    void (*place)(platform::ProviderRegistry& registry);
};

template <typename T> ProviderRow row()
{
    static_assert(QtPrivate::HasQ_OBJECT_Macro<T>::Value, "a provider names itself through its Q_OBJECT");
    return { std::type_index(typeid(T)),
        [](platform::ProviderRegistry& r) { r.add<T>(QString::fromLatin1(T::staticMetaObject.className())); } };
}

// The attendance page's subject travels through the registry's instance, which starts with the
// empty text (all subjects, asked for by name) rather than with none.
ProviderRow attendanceRow()
{
    return { std::type_index(typeid(AttendanceProvider)), [](platform::ProviderRegistry& r) {
                r.add<AttendanceProvider>([] { return new AttendanceProvider(QString()); },
                    QString::fromLatin1(AttendanceProvider::staticMetaObject.className()));
            } };
}

// Every app-wide provider, in registry order: the registry is filled from it and the logout walks
// it. A new provider is one line here.
const ProviderRow kProviders[] = {
    row<ChatProvider>(),
    row<ThemeNotifier>(),
    row<AuthenticationNotifier>(),
    row<ConnectivityProvider>(),
    row<LoginProvider>(),
    row<PasswordProvider>(),
    row<ScreenSizeConfig>(),
    row<PopupState>(),
    row<CheckboxProvider>(),
    row<NavigationProvider>(),
    row<DashboardProvider>(),
    row<HomeProvider>(),
    row<TimetableProvider>(),
    row<NotificationProvider>(),
    row<UpdateProvider>(),
    row<CoursesModelProvider>(),
    row<FeeProvider>(),
    row<TimetableMainProvider>(),
    attendanceRow(),
    row<EventProvider>(),
    row<MessageProvider>(),
    row<ApiProvider>(),
    row<PermissionProvider>(),
    row<SettingsProvider>(),
    row<FaceRegistrationProvider>(),
    row<FaceVerificationProvider>(),
    row<CodeAndHarassmentProvider>(),
    row<SharedPreferencesProvider>(),
    row<RequestFormProvider>(),
    row<CampusChangeProvider>(),
    row<FormRequestProvider>(),
    row<LeaveRequestProvider>(),
    row<BatchChangeProvider>(),
    row<MeetingCounselingProvider>(),
    row<NewCardRequestProvider>(),
    row<InquiryFormProvider>(),
    row<FilePickerProvider>(),
    row<ViewRequestProvider>(),
    row<WebViewProvider>(),
    row<AuthProvider>(),
    row<ExamReportProvider>(),
    row<TeacherEvaluationFormProvider>(),
    row<AnswerReviewProvider>(),
    row<AnswerReviewListProvider>(),
    row<WebViewModel>(),
    row<BrowserModel>(),
    row<VideoGalleryProvider>(),
    row<VideoProvider>(),
    row<WorkshopProvider>(),
    row<WorkshopContentProvider>(),
    row<CareerEventsProvider>(),
    row<CareerJobsProvider>(),
    row<ResumeBuilderProvider>(),
    row<ProfileProvider>(),
    row<EducationProvider>(),
    row<ExperienceProvider>(),
    row<SkillsProvider>(),
    row<ActivitiesProvider>(),
    row<PreviewProvider>(),
    row<QuizSubmissionProvider>(),
    row<JobApplicationProvider>(),
    row<VleDashboardProvider>(),
    row<VleHomeProvider>(),
    row<VleMyCoursesProvider>(),
    row<VleForumProvider>(),
    row<VleProfileInfoProvider>(),
    row<VleNotificationProvider>(),
};

}

void AppProvider::providers(platform::ProviderRegistry& r)
{
    if (r.size() > 0)
        return;
    for (const ProviderRow& provider : kProviders)
        provider.place(r);
}

platform::ProviderRegistry& AppProvider::registry()
{
    platform::ProviderRegistry& r = platform::ProviderRegistry::global();
    providers(r);
    return r;
}

ProviderResetReport AppProvider::clearAllProviders()
{
    platform::ProviderRegistry& r = registry();
    // The table and the registry must hold the same providers: one placed in the registry only
    // would keep its student's data through the logout.
    QList<platform::ChangeNotifier*> created;
    int listed = 0;
    for (const ProviderRow& provider : kProviders) {
        const int index = r.indexOf(provider.type);
        if (index < 0)
            continue;
        ++listed;
        if (r.isCreated(index))
            created << qobject_cast<platform::ChangeNotifier*>(r.entry(index).instance.get());
    }
    if (listed != int(std::size(kProviders)) || listed != r.size())
        throw std::runtime_error("All providers are not added to notifiers, Invalid Operation");
    // Replies to requests of the old session, still on their way, now arrive to nobody.
    SessionGeneration::advance();
    return resetProviders(created);
}

ProviderResetReport AppProvider::resetProviders(const QList<platform::ChangeNotifier*>& providers)
{
    ProviderResetReport report;
    for (platform::ChangeNotifier* provider : providers) {
        if (!provider)
            continue;
        const QString name = QString::fromLatin1(provider->metaObject()->className());
        auto* resettable = qobject_cast<MyChangeNotifier*>(provider);
        auto* holder = resettable ? nullptr : dynamic_cast<SessionDataHolder*>(provider);
        if (!resettable && !holder)
            continue;
        try {
            if (resettable) {
                resettable->reset();
                report.reset << name;
            } else {
                holder->clearSessionData();
                report.cleared << name;
            }
        } catch (const std::exception& e) {
            qCWarning(lcAppProvider).noquote() << "[AppProvider] reset of" << name << "failed:" << e.what();
            report.failed << name;
        } catch (...) {
            qCWarning(lcAppProvider).noquote() << "[AppProvider] reset of" << name << "failed";
            report.failed << name;
        }
    }
    return report;
}

// Every road out of a session (the logout dialog, the session-expired popup, the refused device,
// the changed password) comes here: the providers' memory, then every store of the student on disk
// and in the process's caches (StudentStores), then the stored login.
QCoro::Task<> AppProvider::logout()
{
    bool refused = false;
    try {
        clearAllProviders();
    } catch (const std::exception& e) {
        qCWarning(lcAppProvider).noquote() << "[AppProvider] logout stopped:" << e.what();
        refused = true;
    }
    if (refused)
        co_return;
    // What the student left on disk and in the process's caches, by whatever run it was written.
    StudentStores::forgetAll();
    // A failure here is logged and the login screen still replaces every route: the next student
    // must not find the previous one's screens.
    try {
        // Through the provider when it exists, so that its listeners hear of it; never created here.
        if (SharedPreferencesProvider* preferences = registry().find<SharedPreferencesProvider>())
            co_await preferences->clearLoginData();
        else
            co_await SharedPreferencesHelper::clearLoginData();
    } catch (const std::exception& e) {
        qCWarning(lcAppProvider).noquote() << "[AppProvider] clearing the stored login failed:" << e.what();
    }
    NavigationProvider::navigateToAndClearStack();
}
