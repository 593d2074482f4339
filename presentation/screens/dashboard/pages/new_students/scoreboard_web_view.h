#pragma once

#include <QString>
#include <QUrl>

#include "presentation/screens/dashboard/pages/new_students/portal_card_web_view.h"

// The new student's scorecard page of the portal, in the home "ScoreCard" card.
class ScoreboardWebView final : public PortalCardWebView {
    Q_OBJECT
public:
    explicit ScoreboardWebView(const QString& studentId, QWidget* parent = nullptr);

    // The portal's scorecard page for `studentId` (percent-encoded, so that it stays one value).
    static QUrl scoreboardUrl(const QString& studentId);
};
