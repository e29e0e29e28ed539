/*
 * Compares two header values by a chosen relation and builds the item lists from which dialogs
 * pick a relation or a key.
 */
#include "steps/kit/HeaderRelation.h"

#include "voklib/seismic/TraceHeaderKey.h"

bool Holds(Relation relation, double left, double right)
{
    switch (relation) {
    case Relation::Greater: return left > right;
    case Relation::GreaterOrEqual: return left >= right;
    case Relation::Less: return left < right;
    case Relation::LessOrEqual: return left <= right;
    case Relation::Equal: return left == right;
    case Relation::NotEqual: return left != right;
    }
    return false;
}

namespace Ui {

// In the order of Relation's codes, counted from 0: item 3, " <= ", is LessOrEqual.
Items RelationItems() { return {" > ", " >= ", " < ", " <= ", " == ", " != "}; }

Items HeaderKeysOrConstant()
{
    QStringList names = TraceHeaderShortNames();
    names.front() = "Constant";
    return Items(names);
}

} // namespace Ui
