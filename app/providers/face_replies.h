#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the outside face service's answers say. Its bodies are read as they come: an answer of
// another shape is a failure with its own text, never a crash or a made-up value.
namespace face_replies {

// A status-200 answer of the registration's face check: "verified" (a flag) and
// "faces_detected.probe" (a whole number), each may be absent or null. Not readable when the
// body is no JSON object or either has another kind.
struct FaceCheck {
    bool readable = false;
    bool verified = false;
    qint64 probeFaces = 0;
};
FaceCheck readFaceCheck(const QByteArray& body);

// The reason of a refused registration check: "detail.message", else "detail", in their text
// form; `fallback` when the answer gives none or only white space.
QString refusalReason(const QByteArray& body, const QString& fallback);

// A status-200 answer of the verification's comparison: its "score" (0 when absent or null), or
// the text of why it does not read.
struct Score {
    std::optional<double> value;
    QString failure;
};
Score readScore(const QByteArray& body);

// The "message" of a refused comparison: its text, none when there is none; `malformed` holds the
// failure's text when the answer's message is not a text.
struct RefusalMessage {
    std::optional<QString> text;
    std::optional<QString> malformed;
};
RefusalMessage refusalMessage(const QByteArray& body);

}
