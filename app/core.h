#pragma once

#include <QPointer>
#include <QWidget>

struct AppTheme;
class QLabel;

namespace platform {
class Navigator;
}

// The app frame: design-size scaling, the theme, the root navigator with the route table, the
// keyboard shortcuts and the media information every screen sees.
class Core final : public QWidget {
    Q_OBJECT
public:
    explicit Core(QWidget* parent = nullptr);
    ~Core() override;

    static QString title() { return QStringLiteral("Velmora Student Portal"); }
    static constexpr double kTextScale = 0.4;
    // The usable height is this much below the window's.
    static constexpr int kHeightReserve = 31;
    static constexpr int kThemeAnimationMs = 200;

    platform::Navigator* navigator() const { return m_navigator; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void layoutChanged();
    void applyTheme();

    platform::Navigator* m_navigator = nullptr;
    QPointer<QLabel> m_themeFade;
    bool m_themeApplied = false;
    bool m_darkApplied = false;
};
