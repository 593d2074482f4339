#pragma once

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace platform {
class CircularProgressIndicator;
}

// The first page of the VLE tab's flow: after its first frame it looks up this computer's device
// registration once and shows where it stands, or leads on to face registration or face
// verification (pushed on the flow's navigator, over this page).
class DeviceStatusHandlerPage final : public QWidget {
    Q_OBJECT
public:
    // The sizes of the page for a window `width` logical pixels wide.
    struct Sizes {
        double textFactor;
        double spacingFactor;
        double dimensionFactor;
        double iconSize; // logical pixels
    };
    static Sizes sizesFor(double width);
    // The flow's route for a looked-up status (compared exactly, letter case included), or the
    // empty text for none; `profileImage` is the registered photo of this computer's record.
    static QString routeFor(const std::optional<QString>& status, const std::optional<QString>& profileImage);

    explicit DeviceStatusHandlerPage(QWidget* parent = nullptr);

    bool isChecking() const { return m_isChecking; }
    const std::optional<QString>& status() const { return m_status; }

    // The lookup and the routing; runs once per page, after its first frame.
    QCoro::Task<> handleDeviceStatus();
    // Shows what belongs to the current state, at the current window's sizes.
    void buildStatusContent();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class SpacedText;

    // Sizes the column to the scroll area's viewport: at most 600 wide above 800, and as high as
    // its wrapped texts need at that width (the scroll area does not ask for it itself).
    void placeColumn();

    bool m_isChecking = true;
    std::optional<QString> m_status;
    bool m_lookupStarted = false;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    SpacedText* m_text = nullptr;
    QWidget* m_progressGap = nullptr;
    platform::CircularProgressIndicator* m_progress = nullptr;
    QWidget* m_iconGap = nullptr;
    QWidget* m_titleGap = nullptr;
};
