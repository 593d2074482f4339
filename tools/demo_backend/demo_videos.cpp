#include "demo_backend.h"

using namespace Qt::StringLiterals;

// The clip that the video popup's page names, made at build time beside the program.
void DemoBackend::serveVideos()
{
    m_stub.serveFile(u"/demo/media/orientation_clip.mp4"_s, QStringLiteral(VELMORA_DEMO_CLIP), "video/mp4");
}
