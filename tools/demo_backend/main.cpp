/*
 * Turns the command line into a configured DemoBackend, starts it listening and then runs the Qt
 * event loop until the program ends. Each switch that is set becomes one call on the backend, made
 * before listening starts, so the first request already meets the chosen state. The exit code is 1
 * when listening fails, otherwise that of the event loop.
 */
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#include "demo_backend.h"

// Runs the demo backend on 127.0.0.1 and prints the address it listens on.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Velmora demo backend"));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
        QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Folder of the demo data."),
        QStringLiteral("dir"), QStringLiteral(VELMORA_DEMO_DATA));
    QCommandLineOption acceptedOption(
        QStringLiteral("policies-accepted"), QStringLiteral("The demo student has accepted both policies already."));
    parser.addOption(portOption);
    parser.addOption(dataOption);
    QCommandLineOption newDeviceOption(QStringLiteral("new-device"),
        QStringLiteral("This computer has no device record yet: the VLE tab leads to face registration."));
    QCommandLineOption noPopupsOption(QStringLiteral("no-popups"),
        QStringLiteral("The dashboard shows no popups and no welcome video (nothing loads the web engine at start)."));
    parser.addOption(acceptedOption);
    parser.addOption(newDeviceOption);
    parser.addOption(noPopupsOption);
    QCommandLineOption noVideoPopupOption(QStringLiteral("no-video-popup"),
        QStringLiteral("The dashboard lists no video popup (the media player stays unloaded there)."));
    parser.addOption(noVideoPopupOption);
    QCommandLineOption noPopupListOption(QStringLiteral("no-popup-list"),
        QStringLiteral("The dashboard lists no popups; the login still asks for the welcome video."));
    parser.addOption(noPopupListOption);
    // This ends the program itself for --help or an unknown option, so all options must be added
    // before it and nothing below runs in those cases.
    parser.process(app);

    // Without --data the folder is the one compiled in as VELMORA_DEMO_DATA.
    DemoBackend backend(parser.value(dataOption));
    if (parser.isSet(acceptedOption))
        backend.acceptPolicies();
    if (parser.isSet(newDeviceOption))
        backend.startWithoutDeviceRecord();
    if (parser.isSet(noPopupsOption))
        backend.startWithoutPopups();
    if (parser.isSet(noVideoPopupOption))
        backend.leaveOutVideoPopups();
    if (parser.isSet(noPopupListOption))
        backend.leaveOutPopups();
    // Zero means two things here: as the argument it asks for any free port, as the result it
    // reports failure.
    if (backend.stub().listenLocal(parser.value(portOption).toUShort()) == 0) {
        std::fprintf(stderr, "velmora_demo_backend: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(backend.stub().apiBase()));
    // Output to a pipe is buffered and exec() blocks, so without the flush a program that waits
    // for the address might not receive it.
    std::fflush(stdout);
    return app.exec();
}
