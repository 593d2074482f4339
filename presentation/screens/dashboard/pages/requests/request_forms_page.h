#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class GradientButton;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QVariantAnimation;
class RequestFormCard;
class RequestFormProvider;
class RequestFormsGrid;
class ShowData;

// The dashboard's Inquiry tab: a welcome banner, the search over the forms' names, the card that
// opens the submitted requests and a grid with one card per request form the backend offers.
// Tapping a card with a page chooses the form and opens its page. Built anew each time the tab is
// chosen: it fades in and loads the forms once its first frame is up.
class RequestFormsPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeInMs = 800;
    static constexpr int kPlaceholderCount = 6;
    static inline const QString emptyTitle = QStringLiteral("No Forms Available");
    static inline const QString emptyMessage = QStringLiteral("There are no request forms available at the moment.");

    explicit RequestFormsPage(QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    GradientButton* viewRequestsCard() const { return m_viewRequests; }
    RequestFormsGrid* grid() const { return m_grid; }
    // The form cards shown now, in grid order (none while loading or empty).
    QList<RequestFormCard*> cards() const;
    bool showsPlaceholders() const;
    bool showsEmptyState() const;
    // Whether the page is still fading in (its opacity effect is on).
    bool isFadingIn() const;

    // A card's tap: the form is chosen and its page opened; a form without a page does nothing.
    void openForm(const ShowData& form);

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Content { None, Loading, Empty, Forms };

    void buildUi();
    QWidget* buildBanner();
    QWidget* buildEmptyState();
    void refresh();
    void afterFirstFrame();
    void startFadeIn();

    RequestFormProvider& m_provider;
    QLineEdit* m_search = nullptr;
    GradientButton* m_viewRequests = nullptr;
    RequestFormsGrid* m_grid = nullptr;
    QWidget* m_empty = nullptr;
    QVariantAnimation* m_fade = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    Content m_content = Content::None;
    // What the cards show now, "id|name" each, so that a notification that changes nothing keeps
    // them (and their entry) as they are.
    QStringList m_shown;
    bool m_started = false;
};
