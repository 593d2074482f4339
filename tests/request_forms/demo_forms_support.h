#pragma once

#include <memory>

#include "demo_backend.h"
#include "demo_sign_in.h"
#include "request_forms_support.h"

namespace forms {

// The demo backend on a free loopback port with the client pointed at it and the demo student
// signed in, as `./run.sh` starts; null when it could not listen or the sign-in failed.
inline std::unique_ptr<DemoBackend> startSignedInDemo()
{
    platform::Navigator::setAnimationsEnabled(false);
    AppFonts::load(AppAssets::root());
    auto backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    if (backend->stub().listenLocal() == 0)
        return nullptr;
    qputenv("VELMORA_BASE_URL", backend->stub().apiBase().toUtf8());
    if (!signInAtDemoBackend().contains(QStringLiteral("token")))
        return nullptr;
    return backend;
}

// Opens the page of `formId` under the name the demo backend gives the form.
inline RequestFormPage* openDemoForm(Frame& frame, const DemoBackend& backend, const QString& formId)
{
    return frame.openForm(formId, backend.requestForm(formId).value(QStringLiteral("form_name")).toString());
}

}
