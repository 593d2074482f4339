#pragma once

#include <QString>
#include <QUrl>

#include "presentation/screens/dashboard/pages/new_students/portal_card_web_view.h"

// The portal's video-upload page, in the home "Video Upload" card. Its address is a setting of the
// build; without one the card stays empty.
class OrientationImageWebView final : public PortalCardWebView {
    Q_OBJECT
public:
    explicit OrientationImageWebView(const QString& studentId, QWidget* parent = nullptr);

    static QUrl videoUploadUrl();

    QString studentId() const { return m_studentId; }

private:
    QString m_studentId;
};
