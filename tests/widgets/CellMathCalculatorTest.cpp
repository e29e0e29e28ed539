/*
 * Tests the cell calculator on two levels. Keyed presses the words of a string into a CellFormula,
 * and ValueOf turns that into postfix and evaluates it, which covers precedence and refusals
 * without a window. Sheet joins a small table to the dialog, and a Driver clicks its keys, which
 * covers what Apply writes into the cells.
 */
#include "widgets/CellMathCalculator.h"

#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/widgets/Driver.h"
#include "voklib/cards/RecordTableModel.h"

#include <QSignalSpy>

#include <gmock/gmock.h>

#include <random>

namespace {

CellFormula Keyed(const QString& words)
{
    CellFormula formula;
    for (const QString& word : words.split(' ', Qt::SkipEmptyParts)) {
        // A number goes in one character at a time, as the number keys would send it, decimal
        // point included. Every other word is one symbol, so a minus sign must stand apart from
        // its digits.
        if (word.front().isDigit() || word == ".")
            std::ranges::for_each(word, [&](QChar digit) { formula.AppendDigit(digit); });
        else
            formula.AppendSymbol(word);
    }
    return formula;
}

std::optional<double> ValueOf(const QString& words)
{
    const auto postfix = Keyed(words).ToPostfix();
    // Evaluate gets no cell values, so these formulas may hold numbers, operators and functions
    // but no column.
    return postfix ? std::optional(CellFormula::Evaluate(*postfix, {})) : std::nullopt;
}

struct Point
{
    double Time = 0;
    double Velocity = 0;
};

struct Sheet
{
    // The records arrive after the dialog has been built on the still empty model.
    Sheet() { Model.SetRecords({{2, 1500.25}, {0, 2000}, {4, 2500}}); }

    std::vector<double> Velocities() const
    {
        std::vector<double> values;
        std::ranges::transform(Model.Records(), std::back_inserter(values), &Point::Velocity);
        return values;
    }

    // The members stand in the order they need: Dialog keeps working on Model, and User drives
    // Dialog, so destruction runs the other way round.
    RecordTableModel<Point> Model{{{&Point::Time}, {&Point::Velocity}}};
    // Each pair gives a name and a column. The model has columns 0 and 1, so the entry for column
    // 2 is not offered in the list.
    CellMathCalculator Dialog{Model, {{"Attribute", 1}, {"Time (ms)", 0}, {"Not used", 2}}};
    Driver User{Dialog};
};

} // namespace

TEST(CellFormula, Values)
{
    // Parentheses decide how far a function reaches: Square ( 3 ) + 1 is 9 + 1 = 10, but Square 3
    // + 1 squares the whole sum to 16. ChangeSign works the same way from behind its operand: 3
    // ChangeSign + 1 gives -4, while 3 + 1 ChangeSign gives 2. The last case has an integer part
    // beyond 32 bits.
    const std::pair<const char*, double> cases[] = {{"2 + 3 * 4", 14},
                                                    {"( 2 + 3 ) * 4", 20},
                                                    {"10 - 4 - 3", 3},
                                                    {"8 / 2 / 2", 2},
                                                    {"2 + 3 =", 5},
                                                    {"12.5", 12.5},
                                                    {"pi", 3.14159},
                                                    {"+ 5", 5},
                                                    {"2 * ( - 3 )", -6},
                                                    {"Square ( 3 ) + 1", 10},
                                                    {"1 + Square ( 3 )", 10},
                                                    {"2 * Square ( 3 )", 18},
                                                    {"Square 3 + 1", 16},
                                                    {"3 ChangeSign + 1", -4},
                                                    {"3 + 1 ChangeSign", 2},
                                                    {"SignOf 0", 1},
                                                    {"Reciprocal 4", 0.25},
                                                    {"SquareRoot ( AbsoluteValue ( - 9 ) ) * 2", 6},
                                                    {"IntegerPart ( - 2.75 )", -2},
                                                    {"FractionalPart ( - 2.75 )", -0.75},
                                                    {"IntegerPart 5000000000.5", 5e9}};
    for (const auto& [formula, value] : cases)
        EXPECT_EQ(ValueOf(formula), value) << formula;

    // A sign may open a formula or a parenthesis but may not follow an operator, so 2 * - 3 is
    // refused where 2 * ( - 3 ) gives -6.
    for (const char* malformed : {"", "=", "Square", "pi 2", "5 ( 5 )", "( 2 + 3", "2 + 3 )", "( )", "5 *",
                                  "* 5", "2 * - 3", "1.2.3 + 5", ".", "2 Square ( 3 )"})
        EXPECT_EQ(ValueOf(malformed), std::nullopt) << malformed;
}

