#pragma once

#include <QString>

#include "presentation/screens/placeholder_page.h"

class QWidget;

// A tab of the career page that is not built yet: the shared "not available yet" page, without
// its back button (the career page's own top bar leads back).
class CareerTabPlaceholder : public PlaceholderPage {
    Q_OBJECT
public:
    explicit CareerTabPlaceholder(const QString& objectName, QWidget* parent = nullptr)
        : PlaceholderPage(objectName, parent)
    { }

protected:
    void showEvent(QShowEvent* event) override;
};

// The Resume Builder tab's view.
QWidget* makeResumeBuilderView(QWidget* parent);
