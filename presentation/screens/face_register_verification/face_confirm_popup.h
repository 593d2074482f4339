#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

// The confirm popup of face registration, drawn by the page over itself (no dialog route): a dark
// veil that ignores presses, and on it a white box with the captured photo in a circle, the
// question and "No" / "Yes".
class FaceConfirmPopup final : public QWidget {
    Q_OBJECT
public:
    static inline const QString titleText = QStringLiteral("Photo Captured");
    static inline const QString questionText
        = QStringLiteral("This is your captured photo. Are you sure you want to register this photo?");
    static constexpr int photoSide = 200;

    FaceConfirmPopup(std::function<void()> onNo, std::function<void()> onYes, QWidget* page);

    // Shows the photo of `file` (a blank circle when it does not read).
    void setPhoto(const QString& file);
    const QString& photoFile() const { return m_file; }
    QLabel* photo() const { return m_photo; }
    QAbstractButton* noButton() const { return m_no; }
    QAbstractButton* yesButton() const { return m_yes; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void fitBox();

    QWidget* m_box = nullptr;
    QLabel* m_photo = nullptr;
    QAbstractButton* m_no = nullptr;
    QAbstractButton* m_yes = nullptr;
    QString m_file;
};
