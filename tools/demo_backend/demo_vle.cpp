#include "demo_backend.h"

#include <QJsonArray>

#include "build_settings.h"
#include "learning_environment.h"
#include "platform/crypto/crypto.h"

using namespace Qt::StringLiterals;

// "getvle": the start page of the demo learning environment, enciphered with AES-CBC under a
// fresh key and IV each time, the key 16, 24 and 32 bytes long in turn, as [IV, cipher text, key]
// in base64.
void DemoBackend::installVle()
{
    LearningEnvironment::serve(m_stub, BuildSettings::PORTAL_HOST());
    m_stub.setHandler(u"vle_apis.php"_s, u"getvle"_s, [this](const RecordedRequest& r) {
        if (!isSignedIn(r))
            return unauthorized();
        static constexpr int keyLengths[] = { 16, 24, 32 };
        const QByteArray key = platform::crypto::randomBytes(keyLengths[m_startAddressAnswers++ % 3]);
        const QByteArray iv = platform::crypto::randomBytes(platform::crypto::aesBlockSize);
        const QString page = data(u"vle"_s).value(u"start_page"_s).toString();
        const auto cipher = platform::crypto::aesCbcEncrypt(key, iv, page.toUtf8());
        if (key.isEmpty() || iv.isEmpty() || !cipher)
            return StubAnswer::json(
                QJsonObject { { u"status"_s, 500 }, { u"message"_s, u"Encryption failed"_s } }, 500);
        return StubAnswer::json(QJsonObject { { u"status"_s, 200 },
            { u"data"_s,
                QJsonArray { QString::fromLatin1(iv.toBase64()), QString::fromLatin1(cipher->toBase64()),
                    QString::fromLatin1(key.toBase64()) } } });
    });
}
