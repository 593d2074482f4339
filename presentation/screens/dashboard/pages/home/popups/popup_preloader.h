#pragma once

#include <QHash>
#include <QString>

#include <memory>

class NativePreload;

// What the popups prepare ahead of display, kept for the players that show them later.
class PopupPreloader {
public:
    PopupPreloader() = delete;

    // Disposes of the hidden view kept warm for the first web video, if there is one; called once a
    // visible web player has its page, so that the two coexist only until then.
    static void releaseWarmWebView();

    // The longest wait for a media file's first picture, milliseconds (a build setting).
    static int waitMs();

    // The open media of `address`: the prepared one, or a new one (opened now) when none is.
    static std::shared_ptr<NativePreload> nativeFor(const QString& address);
    // The player that used `media` is gone: the entry goes when it holds that same record, and
    // the record is disposed.
    static void releaseNative(const QString& address, const std::shared_ptr<NativePreload>& media);
    // The prepared media, by address.
    static const QHash<QString, std::shared_ptr<NativePreload>>& native();

    // The end of a signed-in session: nothing prepared for one student stays open for the next.
    // Media that no player shows are disposed; a player on screen disposes its own when it goes.
    static void clear();
};
