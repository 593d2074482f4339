/*
 * Gives the shared portal card the video-upload address from the build settings.
 */
#include "presentation/screens/dashboard/pages/new_students/orientation_image_web_view.h"

#include "build_settings.h"

using namespace Qt::StringLiterals;

OrientationImageWebView::OrientationImageWebView(const QString& studentId, QWidget* parent)
    : PortalCardWebView(u"orientationImageWebView"_s, videoUploadUrl(), parent)
    , m_studentId(studentId)
{ }

QUrl OrientationImageWebView::videoUploadUrl()
{
    // Strict parsing makes a malformed address an invalid QUrl instead of correcting it.
    const QString address = BuildSettings::VIDEO_UPLOAD_URL();
    return address.isEmpty() ? QUrl() : QUrl(address, QUrl::StrictMode);
}
