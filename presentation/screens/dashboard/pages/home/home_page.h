#pragma once

#include <QPointer>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class DashboardProvider;
class HomeCard;
class HomeCardGrid;
class HomeHeroSection;
class HomeProvider;
class QVBoxLayout;
class QVariantAnimation;

namespace platform {
class UpdatePrompt;
}

// The Home tab: for a new student in orientation the hero and the two orientation cards; then the
// grid of cards (video gallery where the student has a welcome video, noticeboard, attendance,
// today's classes, events). After its first frame it reloads the dashboard data, puts the
// student-details form up when the record asks for it, and checks this computer's registration.
// F5 on the dashboard reloads everything the page shows (refreshAllData).
class HomePage final : public QWidget {
    Q_OBJECT
public:
    static inline const QString formUpdatedText = QStringLiteral("Form updated successfully!");
    static constexpr int kFadeInMs = 800;
    static constexpr int kWideAbove = 800; // window widths above this get the wide margins

    explicit HomePage(QWidget* parent = nullptr);
    ~HomePage() override;

    // The start after the first frame: the saved data and the dashboard record, then the update
    // form where it is due.
    QCoro::Task<> initializeHomeData();
    // The form for the student's details, when the record asks for it; shown once at a time.
    QCoro::Task<> showUpdateFormDialog();
    // The address the form opens at for `link` (the record's) and `studentId`: the link when it
    // is a web address, else the fallback page of the build with the student's id.
    static QUrl updateFormAddress(const QString& link, const QString& studentId);
    // F5: notifications, noticeboard, dashboard record, profile, saved data, attendance and courses,
    // started together; ends when all have ended.
    QCoro::Task<> refreshAllData();

    HomeHeroSection* hero() const { return m_hero; }
    HomeCardGrid* grid() const { return m_grid; }
    QList<HomeCard*> cards() const;
    // The margin the page keeps on every side.
    int pageMargin() const;
    bool isFadingIn() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Column;

    struct CardSet {
        bool orientation = false;
        bool videoGallery = false;
        QString studentId;
        bool operator==(const CardSet&) const = default;
    };

    void refresh();
    void buildMainGrid(const CardSet& set);
    void applyMetrics();
    void afterFirstFrame();
    // After the frame being drawn now, this computer's registration looked up; a computer turned
    // away gets the provider's dialog, whose "OK" signs the student out.
    QCoro::Task<> checkDeviceStatus();
    CardSet dueCards() const;

    DashboardProvider& m_dashboard;
    HomeProvider& m_home;
    platform::UpdatePrompt* m_prompt = nullptr;
    Column* m_body = nullptr;
    HomeHeroSection* m_hero = nullptr;
    HomeCardGrid* m_grid = nullptr;
    QWidget* m_veil = nullptr;
    QVariantAnimation* m_fade = nullptr;
    std::optional<CardSet> m_cardSet;
    bool m_started = false;
};