TEST(CellFormula, WhateverIsAcceptedHasAnOperandForEveryOperator)
{
    // pi stands twice to make operands more frequent, so that more of the random formulas are
    // accepted. The fixed seed gives the same formulas on every run.
    const QStringList keys = {"pi", "pi", "+", "-", "*", "(", ")", "=", "Square"};
    std::mt19937 random(1);
    for (int trial = 0; trial < 20'000; ++trial) {
        QString words;
        for (unsigned count = random() % 9; count > 0; --count)
            words += keys[random() % keys.size()] + ' ';
        const auto postfix = Keyed(words).ToPostfix();
        if (!postfix)
            continue;
        int depth = 0;
        for (const CellFormula::Token& token : *postfix) {
            // The depth is that of the evaluation stack: an operand adds one, a function replaces
            // the top, and an operator makes one value of two. If it fell below 1, Evaluate would
            // lack an operand; if it ended above 1, a value would be left over.
            depth += token.Combine ? -1 : token.Apply ? 0 : 1;
            ASSERT_GE(depth, 1) << words;
        }
        ASSERT_EQ(depth, 1) << words;
    }
}

TEST(CellMathCalculator, WritesFiniteResultsOfUnroundedCellsInOneUpdate)
{
    Sheet sheet;
    const QSignalSpy updates(&sheet.Model, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(sheet.User.Entries("SpreadsheetFieldValue"), QStringList({"None", "Attribute", "Time (ms)"}));
    sheet.User.Choose("SpreadsheetFieldValue", "Attribute");
    // ClearLastStep takes back the whole number 99 and not just its last digit, as the text of the
    // operation shows. Choosing None later adds nothing to the formula.
    for (const char* key :
         {"Multiplication", "Nine", "Nine", "ClearLastStep", "One", "DecimalPoint", "Five", "Division"})
        sheet.User.Click(key);
    sheet.User.Choose("SpreadsheetFieldValue", "None");
    sheet.User.Choose("SpreadsheetFieldValue", "Time (ms)");
    EXPECT_EQ(sheet.User.Text("OperationText"), "Attribute * 1.5 / Time (ms)");
    SavePicture(sheet.Dialog, "CellMathCalculator");

    sheet.User.Click("Apply");
    // The rows give 1500.25 * 1.5 / 2 = 1125.1875 and 2500 * 1.5 / 4 = 937.5. The middle row
    // divides by a time of zero, so its cell keeps 2000.
    EXPECT_THAT(sheet.Velocities(), testing::ElementsAre(1125.1875, 2000, 937.5));
    EXPECT_EQ(updates.count(), 1);
}

TEST(CellMathCalculator, WritesNothingWithoutASoundFormulaOrOnClose)
{
    const QStringList cases[] = {{"Apply"}, {"Five", "Multiplication", "Apply"}, {"Five", "Close"}};
    const ScriptedPrompts prompts;
    for (const QStringList& keys : cases) {
        Sheet sheet;
        for (const QString& key : keys)
            sheet.User.Click(key);
        EXPECT_THAT(sheet.Velocities(), testing::ElementsAre(1500.25, 2000, 2500));
    }
    // The prompts outlive the loop and count over all cases: two of them press Apply, and one
    // message is shown in total.
    EXPECT_EQ(prompts.Shown.size(), 1U);
}
