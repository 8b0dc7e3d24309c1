// Descriptors of other parts of the layer (the accessibility bus, say) that every backend's
// wait polls in the same poll as its own display connection, and dispatches on the program
// thread once they are ready. No other thread ever touches the windows.
#pragma once

#include "core/registry.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <poll.h>
#include <vector>

namespace vx {

class WaitSource {
  public:
    virtual ~WaitSource() = default;
    // Before the wait: appends the descriptors to poll and lowers timeoutMs (-1: none) to
    // when the source next needs a turn.
    virtual void prepare(std::vector<pollfd>& fds, int64_t& timeoutMs) = 0;
    // After the wait: fds holds the descriptors prepare appended, with their revents.
    // Returns true when it did something the program should look at (a posted message),
    // so that the wait ends.
    virtual bool dispatch(const pollfd* fds, size_t count) = 0;
};

struct WaitSpan {
    WaitSource* source;
    size_t first, count;
};

// The sources registered for the life of the process, and the storage of the last wait
// kept for the next one: a wait on each tick then allocates nothing.
struct WaitSources : Service {
    std::vector<WaitSource*> list;
    std::vector<pollfd> spareFds;
    std::vector<WaitSpan> spareSpans;
};

inline WaitSources& WaitSourceList() {
    return registry().lasting<WaitSources>();
}

// Registers a source for as long as it lives.
class ScopedWaitSource {
  public:
    explicit ScopedWaitSource(WaitSource* source);
    ~ScopedWaitSource();
    ScopedWaitSource(const ScopedWaitSource&) = delete;
    ScopedWaitSource& operator=(const ScopedWaitSource&) = delete;

  private:
    WaitSource* source_;
};

// One wait of a backend over its own descriptors and every registered source's.
class SourceWait {
  public:
    // own: the backend's descriptors, which come first in fds(). timeoutMs is lowered to
    // what the sources ask.
    SourceWait(std::initializer_list<pollfd> own, int64_t& timeoutMs);
    ~SourceWait();
    SourceWait(const SourceWait&) = delete;
    SourceWait& operator=(const SourceWait&) = delete;
    pollfd* fds() { return fds_.data(); }
    nfds_t count() const { return static_cast<nfds_t>(fds_.size()); }
    const pollfd& own(size_t index) const { return fds_[index]; }
    bool hasSources() const { return !spans_.empty(); }
    // After the poll: dispatches every source; true when one asks the wait to end.
    bool dispatch();

  private:
    WaitSources& sources_;
    std::vector<pollfd> fds_;
    std::vector<WaitSpan> spans_;
};

} // namespace vx
