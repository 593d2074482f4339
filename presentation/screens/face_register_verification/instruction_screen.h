#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace platform {
class SvgPicture;
}

// How to take the registration photo: a picture, a title and four points on the cream page with
// the decorative header and footer, and "Get Started", which replaces this page by face
// registration.
class InstructionScreen final : public QWidget {
    Q_OBJECT
public:
    static inline const QString titleText = QStringLiteral("Instructions of Face Registration");
    static inline const QString getStartedText = QStringLiteral("Get Started");
    // The points, each after a line break and an empty line.
    static QString instructionText();

    explicit InstructionScreen(QWidget* parent = nullptr);

    // The 200 by 200 picture above the title.
    static platform::SvgPicture* buildPicture();

    QLabel* instructions() const { return m_text; }

private:
    QLabel* m_text = nullptr;
};
