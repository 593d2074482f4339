#pragma once

#include <QString>
#include <QUrl>

// The browser's search engine. Only one exists, and nothing searches with it: its address is the
// portal's learning environment.
struct SearchEngineModel {
    QString name;
    QString assetIcon;
    QUrl url;
    QString searchUrl;

    bool operator==(const SearchEngineModel&) const = default;

    // "Google", with the learning environment's page on the portal's www host as its address.
    static SearchEngineModel google();
};
