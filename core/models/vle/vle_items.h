#pragma once

// The items of the learning environment's own lists (dashboard blocks, courses and their sections,
// deadlines, forums, notifications). The browser shows the learning environment's pages instead,
// so nothing fills these lists yet and the items carry no data.
struct VleDashboardBlock { };
struct VleCourse { };
struct VleDeadlineEvent { };
struct VleHomeModel { };
struct VleCourseSectionModel { };
struct VleForumModel { };
struct VleNotificationItem { };
