#pragma once
// Reading one item of a list a test got (what a script saw, the rows of a
// grid or a query) without reading past its end.

#include <gtest/gtest.h>

#include <QtGlobal>

#include <source_location>

namespace kr::test {

// The item at `index` of a list a test reads (what a script saw, what a
// helper collected), or, where the list is shorter, a failure at the caller
// naming the index and the length, and an empty item: a notice expected and
// not shown fails the test instead of reading past the end of the list.
template <class List>
typename List::value_type ItemAt(const List &list, qsizetype index,
                                 std::source_location where = std::source_location::current())
{
    if (index >= 0 && index < list.size())
        return list.at(index);
    ADD_FAILURE_AT(where.file_name(), int(where.line()))
        << "no item " << index << " in a list of " << list.size() << " (nothing shown where it was expected?)";
    return {};
}
// The same for the last item.
template <class List>
typename List::value_type LastItem(const List &list, std::source_location where = std::source_location::current())
{
    if (!list.isEmpty())
        return list.last();
    ADD_FAILURE_AT(where.file_name(), int(where.line())) << "no last item: the list is empty (nothing shown?)";
    return {};
}

} // namespace kr::test
