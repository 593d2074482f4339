/*
 * Gives read-only access to three lists owned by the provider: the getters return references, so a
 * caller that must outlive the provider has to take a copy.
 */
#pragma once

#include <QList>

#include "core/models/vle/vle_items.h"
#include "platform/ui/change_notifier.h"

// The learning environment's dashboard lists; empty, as nothing loads them.
class VleDashboardProvider final : public platform::ChangeNotifier {
    Q_OBJECT
public:
    const QList<VleDashboardBlock>& blocks() const { return m_blocks; }
    const QList<VleCourse>& courses() const { return m_courses; }
    const QList<VleDeadlineEvent>& deadlines() const { return m_deadlines; }

private:
    QList<VleDashboardBlock> m_blocks;
    QList<VleCourse> m_courses;
    QList<VleDeadlineEvent> m_deadlines;
};
