#include "app/providers/app_provider.h"

#include <QLoggingCategory>

#include <stdexcept>

#include "platform/modules/module_loader.h"
#include "platform/ui/provider_registry.h"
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
#include "core/data/shared_preferences_provider.h"
#include "core/notifiers/authentication_notifier.h"
#include "core/notifiers/theme_notifier.h"
#include "presentation/widgets/checkbox_provider.h"
#include "presentation/widgets/popup_state.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcAppProvider, "velmora.providers")

namespace {
std::function<bool(const QString&)> g_lookupFilter;
}

void AppProvider::providers(platform::ProviderRegistry& r)
{
    if (r.size() > 0)
        return;
    r.add<ChatProvider>(u"ChatProvider"_s);
    r.add<ThemeNotifier>(u"ThemeNotifier"_s);
    r.add<AuthenticationNotifier>(u"AuthenticationNotifier"_s);
    r.add<ConnectivityProvider>(u"ConnectivityProvider"_s);
    r.add<LoginProvider>(u"LoginProvider"_s);
    r.add<PasswordProvider>(u"PasswordProvider"_s);
    r.add<ScreenSizeConfig>(u"ScreenSizeConfig"_s);
    r.add<PopupState>(u"PopupState"_s);
    r.add<CheckboxProvider>(u"CheckboxProvider"_s);
    r.add<NavigationProvider>(u"NavigationProvider"_s);
    r.add<DashboardProvider>(u"DashboardProvider"_s);
    r.add<HomeProvider>(u"HomeProvider"_s);
    r.add<TimetableProvider>(u"TimetableProvider"_s);
    r.add<NotificationProvider>(u"NotificationProvider"_s);
    r.add<UpdateProvider>(u"UpdateProvider"_s);
    r.add<CoursesModelProvider>(u"CoursesModelProvider"_s);
    r.add<FeeProvider>(u"FeeProvider"_s);
    r.add<TimetableMainProvider>(u"TimetableMainProvider"_s);
    r.add<AttendanceProvider>(u"AttendanceProvider"_s);
    r.add<EventProvider>(u"EventProvider"_s);
    r.add<MessageProvider>(u"MessageProvider"_s);
    r.add<ApiProvider>(u"ApiProvider"_s);
    r.add<PermissionProvider>(u"PermissionProvider"_s);
    r.add<SettingsProvider>(u"SettingsProvider"_s);
    r.add<FaceRegistrationProvider>(u"FaceRegistrationProvider"_s);
    r.add<FaceVerificationProvider>(u"FaceVerificationProvider"_s);
    r.add<CodeAndHarassmentProvider>(u"CodeAndHarassmentProvider"_s);
    r.add<SharedPreferencesProvider>(u"SharedPreferencesProvider"_s);
    r.add<RequestFormProvider>(u"RequestFormProvider"_s);
    r.add<CampusChangeProvider>(u"CampusChangeProvider"_s);
    r.add<FormRequestProvider>(u"FormRequestProvider"_s);
    r.add<LeaveRequestProvider>(u"LeaveRequestProvider"_s);
    r.add<BatchChangeProvider>(u"BatchChangeProvider"_s);
    r.add<MeetingCounselingProvider>(u"MeetingCounselingProvider"_s);
    r.add<NewCardRequestProvider>(u"NewCardRequestProvider"_s);
    r.add<InquiryFormProvider>(u"InquiryFormProvider"_s);
    r.add<FilePickerProvider>(u"FilePickerProvider"_s);
    r.add<ViewRequestProvider>(u"ViewRequestProvider"_s);
    r.add<WebViewProvider>(u"WebViewProvider"_s);
    r.add<AuthProvider>(u"AuthProvider"_s);
    r.add<ExamReportProvider>(u"ExamReportProvider"_s);
    r.add<TeacherEvaluationFormProvider>(u"TeacherEvaluationFormProvider"_s);
    r.add<AnswerReviewProvider>(u"AnswerReviewProvider"_s);
    r.add<AnswerReviewListProvider>(u"AnswerReviewListProvider"_s);
    r.add<WebViewModel>(u"WebViewModel"_s);
    r.add<BrowserModel>(u"BrowserModel"_s);
    r.add<VideoGalleryProvider>(u"VideoGalleryProvider"_s);
    r.add<VideoProvider>(u"VideoProvider"_s);
    r.add<WorkshopProvider>(u"WorkshopProvider"_s);
    r.add<WorkshopContentProvider>(u"WorkshopContentProvider"_s);
    r.add<CareerEventsProvider>(u"CareerEventsProvider"_s);
    r.add<CareerJobsProvider>(u"CareerJobsProvider"_s);
    r.add<ResumeBuilderProvider>(u"ResumeBuilderProvider"_s);
    r.add<ProfileProvider>(u"ProfileProvider"_s);
    r.add<EducationProvider>(u"EducationProvider"_s);
    r.add<ExperienceProvider>(u"ExperienceProvider"_s);
    r.add<SkillsProvider>(u"SkillsProvider"_s);
    r.add<ActivitiesProvider>(u"ActivitiesProvider"_s);
    r.add<PreviewProvider>(u"PreviewProvider"_s);
    r.add<QuizSubmissionProvider>(u"QuizSubmissionProvider"_s);
    r.add<JobApplicationProvider>(u"JobApplicationProvider"_s);
    r.add<VleDashboardProvider>(u"VleDashboardProvider"_s);
    r.add<VleHomeProvider>(u"VleHomeProvider"_s);
    r.add<VleMyCoursesProvider>(u"VleMyCoursesProvider"_s);
    r.add<VleForumProvider>(u"VleForumProvider"_s);
    r.add<VleProfileInfoProvider>(u"VleProfileInfoProvider"_s);
    r.add<VleNotificationProvider>(u"VleNotificationProvider"_s);
}

