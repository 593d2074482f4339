#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QLabel>
#include <QTest>

#include "app/providers/app_provider.h"
#include "app/providers/login_provider.h"
#include "core/data/preference_keys.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/protected_store.h"
#include "platform/ui/provider_registry.h"
#include "presentation/widgets/custom_check_box.h"
#include "sign_in_support.h"
#include "screen_capture.h"

using namespace Qt::StringLiterals;

namespace {

// A secret service that takes every call and answers none until told to, as one does while its
// unlock prompt waits for the user.
class SilentSecretService final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        message.setDelayedReply(true);
        m_waiting << message;
        if (m_refusing)
            refuseAll();
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    int waitingCalls() const { return int(m_waiting.size()); }
    // The user turned the prompt down: every call, waiting or to come, gets its refusal.
    void refuseAll()
    {
        m_refusing = true;
        for (const QDBusMessage& call : std::exchange(m_waiting, {}))
            QDBusConnection::sessionBus().send(
                call.createErrorReply(u"org.freedesktop.Secret.Error.IsLocked"_s, u"The prompt was dismissed"_s));
    }

private:
    QList<QDBusMessage> m_waiting;
    bool m_refusing = false;
};

}

// The sign-in form while the system keyring keeps a call waiting. Runs on a private session bus
// whose secret service is the silent one above.
class TstKeyringWait final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void theFormSaysWhileTheKeyringWaits();

private:
    SilentSecretService m_service;
};

void TstKeyringWait::initTestCase()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY2(bus.isConnected(), "no private session bus");
    QVERIFY(bus.registerVirtualObject(u"/org/freedesktop/secrets"_s, &m_service, QDBusConnection::SubPath));
    QVERIFY(bus.registerService(u"org.freedesktop.secrets"_s));
    AppProvider::providers(platform::ProviderRegistry::global());
    signin::loadFonts();
    signin::setWindowSize(QSize(1280, 720));
}

void TstKeyringWait::theFormSaysWhileTheKeyringWaits()
{
    // Nothing remembered from an earlier run: the one keyring call is the one below.
    platform::PreferenceStore::instance().remove(platform::PreferenceStore::instance().keys());
    QWidget window;
    window.resize(1280, 720);
    auto* page = new LoginPage(&window);
    page->resize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* waiting = page->findChild<QLabel*>(u"keyringWait"_s);
    QVERIFY(waiting);
    QVERIFY(!waiting->isVisible());

    // Remember Me stores the sign-in under a key kept in the keyring, which does not answer.
    AppProvider::registry().of<LoginProvider>().emailController().setText(u"student@velmora.example"_s);
    AppProvider::registry().of<LoginProvider>().passwordController().setText(u"secret"_s);
    QTest::mouseClick(page->rememberMeBox()->indicator(), Qt::LeftButton);
    QTRY_VERIFY(m_service.waitingCalls() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(waiting->isVisible(), 5000);
    QCOMPARE(waiting->text(), u"Waiting for the system keyring\u2026"_s);
    QVERIFY(screen::saveScreenshot(*page, u"login_keyring_wait"_s));

    // The prompt is turned down: the call ends and so does the text.
    m_service.refuseAll();
    QTRY_VERIFY_WITH_TIMEOUT(!platform::ProtectedStore::instance().isWaiting(), 5000);
    QVERIFY(!waiting->isVisible());
    // The save goes on without the keyring to its end, the tick kept: nothing of it is left
    // waiting when the program ends.
    QTRY_VERIFY(platform::PreferenceStore::instance().getBool(PreferenceKeys::rememberMe).value_or(false));
}

QTEST_MAIN(TstKeyringWait)
#include "tst_keyring_wait.moc"
