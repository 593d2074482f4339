#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

// What a popup player shows when its video cannot be played: a short message on black and a
// button that opens the link in the system's browser (none for a link that is no web address).
class VideoFallback final : public QWidget {
    Q_OBJECT
public:
    static inline const QString defaultLabel = QStringLiteral("Open in browser");
    VideoFallback(
        QString message, QString link, std::optional<QString> label = std::nullopt, QWidget* parent = nullptr);

    const QString& message() const { return m_message; }
    const QString& link() const { return m_link; }
    QPushButton* button() const { return m_button; }

private:
    QString m_message;
    QString m_link;
    QLabel* m_text = nullptr;
    QPushButton* m_button = nullptr;
};