platform::ProviderRegistry& AppProvider::registry()
{
    platform::ProviderRegistry& r = platform::ProviderRegistry::global();
    providers(r);
    return r;
}

QList<platform::ChangeNotifier*> AppProvider::providerNotifiers(platform::ProviderRegistry& r)
{
    QList<platform::ChangeNotifier*> all {
        &r.of<ChatProvider>(),
        &r.of<ThemeNotifier>(),
        &r.of<AuthenticationNotifier>(),
        &r.of<ConnectivityProvider>(),
        &r.of<LoginProvider>(),
        &r.of<PasswordProvider>(),
        &r.of<ScreenSizeConfig>(),
        &r.of<PopupState>(),
        &r.of<CheckboxProvider>(),
        &r.of<NavigationProvider>(),
        &r.of<DashboardProvider>(),
        &r.of<HomeProvider>(),
        &r.of<TimetableProvider>(),
        &r.of<NotificationProvider>(),
        &r.of<UpdateProvider>(),
        &r.of<CoursesModelProvider>(),
        &r.of<FeeProvider>(),
        &r.of<TimetableMainProvider>(),
        &r.of<AttendanceProvider>(),
        &r.of<EventProvider>(),
        &r.of<MessageProvider>(),
        &r.of<ApiProvider>(),
        &r.of<PermissionProvider>(),
        &r.of<SettingsProvider>(),
        &r.of<FaceRegistrationProvider>(),
        &r.of<FaceVerificationProvider>(),
        &r.of<CodeAndHarassmentProvider>(),
        &r.of<SharedPreferencesProvider>(),
        &r.of<RequestFormProvider>(),
        &r.of<CampusChangeProvider>(),
        &r.of<FormRequestProvider>(),
        &r.of<LeaveRequestProvider>(),
        &r.of<BatchChangeProvider>(),
        &r.of<MeetingCounselingProvider>(),
        &r.of<NewCardRequestProvider>(),
        &r.of<InquiryFormProvider>(),
        &r.of<FilePickerProvider>(),
        &r.of<ViewRequestProvider>(),
        &r.of<WebViewProvider>(),
        &r.of<AuthProvider>(),
        &r.of<ExamReportProvider>(),
        &r.of<TeacherEvaluationFormProvider>(),
        &r.of<AnswerReviewProvider>(),
        &r.of<AnswerReviewListProvider>(),
        &r.of<WebViewModel>(),
        &r.of<BrowserModel>(),
        &r.of<VideoGalleryProvider>(),
        &r.of<VideoProvider>(),
        &r.of<WorkshopProvider>(),
        &r.of<WorkshopContentProvider>(),
        &r.of<CareerEventsProvider>(),
        &r.of<CareerJobsProvider>(),
        &r.of<ResumeBuilderProvider>(),
        &r.of<ProfileProvider>(),
        &r.of<EducationProvider>(),
        &r.of<ExperienceProvider>(),
        &r.of<SkillsProvider>(),
        &r.of<ActivitiesProvider>(),
        &r.of<PreviewProvider>(),
        &r.of<QuizSubmissionProvider>(),
        &r.of<JobApplicationProvider>(),
        &r.of<VleDashboardProvider>(),
        &r.of<VleHomeProvider>(),
        &r.of<VleMyCoursesProvider>(),
        &r.of<VleForumProvider>(),
        &r.of<VleProfileInfoProvider>(),
        &r.of<VleNotificationProvider>(),
    };
    if (g_lookupFilter) {
        QList<platform::ChangeNotifier*> kept;
        for (int i = 0; i < all.size(); ++i)
            if (g_lookupFilter(r.entry(i).typeName))
                kept << all[i];
        return kept;
    }
    return all;
}

void AppProvider::setLookupFilterForTesting(std::function<bool(const QString&)> keep)
{
    g_lookupFilter = std::move(keep);
}

ProviderResetReport AppProvider::clearAllProviders()
{
    platform::ProviderRegistry& r = registry();
    const QList<platform::ChangeNotifier*> notifiers = providerNotifiers(r);
    if (notifiers.size() != r.size())
        throw std::runtime_error("All providers are not added to notifiers, Invalid Operation");
    // Providers created by the lookup above may have started requests with the old login; the new
    // session makes their replies, and those of every earlier request, arrive to nobody.
    SessionGeneration::advance();
    return resetProviders(notifiers);
}

ProviderResetReport AppProvider::resetProviders(const QList<platform::ChangeNotifier*>& providers)
{
    ProviderResetReport report;
    for (platform::ChangeNotifier* provider : providers) {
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

QCoro::Task<> AppProvider::logout()
{
    clearAllProviders();
    // The web pages of the student (cards, forms, answered log-ins) go with the session.
    platform::ModuleLoader::endWebSession();
    // A failure here is logged and the login screen still replaces every route: the next student
    // must not find the previous one's screens.
    try {
        co_await registry().of<SharedPreferencesProvider>().clearLoginData();
    } catch (const std::exception& e) {
        qCWarning(lcAppProvider).noquote() << "[AppProvider] clearing the stored login failed:" << e.what();
    }
    registry().of<NavigationProvider>().navigateToAndClearStack();
}
