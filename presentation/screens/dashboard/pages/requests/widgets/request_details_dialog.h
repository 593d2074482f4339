#pragma once

#include <QFrame>
#include <QList>
#include <QString>

#include <QCoroTask>

#include "core/models/forms/submitted_show_data.h"

class QScrollArea;

// The details of one submitted request: its name as the title, a row per detail it has (label and
// value; for a new card the picture sent, which opens whole on a tap), the reviewer's comment once
// the request is decided, and "Close".
class RequestDetailsDialog final : public QFrame {
    Q_OBJECT
public:
    static inline const QString commentHeading = QStringLiteral("Comment");
    static inline const QString pictureLabel = QStringLiteral("New Picture:");

    struct Row {
        QString label; // without its colon
        QString value; // the picture's address for the picture row
        bool picture = false;
    };
    // The rows of `request`, in order: only those with a value.
    static QList<Row> rowsFor(const SubmittedShowData& request);
    // The comment shown, or none: a decided request's text comment that is not empty.
    static std::optional<QString> commentFor(const SubmittedShowData& request);

    explicit RequestDetailsDialog(const SubmittedShowData& request, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The picture whole, in a borderless dialog over `context`; a tap on it closes it.
    static QCoro::Task<> showPicture(const QWidget* context, QString url);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildRows(const SubmittedShowData& request);
    void closeDialog();

    QScrollArea* m_scroll = nullptr;
};
