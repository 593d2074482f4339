#include "platform/modules/web_engine_settings.h"

namespace platform {

namespace {
WebEngineSettings& stored()
{
    static WebEngineSettings s;
    return s;
}
}

void setWebEngineSettings(const WebEngineSettings& settings)
{
    stored() = settings;
}
const WebEngineSettings& webEngineSettings()
{
    return stored();
}

}
