// The form of the main window: two menus over the console.
#pragma once

class QMainWindow;
class QTextEdit;

namespace Ui {

struct JobrunMainWindowUi
{
    /// Builds the form in `window` and connects the window's slots by name.
    void setupUi(QMainWindow* window);

    QTextEdit* ExConsole = nullptr;
};

} // namespace Ui
