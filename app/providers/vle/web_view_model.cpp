/*
 * Holds the values of one browser page and tells listeners when they change. Setters go through
 * assign, which compares first, while the add methods notify each time. updateWithValue copies
 * another record over this one, toMap and fromMap carry a record to and from JSON, and getUrl
 * waits for the backend's start address. Several paths write the fields directly, and there it is
 * the method that decides whether anyone is told.
 */
#include "app/providers/vle/web_view_model.h"

#include <limits>

#include "app/providers/vle/start_address.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

// Stores `value` and notifies when it differs from what `field` holds.
template <class T> void assign(platform::ChangeNotifier& model, T& field, const T& value)
{
    // Setting an equal value stays silent, so a listener that sets the same value again does not
    // start an endless round.
    if (field == value)
        return;
    // Stored before the notification, so a listener that reads the field back gets the new value.
    field = value;
    model.notifyListeners();
}

}

// The title, load state, console results, loaded resources, view and screenshot are not among the
// starting values and begin empty; fromMap adds the title afterwards.
WebViewModel::WebViewModel(WebViewModelValues values, QObject* parent)
    : platform::ChangeNotifier(parent)
    , m_tabIndex(values.tabIndex)
    , m_url(std::move(values.url))
    , m_favicon(std::move(values.favicon))
    , m_progress(values.progress)
    , m_isDesktopMode(values.isDesktopMode)
    , m_isIncognitoMode(values.isIncognitoMode)
    , m_javaScriptConsoleHistory(std::move(values.javaScriptConsoleHistory))
    , m_isSecure(values.isSecure)
    , m_windowId(values.windowId)
    , m_settings(std::move(values.settings))
{ }

void WebViewModel::setTabIndex(std::optional<int> tabIndex)
{
    assign(*this, m_tabIndex, tabIndex);
}
void WebViewModel::setUrl(const std::optional<QUrl>& url)
{
    assign(*this, m_url, url);
}
void WebViewModel::setTitle(const std::optional<QString>& title)
{
    assign(*this, m_title, title);
}
void WebViewModel::setFavicon(const std::optional<Favicon>& favicon)
{
    assign(*this, m_favicon, favicon);
}
void WebViewModel::setProgress(double progress)
{
    assign(*this, m_progress, progress);
}
void WebViewModel::setLoaded(bool loaded)
{
    assign(*this, m_loaded, loaded);
}
void WebViewModel::setScreenshot(const std::optional<QByteArray>& jpeg)
{
    assign(*this, m_screenshot, jpeg);
}
void WebViewModel::setIsDesktopMode(bool isDesktopMode)
{
    assign(*this, m_isDesktopMode, isDesktopMode);
}
void WebViewModel::setIsIncognitoMode(bool isIncognitoMode)
{
    assign(*this, m_isIncognitoMode, isIncognitoMode);
}
void WebViewModel::setIsSecure(bool isSecure)
{
    assign(*this, m_isSecure, isSecure);
}
void WebViewModel::setJavaScriptConsoleResults(const QList<JavaScriptConsoleResult>& results)
{
    assign(*this, m_javaScriptConsoleResults, results);
}
void WebViewModel::setJavaScriptConsoleHistory(const QStringList& history)
{
    assign(*this, m_javaScriptConsoleHistory, history);
}
void WebViewModel::setLoadedResources(const QList<LoadedResource>& resources)
{
    assign(*this, m_loadedResources, resources);
}

void WebViewModel::addJavaScriptConsoleResults(const JavaScriptConsoleResult& result)
{
    m_javaScriptConsoleResults.append(result);
    notifyListeners();
}

void WebViewModel::addLoadedResources(const LoadedResource& resource)
{
    m_loadedResources.append(resource);
    notifyListeners();
}

void WebViewModel::updateWithValue(const WebViewModel& other)
{
    // There is nothing to copy from itself, but listeners still get the one notification that a
    // caller of this method can count on.
    if (&other == this) {
        notifyListeners();
        return;
    }
    // Copied whole before anyone hears of it: a listener never sees half of one page and half of
    // another.
    m_tabIndex = other.m_tabIndex;
    m_url = other.m_url;
    m_title = other.m_title;
    m_favicon = other.m_favicon;
    m_progress = other.m_progress;
    m_loaded = other.m_loaded;
    m_isDesktopMode = other.m_isDesktopMode;
    m_isIncognitoMode = other.m_isIncognitoMode;
    m_javaScriptConsoleResults = other.m_javaScriptConsoleResults;
    m_javaScriptConsoleHistory = other.m_javaScriptConsoleHistory;
    m_loadedResources = other.m_loadedResources;
    m_isSecure = other.m_isSecure;
    m_settings = other.m_settings;
    // Copies a guarded pointer, not the view: both records then point to the same view, and both
    // read null once it is destroyed.
    m_controller = other.m_controller;
    notifyListeners();
}

