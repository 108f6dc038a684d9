#pragma once
// The host of the grid's tests, pictures and benchmark: the control library's shared test host,
// under the name they know it by.

#include "controls/testing/testhost.h"

namespace qx::controls::testing {

using ListHost = TestHost;

} // namespace qx::controls::testing
