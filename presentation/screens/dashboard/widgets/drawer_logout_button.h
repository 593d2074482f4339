#pragma once

#include "platform/widgets/painted_button.h"
#include "presentation/screens/dashboard/widgets/drawer_size_config.h"

// The drawer's full-width Logout button on its blue gradient: the logout icon and the label.
class DrawerLogoutButton final : public platform::PaintedButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;

    DrawerLogoutButton(const DrawerSizeConfig& size, QWidget* parent);

    void applySize(const DrawerSizeConfig& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DrawerSizeConfig m_size;
};
