/*
 * Builds the stand-alone HTML page for a failed load by filling the address and the reason into a
 * fixed template.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/error_page.h"

using namespace Qt::StringLiterals;

// Both values go in with one arg() call, so a "%2" inside the address stays text instead of being
// replaced by the description.
QString errorPageHtml(const QString& failedAddress, const QString& description)
{
    // The engine has no offline game of its own to show; the message block stands alone.
    return uR"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<style>
html, body { margin: 0; padding: 0; background: #ffffff; font-family: sans-serif; }
.velmora-error { box-sizing: border-box; max-width: 600px; width: 100%; margin: 0 auto; padding: 40px 16px;
  font-size: 1em; line-height: 1.6em; }
</style></head>
<body><div class="velmora-error">
<h1>Website not available</h1>
<p>Could not load web pages at <strong>%1</strong> because:</p>
<p>%2</p>
</div></body></html>
)"_s.arg(failedAddress.toHtmlEscaped(), description.toHtmlEscaped());
}
