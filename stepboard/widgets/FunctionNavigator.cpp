/*
 * Shows a card's functions as labels in a combo box and keeps the card's CurrentFunction in step
 * with it. The arrows only move the combo box; its index change then runs on_ArbitraryModel, which
 * updates the card and emits FunctionChosen. An index in the list is used directly as a function
 * index.
 */
#include "widgets/FunctionNavigator.h"

#include "numerics/CheckedConversion.h"
#include "voklib/cards/KajCardData.h"
#include "widgets/Icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListView>
#include <QStringListModel>
#include <QToolButton>

namespace {

QStringList FunctionLabels(const KajCardData& card)
{
    QStringList labels;
    // Both tests ask the card, not the function, so either all functions get a label or none does,
    // and list positions match function indices. With axis labels A and B and keys 12 and 7 the
    // text is "A-12   B-7".
    for (const CardFunctionEntry& function : card.GetFunctionIndex()) {
        QString label;
        if (card.CopiesPrimaryKey())
            label += card.PrimaryAxisLabel() + QString("-%1   ").arg(numerics::truncate_to(function.Key1));
        if (card.CopiesSecondaryKey())
            label += card.SecondaryAxisLabel() + QString("-%1").arg(numerics::truncate_to(function.Key2));
        if (!label.isEmpty())
            labels << label;
    }
    return labels;
}

} // namespace

FunctionNavigator::FunctionNavigator(QWidget* parent)
    : QWidget(parent), m_list(new QComboBox), m_labels(new QStringListModel(this))
{
    // A card may have very many functions, so nothing measures them all.
    auto* const popup = new QListView;
    popup->setUniformItemSizes(true);
    m_list->setView(popup);
    m_list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_list->setModel(m_labels);
    m_list->setObjectName("Arbitrary");
    connect(m_list, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FunctionNavigator::on_ArbitraryModel);

    auto* const row = new QHBoxLayout(this);
    row->setContentsMargins({});
    AddArrow("Previous", -1);
    row->addWidget(m_list, 1);
    AddArrow("Next", 1);
}

void FunctionNavigator::AddArrow(const QString& name, int step)
{
    auto* const arrow = new QToolButton;
    arrow->setObjectName(name);
    arrow->setText("...");
    arrow->setIcon(ProgramIcon(":/Resources/" + name.toLower() + ".png"));
    connect(arrow, &QToolButton::clicked, this, [this, step] {
        // Steps past either end do nothing. In an empty list the current index is -1, and Next
        // then asks for 0, which is not below the count of 0.
        if (const int function = m_list->currentIndex() + step; function >= 0 && function < ListedCount())
            m_list->setCurrentIndex(function);
    });
    layout()->addWidget(arrow);
}

int FunctionNavigator::ListedCount() const { return m_list->count(); }

void FunctionNavigator::FillFunctionList(KajCardData* card)
{
    // Only the pointer is kept, so the card must stay alive until another card or null is passed
    // here.
    m_card = card;
    // Refilling the list moves its index. Unblocked, that would overwrite the card's
    // CurrentFunction and emit FunctionChosen although the user chose nothing.
    const QSignalBlocker quiet(m_list);
    m_labels->setStringList(card ? FunctionLabels(*card) : QStringList());
    m_list->setCurrentIndex(card ? card->CurrentFunction : -1);
}

void FunctionNavigator::on_ArbitraryModel(int function)
{
    if (!m_card || function < 0 || function >= m_card->FunctionCount())
        return;
    // Stored before the signal, so that listeners already find the new function in the card.
    m_card->CurrentFunction = function;
    Q_EMIT FunctionChosen();
}
