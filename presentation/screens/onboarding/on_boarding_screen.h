#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <QCoroTask>

#include "core/models/on_boarding_model.h"

namespace platform {
class PageRevealCarousel;
}

// The onboarding of route "/onBoard": three pages in a carousel with a circular colour reveal.
// Finishing it records that it was seen and opens the login; Skip opens the login at once.
class OnBoardingScreen final : public QWidget {
    Q_OBJECT
public:
    explicit OnBoardingScreen(QWidget* parent = nullptr);

    const QList<OnBoardingModel>& pages() const { return m_pages; }
    // The pages' background colours, in page order: the carousel's colour sequence.
    QList<QColor> colors() const;
    platform::PageRevealCarousel* carousel() const { return m_carousel; }

    // The next button on the last page: "is_viewed" is written, then the login replaces this.
    QCoro::Task<> finish();
    // Skip on any page: the login replaces this at once; nothing is written.
    void skip();

private:
    QList<OnBoardingModel> m_pages;
    platform::PageRevealCarousel* m_carousel = nullptr;
};
