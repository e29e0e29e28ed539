// The environment in which a test's child program is killed at its n-th call on the files below a folder,
// by the tool beside the test program (KillAtCall.cpp).
#pragma once

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QString>

/// `killAt` counts from 1; 0 kills nothing and only counts. Each call counted is noted in `log`, where it is
/// given.
inline QProcessEnvironment KillingEnvironment(const QString& folder, int killAt, const QString& log = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString preloaded = environment.value("LD_PRELOAD");
    environment.insert("LD_PRELOAD", QCoreApplication::applicationDirPath() + "/libkill_at_call.so" +
                                         (preloaded.isEmpty() ? "" : ':' + preloaded));
    environment.insert("KILL_AT_CALL_FOLDER", folder);
    environment.insert("KILL_AT_CALL", QString::number(killAt));
    if (!log.isEmpty())
        environment.insert("KILL_AT_CALL_LOG", log);
    // The tool comes before the sanitizer's runtime in the order of libraries.
    const QString sanitizer = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS",
                       "verify_asan_link_order=0" + (sanitizer.isEmpty() ? "" : ':' + sanitizer));
    return environment;
}

/// Why a test cannot kill its child program through the tool in this build; null where it can.
inline const char* WhyTheKillToolCannotRun()
{
#if defined(__SANITIZE_THREAD__)
    return "the thread checker's runtime takes no library preloaded before it";
#elif defined(__SANITIZE_ADDRESS__)
    return "under the address checker, whose runtime wraps the same calls, the preloaded job does not end";
#elif !defined(__linux__)
    return "the tool that kills the job is preloaded, as only Linux does here";
#else
    return nullptr;
#endif
}
