#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where the six request forms differ, as data; request_form_shape.cpp holds the six.
struct RequestFormShape {
    // One entry of the request map createFormData builds, in order.
    struct Entry {
        enum class Source {
            FormId, // the chosen form's id
            SelectedKey, // the key chosen in `list`
            SelectedName, // the name chosen in `list`
            Dates, // start_date, end_date, number_of_days (the leave form)
            Attachment, // files_images, when a file is picked
            Reason, // cmnt: the reason with its commas and apostrophes escaped
        };
        QString name;
        Source source;
        int list = -1;
    };

    QString formId {};
    // The placeholder of each option list, in the lists' order.
    QStringList placeholders {};
    bool hasLoadingFlag = true;
    // The list whose choice decides whether a file must be attached; -1: none.
    int attachmentList = -1;
    // What resetFields clears besides the reason text and the selections.
    QList<int> resetClearsListErrors {};
    bool resetClearsReasonError = false;
    bool resetClearsAttachmentError = false;
    QList<Entry> entries {};

    static const RequestFormShape campusChange;
    static const RequestFormShape batchChange;
    static const RequestFormShape leaveRequest;
    static const RequestFormShape meetingCounseling;
    static const RequestFormShape newCardRequest;
    static const RequestFormShape inquiryForm;
};
