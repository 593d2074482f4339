/*
 * Wraps a child widget and, when first shown, looks for a newer release of the application in a
 * release feed. The work runs as a chain of coroutines: checkForUpdate() awaits download(), has
 * newestRelease() pick an entry, and stores it in m_release if it is newer than the running
 * version. shouldAlert() then weighs the user's earlier answers from the preference store, and
 * alert() asks and records the new answer. Failures on the way are logged and end the check
 * without a dialog.
 */
#include "platform/widgets/update_prompt.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <QCoroNetworkReply>

#include <memory>

#include "platform/storage/preference_store.h"
#include "platform/ui/alert_dialog.h"

Q_LOGGING_CATEGORY(lcUpdate, "velmora.update")

namespace platform {

namespace {

// One mebibyte; a longer feed is dropped whole and not cut, as half a feed would not parse.
constexpr qint64 kMaxFeedBytes = 1024 * 1024;
const QString kSparkle = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

bool isLoopback(const QUrl& url)
{
    // QHostAddress reads numeric addresses and looks up no names, so this name needs its own test.
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(url.host()) && address.isLoopback();
}

// Plain http only for this computer; everything else over checked TLS.
bool isAllowedAddress(const QUrl& url)
{
    // This rule holds for the feed itself and for the release address inside it. A relative
    // address has no scheme and is refused.
    return url.isValid()
        && (url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && isLoopback(url)));
}

// An attribute of the Sparkle namespace, also when the feed declares no namespace for it.
QString sparkleAttribute(const QXmlStreamAttributes& attributes, const QString& name)
{
    if (attributes.hasAttribute(kSparkle, name))
        return attributes.value(kSparkle, name).toString();
    return attributes.value(QStringLiteral("sparkle:") + name).toString();
}

struct ReleaseDeleter {
    // The awaiting coroutine is resumed from the reply's own finished signal, where Qt does not
    // allow the reply to be deleted directly.
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

}

// The answer is fixed at compile time, and whatever is neither Windows nor macOS counts as Linux.
QString currentReleaseOs()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

// Reads the feed in one pass: values are gathered while inside an item, and the item is judged at
// its end tag. The result is empty if no item qualifies or the XML is broken.
std::optional<Release> newestRelease(const QByteArray& feed, const QString& os)
{
    QXmlStreamReader xml(feed);
    std::optional<Release> best;
    Release item;
    QString itemOs;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("item")) {
                inItem = true;
                // Starting from a blank item keeps an entry without an enclosure from inheriting
                // the version and address of the one before.
                item = {};
                itemOs.clear();
            } else if (inItem && name == QLatin1String("description")) {
                // Markup nested in the notes is dropped and its text kept; the reader then stands
                // on the end tag of the description.
                item.notes = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            } else if (inItem && name == QLatin1String("enclosure")) {
                const QXmlStreamAttributes a = xml.attributes();
                QString version = sparkleAttribute(a, QStringLiteral("shortVersionString"));
                if (version.isEmpty())
                    version = sparkleAttribute(a, QStringLiteral("version"));
                item.versionText = version.trimmed();
                // Parsing takes the leading numeric part, so 2.1.0-beta counts as 2.1.0. Text that
                // starts with a letter gives a null version, and the item is passed over below.
                item.version = QVersionNumber::fromString(item.versionText);
                item.url = QUrl(a.value(QStringLiteral("url")).toString());
                itemOs = sparkleAttribute(a, QStringLiteral("os"));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("item")) {
            inItem = false;
            // An item that names no system fits all of them.
            const bool forThisOs = itemOs.isEmpty() || itemOs.compare(os, Qt::CaseInsensitive) == 0;
            // Only a web address is opened for the user: nothing the feed names is run.
            const bool webAddress = isAllowedAddress(item.url);
            // Versions compare number by number, so 1.10 beats 1.9 and the order of the feed does
            // not matter. Of two equal versions the first one stays.
            if (forThisOs && webAddress && !item.version.isNull() && (!best || item.version > best->version))
                best = item;
        }
    }
    // An error anywhere discards the result, even a release found before it.
    if (xml.hasError()) {
        qCDebug(lcUpdate) << "release feed does not parse:" << xml.errorString();
        return std::nullopt;
    }
    return best;
}

UpdatePrompt::UpdatePrompt(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("updatePrompt"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout makes the child a child of this widget; without a child the prompt is simply
    // empty.
    if (m_child)
        layout->addWidget(m_child);
}

UpdatePrompt::~UpdatePrompt() = default;

void UpdatePrompt::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times, for instance after being hidden; the check belongs to the
    // first time.
    if (m_started)
        return;
    m_started = true;
    if (m_options.feedUrl.isEmpty()) {
        // With no feed the check counts as done at once, and checkFinished() is not emitted.
        m_checked = true;
        return;
    }
    // The returned task is not awaited: a QCoro coroutine starts right away and carries on from
    // the event loop by itself.
    checkForUpdate();
}