OrderedJson WebViewModel::toMap() const
{
    OrderedJson history = OrderedJson::array();
    for (const QString& line : m_javaScriptConsoleHistory)
        history.append(line);
    // A member without a value is inserted all the same, so the record has its eleven members
    // whatever the page holds.
    return OrderedJson::object()
        .insert(u"tabIndex"_s, OrderedJson::orNull(m_tabIndex))
        .insert(u"url"_s, m_url ? OrderedJson(m_url->toString()) : OrderedJson())
        .insert(u"title"_s, OrderedJson::orNull(m_title))
        .insert(u"favicon"_s, m_favicon ? m_favicon->toMap() : OrderedJson())
        .insert(u"progress"_s, m_progress)
        .insert(u"isDesktopMode"_s, m_isDesktopMode)
        .insert(u"isIncognitoMode"_s, m_isIncognitoMode)
        .insert(u"javaScriptConsoleHistory"_s, history)
        .insert(u"isSecure"_s, m_isSecure)
        .insert(u"settings"_s, m_settings ? OrderedJson::fromJsonValue(*m_settings) : OrderedJson())
        .insert(u"screenshot"_s, m_screenshot ? OrderedJson::byteArray(*m_screenshot) : OrderedJson());
}

// The fallbacks after each required member only let the reading go on; the check below turns a
// failure into no model at all, so they never reach a page.
std::unique_ptr<WebViewModel> WebViewModel::fromMap(const QJsonObject& map, QString* error)
{
    JsonReader reader(map);
    WebViewModelValues values;
    if (const auto index = reader.integer(u"tabIndex"_s)) {
        // The reader gives 64 bits. An index of 3000000000 is above the int limit of 2147483647
        // and is reported as an error, where a plain cast would change the number.
        if (*index < std::numeric_limits<int>::min() || *index > std::numeric_limits<int>::max())
            reader.fail(u"tabIndex"_s, u"out of range"_s);
        else
            values.tabIndex = int(*index);
    }
    if (const auto url = reader.string(u"url"_s))
        values.url = QUrl(*url);
    // Kept aside because WebViewModelValues has no title; it is put into the finished model below.
    const std::optional<QString> title = reader.string(u"title"_s);
    values.favicon = reader.recordUnlessNull<Favicon>(u"favicon"_s);
    values.progress = reader.required(u"progress"_s, &JsonReader::number).value_or(0.0);
    values.isDesktopMode = reader.required(u"isDesktopMode"_s, &JsonReader::boolean).value_or(false);
    values.isIncognitoMode = reader.required(u"isIncognitoMode"_s, &JsonReader::boolean).value_or(false);
    values.isSecure = reader.required(u"isSecure"_s, &JsonReader::boolean).value_or(false);
    values.javaScriptConsoleHistory = reader.textList(u"javaScriptConsoleHistory"_s).value_or(QStringList());
    values.settings = reader.object(u"settings"_s);
    if (reader.failed()) {
        if (error)
            *error = reader.error();
        return nullptr;
    }
    auto model = std::make_unique<WebViewModel>(std::move(values));
    model->m_title = title;
    return model;
}

QCoro::Task<> WebViewModel::getUrl()
{
    // The record may be deleted while the request runs, so the pointer is taken before the wait
    // and tested before any member is used.
    QPointer<WebViewModel> self(this);
    const StartAddressReply reply = co_await fetchStartAddress();
    if (!self) // the tab closed while the request ran
        co_return;
    if (reply.signedOut) {
        notifyListeners();
        co_return;
    }
    // Written past setUrl, which would notify. Code that awaits this task has to read url() itself
    // afterwards.
    if (reply.address)
        m_url = QUrl(*reply.address);
}

// Resets the fields directly, since the setters would notify one by one. The screenshot and window
// id, which updateWithValue leaves alone, go as well. The view is only let go, not deleted, and
// the identity stays the same.
void WebViewModel::clearSessionData()
{
    m_tabIndex.reset();
    m_url.reset();
    m_title.reset();
    m_favicon.reset();
    m_progress = 0.0;
    m_loaded = false;
    m_isDesktopMode = false;
    m_isIncognitoMode = false;
    m_javaScriptConsoleResults.clear();
    m_javaScriptConsoleHistory.clear();
    m_loadedResources.clear();
    m_isSecure = false;
    m_windowId.reset();
    m_settings.reset();
    m_controller = nullptr;
    m_screenshot.reset();
}
