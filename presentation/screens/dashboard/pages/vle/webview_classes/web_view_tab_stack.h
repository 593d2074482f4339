#pragma once

#include <QList>
#include <QPointer>

class BrowserModel;
class QStackedLayout;
class WebViewModel;
class WebViewTab;

// The views of the browser model's tabs in a stack: one WebViewTab for each tab record, made when
// the record comes (a child of the stack's widget, which owns it) and deleted when it goes, in the
// order the records came. The stack's current page is left to its owner, which may show something
// else while there is no tab.
class WebViewTabStack final {
public:
    explicit WebViewTabStack(QStackedLayout& stack);

    struct Followed {
        // The view of the model's current tab; none while there is no tab.
        WebViewTab* current = nullptr;
        // The keyboard focus was inside a view that went (hiding it handed the focus on).
        bool focusLeftWithATab = false;
    };
    // Brings the views in line with the model's tabs.
    Followed follow(const BrowserModel& browser);

    // The view of `record`; none when it has none.
    WebViewTab* tabOf(const WebViewModel* record) const;

private:
    struct Shown {
        QPointer<WebViewModel> record;
        QPointer<WebViewTab> tab;
    };

    QStackedLayout& m_stack;
    QList<Shown> m_shown;
};
