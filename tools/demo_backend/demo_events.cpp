#include "demo_backend.h"

using namespace Qt::StringLiterals;

// The events page's list: one event with a registration page, one without a link and one whose
// picture is missing on the server.
void DemoBackend::installEvents()
{
    m_stub.setHandler(u"events"_s, QString(), [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        return StubAnswer::json(
            QJsonObject { { u"status"_s, 200 }, { u"event"_s, data(u"events"_s).value(u"event"_s) } });
    });
}
