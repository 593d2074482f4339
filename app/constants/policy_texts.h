#pragma once

#include <QString>

// The two built-in policy texts, as HTML installed with the assets. They hold the placeholder
// elements <school_name>, <school_short_name> and <school_logo>, which the policy pages fill from the
// login record and the policy dialog leaves out.
class PolicyTexts {
public:
    PolicyTexts() = delete;

    static inline const QString codeOfConductAsset = QStringLiteral("assets/html/code_of_conduct.html");
    static inline const QString harassmentPolicyAsset = QStringLiteral("assets/html/harassment_policy.html");

    static QString codeOfConduct();
    static QString harassmentPolicy();

private:
    // The asset's text; empty, with a log line, when it cannot be read.
    static QString read(const QString& asset);
};
