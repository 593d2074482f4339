#pragma once

#include <QUrl>
#include <QVBoxLayout>

#include "presentation/screens/placeholder_page.h"
#include "presentation/widgets/global_app_bar.h"

// Screens whose issues have not landed yet, under their own class names so that the route table is
// already the real one. Each is replaced by its screen when that lands.

// The learning-environment browser of the VLE tab's flow.
class Browser final : public PlaceholderPage {
    Q_OBJECT
public:
    explicit Browser(QWidget* parent = nullptr)
        : PlaceholderPage(QStringLiteral("browser"), parent)
    { }
};

class FeePage final : public PlaceholderPage {
    Q_OBJECT
public:
    explicit FeePage(QWidget* parent = nullptr)
        : PlaceholderPage(QStringLiteral("feePage"), parent)
    { }
};

class ProfilePage final : public PlaceholderPage {
    Q_OBJECT
public:
    explicit ProfilePage(QWidget* parent = nullptr)
        : PlaceholderPage(QStringLiteral("profilePage"), parent)
    { }
};

class ExamReportPage final : public PlaceholderPage {
    Q_OBJECT
public:
    explicit ExamReportPage(QWidget* parent = nullptr)
        : PlaceholderPage(QStringLiteral("examReportPage"), parent)
    { }
};

class EvaluationFormPage final : public PlaceholderPage {
    Q_OBJECT
public:
    explicit EvaluationFormPage(QWidget* parent = nullptr)
        : PlaceholderPage(QStringLiteral("evaluationFormPage"), parent)
    { }
};

// The full-window web page with a title bar; until it lands it keeps its title and address.
class FullScreenWebViewPage final : public PlaceholderPage {
    Q_OBJECT
public:
    FullScreenWebViewPage(const QUrl& url, const QString& title, QWidget* parent = nullptr)
        : PlaceholderPage(QStringLiteral("fullScreenWebViewPage"), parent)
        , m_url(url)
        , m_title(title)
    { }

    QUrl url() const { return m_url; }
    QString title() const { return m_title; }

private:
    QUrl m_url;
    QString m_title;
};
