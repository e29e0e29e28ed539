// A line edit that tells its owner when the mouse is pressed on it.
#pragma once

#include <QLineEdit>

class LineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit LineEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

Q_SIGNALS:
    void selected();

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QLineEdit::mousePressEvent(event);
        Q_EMIT selected();
    }
};
