// The yardstick of the popup player's benchmark: the least a program does to have libmpv draw the
// first picture of a clip opened paused (create, software render context, loadfile, first frame).
// Prints one JSON line: the cold and warm times to the first picture and the PSS figures.
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <mpv/client.h>
#include <mpv/render.h>

namespace {

long pssKb()
{
    std::ifstream f("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("Pss:", 0) == 0)
            return std::strtol(line.c_str() + 4, nullptr, 10);
    return 0;
}

std::mutex g_lock;
std::condition_variable g_wake;
bool g_update = false;

// libmpv calls this from a thread of its own choosing, where its API may not be used, so it raises
// the flag and leaves the work to firstFrame.
void onUpdate(void*)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_update = true;
    g_wake.notify_one();
}

// Keeps the player and its picture buffer after firstFrame returns, so that memory can be read
// while they are held; close() ends the player.
struct Opened {
    mpv_handle* mpv = nullptr;
    mpv_render_context* render = nullptr;
    std::vector<unsigned char> pixels;
};

// Milliseconds from nothing to the first picture of `path`.
double firstFrame(const char* path, Opened& out)
{
    const auto start = std::chrono::steady_clock::now();
    mpv_handle* mpv = mpv_create();
    mpv_set_option_string(mpv, "vo", "libmpv");
    mpv_set_option_string(mpv, "hwdec", "no");
    mpv_set_option_string(mpv, "terminal", "no");
    mpv_initialize(mpv);
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW) },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    // With vo=libmpv the video has nowhere to go until this context exists, so it is made before
    // loadfile.
    mpv_render_context* render = nullptr;
    if (mpv_render_context_create(&render, mpv, params) < 0)
        return -1;
    mpv_render_context_set_update_callback(render, onUpdate, nullptr);
    mpv_set_property_string(mpv, "pause", "yes");
    const char* cmd[] = { "loadfile", path, nullptr };
    mpv_command(mpv, cmd);
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(g_lock);
            // The flag is tested before sleeping, so an update raised earlier is not missed. The
            // 20 seconds run anew for each wait.
            if (!g_wake.wait_for(hold, std::chrono::seconds(20), [] { return g_update; }))
                return -1;
            g_update = false;
        }
        if (!(mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME))
            continue;
        int64_t w = 0;
        int64_t h = 0;
        mpv_get_property(mpv, "dwidth", MPV_FORMAT_INT64, &w);
        mpv_get_property(mpv, "dheight", MPV_FORMAT_INT64, &h);
        // Both stay 0 while the properties are unavailable, and the buffer cannot be sized yet.
        if (w <= 0 || h <= 0)
            continue;
        int size[2] = { int(w), int(h) };
        // bgr0 takes 4 bytes a pixel, and rows are rounded up to 64 bytes: a width of 854 gives
        // 3416, then 3456.
        size_t stride = size_t((w * 4 + 63) / 64 * 64);
        out.pixels.assign(stride * size_t(h), 0);
        char format[] = "bgr0";
        mpv_render_param frame[] = {
            { MPV_RENDER_PARAM_SW_SIZE, size },
            { MPV_RENDER_PARAM_SW_FORMAT, format },
            { MPV_RENDER_PARAM_SW_STRIDE, &stride },
            { MPV_RENDER_PARAM_SW_POINTER, out.pixels.data() },
            { MPV_RENDER_PARAM_INVALID, nullptr },
        };
        if (mpv_render_context_render(render, frame) >= 0)
            break;
    }
    out.mpv = mpv;
    out.render = render;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The render context must be freed before the player it was made from.
void close(Opened& opened)
{
    mpv_render_context_free(opened.render);
    mpv_terminate_destroy(opened.mpv);
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: minimal_mpv CLIP\n");
        return 2;
    }
    // libmpv requires the C numeric locale; mpv_create fails under an incompatible one.
    std::setlocale(LC_NUMERIC, "C");
    const long before = pssKb();
    Opened first;
    const double cold = firstFrame(argv[1], first);
    // Read while the first player is still open, so the figure includes it and its pixel buffer.
    const long after = pssKb();
    close(first);
    Opened second;
    const double warm = firstFrame(argv[1], second);
    close(second);
    std::printf("{\"cold_ms\": %.2f, \"warm_ms\": %.2f, \"pss_before_kb\": %ld, \"pss_after_kb\": %ld}\n", cold, warm,
        before, after);
    // A failed run shows as -1.00 in the JSON and makes the exit code 1.
    return cold < 0 || warm < 0 ? 1 : 0;
}
