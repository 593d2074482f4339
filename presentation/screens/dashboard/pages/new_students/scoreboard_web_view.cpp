/*
 * Builds a student's scorecard address and gives it to the shared portal card.
 */
#include "presentation/screens/dashboard/pages/new_students/scoreboard_web_view.h"

#include "build_settings.h"

using namespace Qt::StringLiterals;

ScoreboardWebView::ScoreboardWebView(const QString& studentId, QWidget* parent)
    : PortalCardWebView(u"scoreboardWebView"_s, scoreboardUrl(studentId), parent)
{ }

QUrl ScoreboardWebView::scoreboardUrl(const QString& studentId)
{
    // Reserved characters stay inside the value: "12&a=b" becomes "12%26a%3Db".
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(studentId));
    return QUrl(
        BuildSettings::PORTAL_URL() + u"/velmora/pages/apis/scoreboard.php?student_id="_s + encoded, QUrl::StrictMode);
}
