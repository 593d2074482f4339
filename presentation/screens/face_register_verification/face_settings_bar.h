#pragma once

class QString;
class QWidget;

// The red bar with which a face page says that the face service's settings could not be read
// (fetchFaceServiceSettings' failure), on the message host of `context`.
void showFaceSettingsFailure(const QWidget* context, const QString& text);
