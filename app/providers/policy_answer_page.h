#pragma once

#include <QString>

class QWidget;

// The page a policy was answered on, as CodeAndHarassmentProvider sees it: the provider decides
// where the student goes next, and the page takes the student there.
class PolicyAnswerPage {
public:
    // The page itself: the provider watches it and touches the page no more once it has gone.
    virtual QWidget* asWidget() = 0;
    // Clears the whole navigation stack, the login screen below included, and opens `route`.
    virtual void openAlone(const QString& route) = 0;
    // Puts `route` in this page's place.
    virtual void replaceWith(const QString& route) = 0;

protected:
    ~PolicyAnswerPage() = default;
};
