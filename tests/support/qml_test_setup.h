// SPDX-License-Identifier: MIT
#pragma once

// Each module's QML test runner defines this: it imports the module's QML plugins in the same file
// and readies what its screens need, once the application object exists.
void prepareQmlTests();
