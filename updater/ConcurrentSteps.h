#pragma once
// Many independent file system steps at once: removing a file whose data goes waits for the
// disk (a discard, on a file system mounted with it), and such waits overlap when several
// threads make them. A few steps run on the calling thread alone.

#include <cstddef>
#include <functional>

namespace vyn {

// Runs step(0) to step(count - 1), in no given order, each exactly once, on up to a fixed number
// of threads; returns once all have run. The steps must not depend on each other.
void RunConcurrently(size_t count, const std::function<void(size_t)>& step);

}  // namespace vyn
