/*
 * Reads the policy texts from the assets folder, opening the file again on each call, so nothing
 * is cached.
 */
#include "app/constants/policy_texts.h"

#include <QFile>
#include <QLoggingCategory>

#include "app/constants/app_assets.h"

Q_LOGGING_CATEGORY(lcPolicyTexts, "velmora.policies")

QString PolicyTexts::codeOfConduct()
{
    return read(codeOfConductAsset);
}

QString PolicyTexts::harassmentPolicy()
{
    return read(harassmentPolicyAsset);
}

QString PolicyTexts::read(const QString& asset)
{
    QFile file(AppAssets::path(asset));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPolicyTexts) << "[PolicyTexts] cannot read" << asset << file.errorString();
        // Callers get no error value, so an empty text is their sign of failure, though an empty
        // file gives the same.
        return {};
    }
    return QString::fromUtf8(file.readAll());
}
