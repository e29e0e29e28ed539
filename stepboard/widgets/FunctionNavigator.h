// A list of a card's functions between two arrows. Choosing or stepping makes a function the card's current
// one.
#pragma once

#include <QWidget>

class KajCardData;
class QComboBox;
class QStringListModel;

class FunctionNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit FunctionNavigator(QWidget* parent = nullptr);

    /// Lists the functions anew, on the current one. The list is empty for a null card, and for one whose
    /// functions have no keys.
    void FillFunctionList(KajCardData* card);
    int ListedCount() const;

Q_SIGNALS:
    void FunctionChosen();

private:
    void AddArrow(const QString& name, int step);
    void on_ArbitraryModel(int function);

    KajCardData* m_card = nullptr;
    QComboBox* m_list;
    QStringListModel* m_labels;
};
