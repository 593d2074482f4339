#pragma once

#include <QString>
#include <QUrl>

// Whether `host` is this computer itself ("localhost" or a loopback address).
bool isLoopbackHost(const QString& host);

// Whether a request may go to `url`: https, or plain http to this computer only (anything else
// would carry credentials, tokens or photos in the clear). file:, data: and the like never.
bool isSecureRequestUrl(const QUrl& url);
