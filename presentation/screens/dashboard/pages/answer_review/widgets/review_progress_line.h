#pragma once

#include <QWidget>

// The two steps of a review: "Submitted", always done, and "Reviewed", done once the teacher has
// checked it and waiting before, joined by a line.
class ReviewProgressLine final : public QWidget {
    Q_OBJECT
public:
    explicit ReviewProgressLine(bool reviewed, QWidget* parent = nullptr);

    bool isReviewed() const { return m_reviewed; }
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyStyles();

    bool m_reviewed;
};
