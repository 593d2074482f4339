#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QHBoxLayout;

// A labelled progress bar of the orientation hero: the label, a thin bar filled to the fraction,
// and the fraction as a whole percentage.
class HomeProgressIndicator final : public QWidget {
    Q_OBJECT
public:
    HomeProgressIndicator(const QString& label, double fraction, const QColor& color, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    double fraction() const { return m_fraction; }
    QString percentText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    double m_fraction;
    QColor m_color;
};

// The orientation hero of a new student's home page: a school icon, the title and a line of text;
// in windows wider than 800 pixels also a row of three progress bars.
class HomeHeroSection final : public QWidget {
    Q_OBJECT
public:
    static inline const QString titleText = QStringLiteral("ORIENTATION DASHBOARD");
    static inline const QString subtitleText
        = QStringLiteral("Complete your orientation journey with our interactive tools and resources");
    static constexpr int kProgressAboveWidth = 800;

    explicit HomeHeroSection(QWidget* parent = nullptr);

    // Shows or hides the progress row for a window of `windowWidth` pixels.
    void setWindowWidth(double windowWidth);
    bool showsProgress() const;
    QList<HomeProgressIndicator*> progressIndicators() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applySizes();

    QWidget* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QWidget* m_progressRow = nullptr;
    QList<HomeProgressIndicator*> m_progress;
};
