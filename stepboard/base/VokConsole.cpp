#include "base/VokConsole.h"

namespace {

class SilentConsole : public VokConsole
{
public:
    void Message(const QString&, const QColor&) override {}
    void Error(const QString&, bool) override {}
    void Warning(const QString&, bool) override {}
    void Debug(const QString&) override {}
    void LowLevel(const QString&) override {}
    void InitProgress(const QString&, int, bool) override {}
    bool UpdateProgress(int) override { return true; }
    void ClearProgress() override {}
};

} // namespace

VokConsole* VokConsole::Silent()
{
    static SilentConsole console;
    return &console;
}
