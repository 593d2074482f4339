#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The two values every total of the attendance summary carries, each in its text form.
class DashboardAttendanceTotalValues {
public:
    QJsonObject toJson() const;

    // Number of records, as text.
    const std::optional<QString>& records() const { return m_records; }
    // Share of the classes as the backend writes it, normally ending in "%".
    const std::optional<QString>& percentage() const { return m_percentage; }

    bool operator==(const DashboardAttendanceTotalValues&) const = default;

protected:
    void read(const QJsonObject& json);

private:
    std::optional<QString> m_records;
    std::optional<QString> m_percentage;
};

// Gives each total its own type over the same two values; reading them cannot fail.
template <class Self> class DashboardAttendanceTotal : public DashboardAttendanceTotalValues {
public:
    static Self fromJson(const QJsonObject& json)
    {
        Self total;
        total.read(json);
        return total;
    }
};

class DashboardTotalOverallPresent final : public DashboardAttendanceTotal<DashboardTotalOverallPresent> { };
class DashboardTotalOverallAbsent final : public DashboardAttendanceTotal<DashboardTotalOverallAbsent> { };
class TotalOverallLeaves final : public DashboardAttendanceTotal<TotalOverallLeaves> { };
class TotalOverallOnline final : public DashboardAttendanceTotal<TotalOverallOnline> { };
class DashboardTotalPresent final : public DashboardAttendanceTotal<DashboardTotalPresent> { };
class DashboardTotalAbsent final : public DashboardAttendanceTotal<DashboardTotalAbsent> { };
class TotalLeaves final : public DashboardAttendanceTotal<TotalLeaves> { };
class TotalOnline final : public DashboardAttendanceTotal<TotalOnline> { };

// The attendance summary of the home card: overall totals, totals of the current subject, and the
// history as the backend sent it.
class DashboardAttendance {
public:
    // Fails when a total is neither null nor an object, or `history` is neither null nor a list.
    static std::optional<DashboardAttendance> fromJson(const QJsonObject& json, QString* error = nullptr);
    // Writes only the totals it holds, and always `history`.
    QJsonObject toJson() const;

    const std::optional<DashboardTotalOverallPresent>& totalOverallPresent() const { return m_totalOverallPresent; }
    const std::optional<DashboardTotalOverallAbsent>& totalOverallAbsent() const { return m_totalOverallAbsent; }
    const std::optional<TotalOverallLeaves>& totalOverallExcused() const { return m_totalOverallExcused; }
    const std::optional<TotalOverallOnline>& totalOverallBunk() const { return m_totalOverallBunk; }
    const std::optional<DashboardTotalPresent>& totalPresent() const { return m_totalPresent; }
    const std::optional<DashboardTotalAbsent>& totalAbsent() const { return m_totalAbsent; }
    const std::optional<TotalLeaves>& totalExcused() const { return m_totalExcused; }
    const std::optional<TotalOnline>& totalBunk() const { return m_totalBunk; }
    // Kept unchanged; empty when the backend sent none.
    const QJsonArray& history() const { return m_history; }

    bool operator==(const DashboardAttendance&) const = default;

private:
    std::optional<DashboardTotalOverallPresent> m_totalOverallPresent;
    std::optional<DashboardTotalOverallAbsent> m_totalOverallAbsent;
    std::optional<TotalOverallLeaves> m_totalOverallExcused;
    std::optional<TotalOverallOnline> m_totalOverallBunk;
    std::optional<DashboardTotalPresent> m_totalPresent;
    std::optional<DashboardTotalAbsent> m_totalAbsent;
    std::optional<TotalLeaves> m_totalExcused;
    std::optional<TotalOnline> m_totalBunk;
    QJsonArray m_history;
};
