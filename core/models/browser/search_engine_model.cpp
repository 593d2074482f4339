/*
 * Supplies the browser's single search engine entry, with its address built from the configured
 * portal host.
 */
#include "core/models/browser/search_engine_model.h"

#include "build_settings.h"

using namespace Qt::StringLiterals;

SearchEngineModel SearchEngineModel::google()
{
    QUrl address;
    address.setScheme(u"https"_s);
    address.setHost(u"www."_s + BuildSettings::PORTAL_HOST());
    address.setPath(u"/vle/"_s);
    return SearchEngineModel { u"Google"_s, u"assets/images/google_logo.png"_s, address, QString() };
}
