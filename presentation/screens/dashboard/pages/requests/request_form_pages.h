#pragma once

#include "presentation/screens/dashboard/pages/requests/request_form_page.h"

// The six request forms' pages: one frame, each over its form's description (RequestFormShape).
// They take no arguments: the form comes from FormRequestProvider.

class CampusChangePage final : public RequestFormPage {
    Q_OBJECT
public:
    explicit CampusChangePage(QWidget* parent = nullptr);
};

class BatchChangePage final : public RequestFormPage {
    Q_OBJECT
public:
    explicit BatchChangePage(QWidget* parent = nullptr);
};

class LeaveRequestPage final : public RequestFormPage {
    Q_OBJECT
public:
    explicit LeaveRequestPage(QWidget* parent = nullptr);
};

class MeetingCounselingPage final : public RequestFormPage {
    Q_OBJECT
public:
    explicit MeetingCounselingPage(QWidget* parent = nullptr);
};

class NewCardRequestPage final : public RequestFormPage {
    Q_OBJECT
public:
    explicit NewCardRequestPage(QWidget* parent = nullptr);
};

class InquiryFormPage final : public RequestFormPage {
    Q_OBJECT
public:
    explicit InquiryFormPage(QWidget* parent = nullptr);
};
