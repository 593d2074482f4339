#pragma once

#include <QString>
#include <QWidget>

#include <QCoroTask>

class QPushButton;

// The welcome video dialog. Until the video player lands it shows a still panel in place of the
// video; its close button marks the video as watched and closes the dialog. An empty address closes
// it at once, as there is nothing to play.
class IntroVideoDialog final : public QWidget {
    Q_OBJECT
public:
    IntroVideoDialog(const QString& videoUrl, bool autoPlay, bool showCloseButton, QWidget* parent = nullptr);

    QString videoUrl() const { return m_videoUrl; }
    bool autoPlay() const { return m_autoPlay; }
    bool showsCloseButton() const { return m_showCloseButton; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> closeWatched();
    void closeDialog();

    QString m_videoUrl;
    bool m_autoPlay;
    bool m_showCloseButton;
    QPushButton* m_close = nullptr;
};
