#pragma once

#include <QList>
#include <QWidget>

#include <QCoroTask>

#include "core/models/noticeboard.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class UpdateProvider;

// One notice of the noticeboard card: its title (two lines at most), its date in grey, and the
// "view" chip that opens it. The rest of the row does nothing.
class NoticeRow final : public QWidget {
    Q_OBJECT
public:
    explicit NoticeRow(const Noticeboard& notice, QWidget* parent = nullptr);

    const Noticeboard& notice() const { return m_notice; }
    QPushButton* viewChip() const { return m_view; }

Q_SIGNALS:
    void viewRequested(const Noticeboard& notice);

private:
    Noticeboard m_notice;
    QPushButton* m_view = nullptr;
};

// The content of the home "Noticeboard" card: the notices in order; while they load, a shimmering
// row for each notice held; "No notice available" when there are none.
class UpdatesWidget final : public QWidget {
    Q_OBJECT
public:
    static inline const QString noNoticeText = QStringLiteral("No notice available");
    static inline const QString dialogName = QStringLiteral("noticeDialog");

    explicit UpdatesWidget(QWidget* parent = nullptr);

    // The notice in the animated alert dialog: its picture (when it has an address), its title and
    // its text, and "Ok". Ends when the dialog has closed.
    static QCoro::Task<> showUpdateDialog(const QWidget* context, Noticeboard notice);

    QList<NoticeRow*> rows() const { return m_rows; }
    QLabel* emptyLabel() const { return m_empty; }
    // The shimmering rows shown while loading.
    int shimmerRowCount() const;
    // The shimmer, the empty text or the list.
    QWidget* shownBody() const;

private:
    void refresh();
    void rebuildShimmer(qsizetype rows);

    UpdateProvider& m_provider;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_shimmer = nullptr;
    QVBoxLayout* m_shimmerLayout = nullptr;
    QLabel* m_empty = nullptr;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<NoticeRow*> m_rows;
    QList<Noticeboard> m_shown;
};
