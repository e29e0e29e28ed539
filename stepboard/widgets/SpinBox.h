// A spin box that tells its owner when the mouse is pressed on it: on the arrows or the frame by
// valueChanged(), and on the digits by the selected() of its text field.
#pragma once

#include "widgets/LineEdit.h"

#include <QSpinBox>

class SpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit SpinBox(QWidget* parent = nullptr) : QSpinBox(parent), m_lineEdit(new LineEdit(this))
    {
        setLineEdit(m_lineEdit);
    }

    LineEdit* TextField() const { return m_lineEdit; }

Q_SIGNALS:
    /// The signals that carry the value are reached as QSpinBox::valueChanged.
    void valueChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QSpinBox::mousePressEvent(event);
        Q_EMIT valueChanged();
    }

private:
    LineEdit* m_lineEdit;
};