bool UpdatePrompt::shouldAlert(const Release& release, const QDateTime& now) const
{
    const QVersionNumber current = QVersionNumber::fromString(m_options.currentVersion);
    // If the running version cannot be read there is nothing to compare with, so the user is not
    // asked.
    if (current.isNull() || release.version <= current)
        return false;
    const PreferenceStore& store = PreferenceStore::instance();
    // Ignoring holds for exactly this version text; the next release asks again.
    if (store.getString(ignoredVersionKey).value_or(QString()) == release.versionText)
        return false;
    const QDateTime last = QDateTime::fromString(store.getString(lastTimeAlertedKey).value_or(QString()), Qt::ISODate);
    // With alertAgainDays at 3, an alert on the 1st at noon allows the next from the 4th at noon.
    // A missing or unreadable time counts as due.
    return !last.isValid() || last.addDays(m_options.alertAgainDays) <= now;
}

QCoro::Task<std::optional<QByteArray>> UpdatePrompt::download()
{
    QNetworkRequest request(m_options.feedUrl);
    request.setTransferTimeout(m_options.timeoutMs);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply, ReleaseDeleter> reply(m_network.get(request));
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The status is 0 when no HTTP answer came. Answers other than 200 are refused even if Qt
    // reports no error for them.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        qCDebug(lcUpdate) << "release feed not read:" << reply->error() << status;
        co_return std::nullopt;
    }
    if (reply->bytesAvailable() > kMaxFeedBytes) {
        qCDebug(lcUpdate) << "release feed too large";
        co_return std::nullopt;
    }
    co_return reply->readAll();
}

QCoro::Task<> UpdatePrompt::checkForUpdate()
{
    // The widget may be destroyed while the download is awaited. This guard lives in the coroutine
    // and turns null then, so it has to be tested before members are used again.
    QPointer<UpdatePrompt> self(this);
    if (!isAllowedAddress(m_options.feedUrl)) {
        qCWarning(lcUpdate) << "release feed ignored: it must be an https address";
        m_checked = true;
        Q_EMIT checkFinished();
        co_return;
    }
    const std::optional<QByteArray> feed = co_await download();
    if (!self)
        co_return;
    std::optional<Release> release = feed ? newestRelease(*feed, m_options.os) : std::nullopt;
    const QVersionNumber current = QVersionNumber::fromString(m_options.currentVersion);
    if (release && !current.isNull() && release->version > current)
        m_release = release;
    // Set before the signal, so that a slot connected to it already sees the final state.
    m_checked = true;
    Q_EMIT checkFinished();
    // The release stays in m_release even when no dialog is due, because it was ignored or asked
    // about too recently.
    if (m_release && isVisible() && shouldAlert(*m_release, QDateTime::currentDateTimeUtc()))
        co_await alert(*m_release);
}

// The release is taken by value so that the coroutine has its own copy to work with after the
// dialog has been awaited.
QCoro::Task<> UpdatePrompt::alert(Release release)
{
    PreferenceStore& store = PreferenceStore::instance();
    // Written before the dialog opens, so an alert counts even if the application quits while it
    // is showing. UTC matches the time shouldAlert() is given.
    store.setString(lastTimeAlertedKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    store.setString(lastVersionAlertedKey, release.versionText);

    const TextStyle title { {}, 700, 20, QColor(0x21, 0x21, 0x21), false };
    const TextStyle body { {}, 400, 15, QColor(0x42, 0x42, 0x42), false };
    const TextStyle button { {}, 600, 14, m_options.accentColor, false };
    // Passing the three values in one arg() call fills them in a single pass, so a percent sign in
    // the application name is not taken for a placeholder.
    QString text = tr("A new version of %1 is available! Version %2 is now available - you have %3.")
                       .arg(m_options.appName, release.versionText, m_options.currentVersion);
    if (m_options.showReleaseNotes && !release.notes.isEmpty())
        text += QStringLiteral("\n\n") + tr("Release Notes:") + u'\n' + release.notes;
    text += QStringLiteral("\n\n") + tr("Would you like to update it now?");
    AlertContent content { tr("Update App?"), title, text, body, {} };
    if (m_options.allowIgnore)
        content.actions.append({ tr("IGNORE"), button, QStringLiteral("ignore"), QStringLiteral("updateIgnore") });
    if (m_options.allowLater) {
        AlertAction later { tr("LATER"), button, QStringLiteral("later"), QStringLiteral("updateLater") };
        later.isDefault = true; // it decides nothing for good
        content.actions.append(later);
    }
    content.actions.append({ tr("UPDATE NOW"), button, QStringLiteral("update"), QStringLiteral("updateNow") });
    DialogOptions options;
    options.name = QStringLiteral("updatePromptDialog");
    options.barrierDismissible = m_options.dismissible;
    const QVariant answer = co_await AlertDialog::show(this, content, options);
    // The answer is the string set in the chosen action. LATER matches neither branch, so nothing
    // more is stored and the question returns once the waiting days are over.
    if (answer == QStringLiteral("ignore"))
        PreferenceStore::instance().setString(ignoredVersionKey, release.versionText);
    else if (answer == QStringLiteral("update"))
        QDesktopServices::openUrl(release.url);
}

}
