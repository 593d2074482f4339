#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/models/fee.h"

// The answer of the fees script: its status, its message and the vouchers of one challan status.
class FeeModel {
public:
    // Fails when `status` is not an integer or null, `message` not a text or null, or `fees` holds
    // something other than a list or null. A voucher that does not read is left out and named in
    // `skipped`.
    static std::optional<FeeModel> fromJson(
        const QJsonObject& json, QString* error = nullptr, QStringList* skipped = nullptr);

    const std::optional<qint64>& status() const { return m_status; }
    const std::optional<QString>& message() const { return m_message; }
    // None when the answer has no list (or null).
    const std::optional<QList<Fee>>& fees() const { return m_fees; }

private:
    std::optional<qint64> m_status;
    std::optional<QString> m_message;
    std::optional<QList<Fee>> m_fees;
};
