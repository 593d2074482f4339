#pragma once

#include <QList>

#include "core/notifiers/my_change_notifier.h"
#include "core/models/vle/vle_items.h"

// The sections of the student's learning-environment courses; empty, as nothing loads them.
class VleMyCoursesProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    const QList<VleCourseSectionModel>& courseContents() const { return m_courseContents; }
    // A new empty list, notified.
    void clearCourseContents()
    {
        m_courseContents = {};
        notifyListeners();
    }
    void reset() override { clearCourseContents(); }

private:
    QList<VleCourseSectionModel> m_courseContents;
};
