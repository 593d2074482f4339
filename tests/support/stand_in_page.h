#pragma once

#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "app/constants/app_colors.h"
#include "platform/ui/navigator.h"
#include "presentation/widgets/custom_back_pop.h"
#include "presentation/widgets/custom_text_widget.h"

// A screen of the tests' own for checks of the frame around screens (the back keys, the back button,
// a route pushed over the dashboard): a message, and the way back that every page has (the back keys,
// and the back button wherever there is a route to go back to).
class StandInPage : public QWidget {
public:
    explicit StandInPage(const QString& objectName, QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(objectName);
        setAutoFillBackground(true);
        QPalette cream = palette();
        cream.setColor(QPalette::Window, AppColors::creamColor);
        setPalette(cream);

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(60, 60, 60, 60);
        layout->addStretch(1);
        m_message = new QLabel(text, this);
        m_message->setObjectName(QStringLiteral("standInMessage"));
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setWordWrap(true);
        layout->addWidget(m_message);
        layout->addStretch(1);

        // Over the page's top left corner; shown once the page knows it has a route below it.
        m_back = new CustomBackPop(this);
        m_back->move(0, 0);
        m_back->hide();
        applyTextSize();
    }

    static inline const QString text = QStringLiteral("This part of the app is not available yet.");

    QLabel* message() const { return m_message; }
    CustomBackPop* backButton() const { return m_back; }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        platform::Navigator* nav = platform::Navigator::of(this);
        platform::Route* route = nav ? nav->routeOf(this) : nullptr;
        m_back->setVisible(route && !nav->isFirst(route));
        m_back->raise();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        applyTextSize();
    }

private:
    void applyTextSize() { CustomTextWidget::bodyTextMedium(AppColors::primaryColor, 16).applyTo(m_message); }

    QLabel* m_message = nullptr;
    CustomBackPop* m_back = nullptr;
};
