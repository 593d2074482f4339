#pragma once

#include <QWidget>

class FormDropdown;
class RequestFormProvider;
class TabBarViewContent;
class ViewRequestProvider;

// "Requests": the student's submitted requests under a top bar with the back arrow, the title and
// the filter by form; each row's "View" shows the request's details.
class ViewRequestPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTopBarHeight = 114;
    static inline const QString title = QStringLiteral("Requests");

    explicit ViewRequestPage(QWidget* parent = nullptr);

    FormDropdown* filter() const { return m_filter; }
    TabBarViewContent* table() const { return m_table; }

    // The filter's choice: the form selected and its requests kept.
    void chooseForm(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTopBar();
    void refreshFilter();

    RequestFormProvider& m_forms;
    ViewRequestProvider& m_requests;
    FormDropdown* m_filter = nullptr;
    TabBarViewContent* m_table = nullptr;
    bool m_started = false;
};
