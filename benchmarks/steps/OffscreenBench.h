// The application that a bench runs in: offscreen, and in a scratch folder of its own, as some steps leave
// logs in the current folder.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

class OffscreenBench
{
public:
    OffscreenBench(int& argc, char** argv) : m_application(Offscreen(argc), argv)
    {
        QDir::setCurrent(m_scratch.path());
    }

private:
    static int& Offscreen(int& argc)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    QApplication m_application;
    QTemporaryDir m_scratch;
};
