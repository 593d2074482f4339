#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

#include <thread>

// The program's icon: the pictures the build made of the logo, one PNG per size in the resources
// (app_icon_<size>.png), the same as the icon of its Windows resources.
namespace programicon {

// Reads the pictures on a thread of their own from construction on, while the toolkit starts:
// decoding them takes about as long as the rest of the window's set-up.
class Pictures {
public:
    Pictures();
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The icon, once the pictures are read; on the thread of the application object. The pictures
    // read here are handed to the window system as they are, once; a later window's icon is read
    // again from the resources, so that no copy of them stays in memory while the program runs.
    QIcon icon();

private:
    QList<QImage> m_images;
    std::thread m_reader;
};

// Every picture of the icon, in the order of their names; read as PNG by name (guessing the format
// of a picture loads every image plug-in there is).
QList<QImage> readPictures();

}
