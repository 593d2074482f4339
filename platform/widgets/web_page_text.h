#pragma once

#include <QString>

namespace platform {

// Text put into a page that the app writes itself, made safe for where it goes.

// `text` for inside a double- or single-quoted HTML attribute value.
QString htmlAttributeEscaped(const QString& text);

// `text` as a JavaScript string literal (quotes included) that also cannot end the script element
// it sits in ("</script>").
QString scriptStringLiteral(const QString& text);

}
