/*
 * Binds form controls to values through a pair of functions, one to read and one to write. A bound
 * member must outlive its binding.
 */
#include "widgets/form/Binding.h"

namespace Ui {

NumberBinding::NumberBinding() = default;
NumberBinding::~NumberBinding() = default;

TextBinding::TextBinding() : TextBinding(Initially(QString())) {}

TextBinding::TextBinding(QString& member)
    : Get([&member] { return member; }), Set([&member](const QString& text) { member = text; })
{}

TextBinding::TextBinding(std::function<QString()> get, std::function<void(const QString&)> set)
    : Get(std::move(get)), Set(std::move(set))
{}

TextBinding::~TextBinding() = default;

TextBinding Initially(const QString& text)
{
    // The text is only a starting value; storing does nothing.
    return {[text] { return text; }, [](const QString&) {}};
}

NumberBinding Inverted(const NumberBinding& flag)
{
    // For a flag of 1 the control is off, and switching it on stores 0.
    return {[flag] { return flag.Get() == 0; }, [flag](bool on) { flag.Set(!on); }};
}

} // namespace Ui
