#pragma once

#include <QString>
#include <QWidget>

#include "platform/widgets/network_image.h"

// The picture of an event, wherever an event is shown (home strip, events tiles, details page):
// the picture at the event's address, or the brand logo fitted inside with a margin when the event
// has no address or its picture does not load.
class EventPicture final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        platform::NetworkImage::Fit fit = platform::NetworkImage::Fit::Cover;
        // Around the logo, in pixels.
        int logoMargin = 10;
        // Of the picture's corners, in pixels; 0 for square ones.
        double cornerRadius = 0;
        // While the picture loads: a grey shimmer, at most this big (0: the whole area).
        double shimmerWidth = 0;
        double shimmerHeight = 0;
    };

    static QString logoAsset() { return QStringLiteral("assets/svgs/velmora_logo_blue.svg"); }

    EventPicture(const QString& address, const Options& options, QWidget* parent = nullptr);

    // The logo stands in for the picture (no address, or it failed to load).
    bool showsLogo() const;
    bool isLoading() const;
    platform::NetworkImage* image() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeLogo();

    Options m_options;
    platform::NetworkImage* m_image = nullptr;
    QWidget* m_logo = nullptr;
};
