// A text or an object name on its way into a call. A form names hundreds; as this view they cost the
// compiler nothing, where each temporary QString would bring its own clean-up code. Never keep one.
#pragma once

#include <QString>

namespace Ui {

class Words
{
public:
    Words(const char* literal = "") : m_literal(literal) {}
    Words(const QString& text) : m_text(&text) {}

    operator QString() const { return m_text ? *m_text : QString::fromUtf8(m_literal); }

private:
    const char* m_literal = nullptr;
    const QString* m_text = nullptr;
};

} // namespace Ui
