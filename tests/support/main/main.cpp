// The entry of every test program: no display, a home folder of its own, and English texts.
#include <QApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

QtMessageHandler printMessage = nullptr;

/// The offscreen platform remarks on every window that it is asked to size or raise.
void DropPlatformRemarks(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!text.startsWith("This plugin does not support"))
        printMessage(type, context, text);
}

} // namespace

int main(int argc, char** argv)
{
    const QTemporaryDir home;
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        qputenv(variable, home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");

    printMessage = qInstallMessageHandler(DropPlatformRemarks);
    testing::InitGoogleMock(&argc, argv);
#ifndef TESTS_MAKE_THE_APPLICATION
    const QApplication application(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
