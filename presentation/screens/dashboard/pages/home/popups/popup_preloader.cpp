#include "presentation/screens/dashboard/pages/home/popups/popup_preloader.h"

void PopupPreloader::releaseWarmWebView()
{
    // No warm view is ever made yet.
}
