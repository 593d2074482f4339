#include "app/tovrel.h"

#include <QVBoxLayout>

#include "platform/ui/provider_registry.h"
#include "app/core.h"
#include "app/providers/app_provider.h"

using namespace Qt::StringLiterals;

Tovrel::Tovrel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"tovrel"_s);
    // Built at the size of the surface it goes into: the frame and its first screen are then laid
    // out at the window's scale from the start, not first at a widget's default size.
    if (parent)
        resize(parent->size());
    AppProvider::providers(platform::ProviderRegistry::global());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_core = new Core(this);
    layout->addWidget(m_core);
}

Tovrel::~Tovrel()
{
    // Screens go first, as they listen to the providers; the providers go while the app library
    // that holds their code is still loaded.
    delete m_core;
    m_core = nullptr;
    platform::ProviderRegistry::global().clear();
}
