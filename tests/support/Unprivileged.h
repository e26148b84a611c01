#pragma once
#include <functional>

// Runs fn without root's right to write anywhere: in a child process as
// "nobody" when the tests run as root, else directly. Returns fn's result,
// or -1 when the child could not run it. Folders fn uses must be open to
// other users (TempDir folders are private: chmod them 0777).
int RunUnprivileged(const std::function<int()>& fn);
