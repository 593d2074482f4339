#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../notices/notices_support.h"
#include "app/providers/password_provider.h"
#include "platform/ui/provider_registry.h"
#include "presentation/screens/dashboard/pages/profile/change_password_dialog.h"
#include "presentation/screens/dashboard/pages/profile/profile_page.h"
#include "presentation/widgets/custom_password_field.h"

namespace profile {

using namespace Qt::StringLiterals;

inline PasswordProvider& passwords()
{
    return platform::ProviderRegistry::global().of<PasswordProvider>();
}

// The profile page of a signed-in student in a window of its own, and its dialogs.
struct ProfileFixture : notices::PageFixture {
    ProfilePage* page = nullptr;

    ProfilePage* openProfile(QSize size = QSize(1280, 720))
    {
        page = open<ProfilePage>(size);
        return page;
    }

    template <typename T> T* find(const QString& name) const
    {
        return shell.window ? shell.window->findChild<T*>(name) : nullptr;
    }

    // Opens the change-password dialog from the page and gives it once it is shown.
    ChangePasswordDialog* openPasswordDialog()
    {
        page->showChangePasswordDialog();
        ChangePasswordDialog* dialog = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] { return (dialog = find<ChangePasswordDialog>(u"changePasswordDialog"_s)) != nullptr; }, 5000);
        return shown ? dialog : nullptr;
    }

    // Typed key by key; a text beyond ASCII goes in as an input method would put it.
    static void type(CustomPasswordField* field, const QString& text)
    {
        field->editor()->setFocus();
        field->editor()->selectAll();
        QTest::keyClick(field->editor(), Qt::Key_Backspace);
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(field->editor(), text);
        else
            field->editor()->insert(text);
    }

    static void fill(ChangePasswordDialog* dialog, const QString& current, const QString& fresh, const QString& confirm)
    {
        type(dialog->currentField(), current);
        type(dialog->newField(), fresh);
        type(dialog->confirmField(), confirm);
    }
};

}
