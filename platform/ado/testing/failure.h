#pragma once
// The class of the DbException an action raises, for tables of failing cases.

#include "platform/ado/error.h"

#include <gtest/gtest.h>

#include <functional>

namespace qx::ado::testing {

// The class of the failure; a test failure and ErrorClass::Other when the action does not fail.
inline ErrorClass failureClass(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DbException& e) {
        return e.errorClass();
    }
    ADD_FAILURE() << "no failure";
    return ErrorClass::Other;
}

} // namespace qx::ado::testing
