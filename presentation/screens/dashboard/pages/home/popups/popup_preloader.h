#pragma once

// The popups' work ahead of display. Until popup videos are prepared in the background there is
// never a warm view, so releasing it has nothing to do.
class PopupPreloader {
public:
    PopupPreloader() = delete;

    // Disposes of the hidden view kept warm for the first web video, if there is one; called once a
    // visible web player has its page, so that the two coexist only until then.
    static void releaseWarmWebView();
};
