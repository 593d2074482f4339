#pragma once

#include <QString>
#include <QWidget>

#include "presentation/screens/dashboard/widgets/drawer_size_config.h"

class DrawerChip;
class QLabel;
struct StudentDetails;

namespace platform {
class NetworkImage;
}

// The drawer's header on its dark gradient with rounded lower corners: the student's picture in a
// white ring (a tap opens the profile), the name in at most two lines and the student's code on a
// translucent chip.
class DrawerHeader final : public QWidget {
    Q_OBJECT
public:
    DrawerHeader(const DrawerSizeConfig& size, QWidget* parent);

    void showStudent(const StudentDetails& student);
    void applySize(const DrawerSizeConfig& size);
    platform::NetworkImage* avatar() const { return m_avatar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeTexts();

    DrawerSizeConfig m_size;
    int m_pictureSize = 0; // the picture's diameter its placeholders were made for
    DrawerChip* m_ring = nullptr;
    platform::NetworkImage* m_avatar = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_code = nullptr;
    QString m_nameText;
    QString m_codeText;
};
