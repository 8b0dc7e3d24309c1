/*
 * Collects registered wait sources and folds them into a backend's poll. Building a SourceWait
 * gathers the descriptors, the caller polls fds(), and dispatch() then hands back each source's
 * slice. Its destructor keeps the larger storage for the next wait.
 */
#include "core/wait_sources.h"

#include <algorithm>

namespace vx {

ScopedWaitSource::ScopedWaitSource(WaitSource* source) : source_(source) {
    WaitSourceList().list.push_back(source);
}

ScopedWaitSource::~ScopedWaitSource() {
    auto& list = WaitSourceList().list;
    list.erase(std::remove(list.begin(), list.end(), source_), list.end());
}

// The storage comes from the last wait that ended; a wait inside a source's dispatch finds
// none there and makes its own.
SourceWait::SourceWait(std::initializer_list<pollfd> own, int64_t& timeoutMs)
    : sources_(WaitSourceList()), fds_(std::move(sources_.spareFds)),
      spans_(std::move(sources_.spareSpans)) {
    fds_.assign(own);
    spans_.clear();
    for (WaitSource* source : sources_.list) {
        size_t first = fds_.size();
        source->prepare(fds_, timeoutMs);
        // A span holds an index, not a pointer, because a later prepare may grow fds_ and move it.
        spans_.push_back({source, first, fds_.size() - first});
    }
}

SourceWait::~SourceWait() {
    if (sources_.spareFds.capacity() < fds_.capacity()) {
        sources_.spareFds = std::move(fds_);
    }
    if (sources_.spareSpans.capacity() < spans_.capacity()) {
        sources_.spareSpans = std::move(spans_);
    }
}

bool SourceWait::dispatch() {
    bool wake = false;
    for (const WaitSpan& span : spans_) {
        // The call stands left of ||, so a source gets its turn even after another has asked to
        // wake.
        wake = span.source->dispatch(fds_.data() + span.first, span.count) || wake;
    }
    return wake;
}

} // namespace vx
